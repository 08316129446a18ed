/*
 * Converts between raw bytes and Base64 text by passing std::string contents through QByteArray,
 * which does both the encoding and the lenient decoding.
 */
#include "base/Base64.h"

#include <QByteArray>

namespace Base {

std::string base64_encode(const std::string& data)
{
    const QByteArray encoded = QByteArray(data.data(), static_cast<int>(data.size())).toBase64();
    return std::string(encoded.constData(), static_cast<size_t>(encoded.size()));
}

std::string base64_decode(const std::string& text)
{
    const QByteArray decoded = QByteArray::fromBase64(QByteArray(text.data(), static_cast<int>(text.size())));
    return std::string(decoded.constData(), static_cast<size_t>(decoded.size()));
}

} // namespace Base
