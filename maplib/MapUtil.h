#pragma once
// Small utilities of the map library.

#include "maplib/ZandorExport.h"

#include <string>

class QImage;
class QString;

// Full path of the running program (not of the library).
ZANDOR_EXPORT std::string GetModulePath();
// Resamples the picture file in place to width x height at 24 bits per pixel, in the
// format of its extension. False when it cannot be read, resampled or written back.
ZANDOR_EXPORT bool ResizeImageFile(const std::string& path, int width, int height);
// Writes the picture in the format of the path's extension through a temporary file that
// replaces the file only once it is complete (Base::CFileReplacement); false leaves an
// existing file as it was, with the reason in `error` when given. True once the picture is in
// place; `warning`, when given, then says why it may not survive a power cut (else empty).
ZANDOR_EXPORT bool SaveImageFile(const QImage& image, const QString& path, QString* error = nullptr,
                                 QString* warning = nullptr);
