#pragma once
// Grids on the wire: base64 of little-endian int32 cells.

#include <cstdint>
#include <string>
#include <vector>

namespace SimGrid {
std::string Encode(const std::vector<std::int32_t>& cells);
}
