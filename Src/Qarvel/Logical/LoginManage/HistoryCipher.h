#pragma once
// RC4 over the login history. The key is the 128-bit MD5 digest of the passphrase.

#include <cstdint>
#include <string>

class CHistoryCipher
{
public:
    // The passphrase the client has always used; a setting may name another.
    static const char kDefaultPassphrase[];

    // An empty passphrase gives no key: every transform then fails.
    explicit CHistoryCipher(const std::string& passphrase);

    // Transform the bytes in place; RC4 keeps the length. False without a key.
    bool Encrypt(std::string& bytes) const { return Transform(bytes); }
    bool Decrypt(std::string& bytes) const { return Transform(bytes); }

private:
    bool Transform(std::string& bytes) const;

    std::string m_key;   // empty when there is none
};
