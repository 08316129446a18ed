/*
 * Computes MD5 and SHA-256 digests with QCryptographicHash and returns them as lower-case
 * hexadecimal strings.
 */
#include "base/Digest.h"

#include <QCryptographicHash>

#include <cstring>

namespace Base {

std::string MD5Encode(const std::string& text)
{
    const QByteArray data(text.data(), static_cast<int>(text.size()));
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toStdString();
}

std::string StrSHA256(const char* text, uint64_t length, char* out)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Fed in pieces: a QByteArray holds at most INT_MAX bytes.
    const uint64_t chunk = 1u << 30;
    // For 3 GiB the loop feeds three pieces of 1 GiB each; a null text feeds nothing and yields
    // the digest of empty input.
    for (uint64_t done = 0; text && done < length; done += chunk) {
        const uint64_t piece = length - done < chunk ? length - done : chunk;
        hash.addData(text + done, static_cast<int>(piece));
    }
    const std::string hex = hash.result().toHex().toStdString();
    if (out)
        std::memcpy(out, hex.c_str(), hex.size() + 1);
    return hex;
}

} // namespace Base
