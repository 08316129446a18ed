/*
 * Packs each grid cell as four little-endian bytes, so cell 1 becomes 01 00 00 00, and
 * base64-encodes the bytes.
 */
#include "SimGrid.h"

#include "base/Base64.h"

namespace SimGrid {

std::string Encode(const std::vector<std::int32_t>& cells)
{
    std::string bytes(cells.size() * 4, '\0');
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::uint32_t u = static_cast<std::uint32_t>(cells[i]);
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<char>((u >> (8 * b)) & 0xFF);
    }
    return Base::base64_encode(bytes);
}

} // namespace SimGrid
