#pragma once
// A throwaway Ed25519 key pair, made afresh for a test, that signs update
// lists as their publisher does (scripts/sign-update): no private key is
// ever kept in the tree.
#include <array>
#include <cstdint>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

class CUpdateSigningKey {
public:
    CUpdateSigningKey();
    ~CUpdateSigningKey();
    CUpdateSigningKey(const CUpdateSigningKey&) = delete;
    CUpdateSigningKey& operator=(const CUpdateSigningKey&) = delete;

    // The 64-byte detached signature of the bytes.
    std::string Sign(const std::string& bytes) const;
    std::array<uint8_t, 32> PublicKey() const;
    // Writes the public key as [Security] UpdateKey of the setup file.
    void Trust(const std::wstring& setupIni) const;

private:
    EVP_PKEY* m_pKey = nullptr;
};
