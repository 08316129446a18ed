#pragma once
// Small utilities of the map library.

#include "maplib/ZandorExport.h"

#include <string>

// Full path of the running program (not of the library).
ZANDOR_EXPORT std::string GetModulePath();
// Resamples the picture file in place to width x height at 24 bits per pixel, in the
// format of its extension. False when it cannot be read, resampled or written back.
ZANDOR_EXPORT bool ResizeImageFile(const std::string& path, int width, int height);
