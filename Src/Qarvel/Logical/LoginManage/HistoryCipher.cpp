/*
 * Turns a passphrase into a 16-byte MD5 key and applies RC4 in place. Transform rebuilds the
 * cipher state from the key on each call, so every buffer starts at the same keystream and running
 * it twice restores the input.
 */
#include "LoginManage/HistoryCipher.h"

#include <QCryptographicHash>

#include <utility>

const char CHistoryCipher::kDefaultPassphrase[] = "Amber Orchard Ledger Book 7.4; Harbor Lantern";

CHistoryCipher::CHistoryCipher(const std::string& passphrase)
{
    if (passphrase.empty())
        return;
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(passphrase.data(), static_cast<int>(passphrase.size())), QCryptographicHash::Md5);
    m_key.assign(digest.constData(), static_cast<size_t>(digest.size()));
}

bool CHistoryCipher::Transform(std::string& bytes) const
{
    if (m_key.empty())
        return false;
    uint8_t state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<uint8_t>(i);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        // Key bytes are reused in a cycle: with a 16-byte key, state index 16 takes key byte 0.
        j = static_cast<uint8_t>(j + state[i] + static_cast<uint8_t>(m_key[i % m_key.size()]));
        std::swap(state[i], state[j]);
    }
    uint8_t i = 0;
    j = 0;
    for (char& byte : bytes) {
        i = static_cast<uint8_t>(i + 1);
        j = static_cast<uint8_t>(j + state[i]);
        std::swap(state[i], state[j]);
        byte = static_cast<char>(static_cast<uint8_t>(byte) ^ state[static_cast<uint8_t>(state[i] + state[j])]);
    }
    return true;
}
