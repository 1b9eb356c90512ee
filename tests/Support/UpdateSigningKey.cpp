/*
 * Makes an Ed25519 key pair through OpenSSL, signs with it, and gives out the public half raw or
 * as hex in an ini file. If generation fails, m_pKey stays null, which Sign answers with an empty
 * string.
 */
#include "Support/UpdateSigningKey.h"

#include <openssl/evp.h>
#include <windows.h>

#include <memory>

namespace {
struct ContextFree {
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
struct KeyContextFree {
    void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
} // namespace

CUpdateSigningKey::CUpdateSigningKey()
{
    std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    if (context && EVP_PKEY_keygen_init(context.get()) == 1)
        EVP_PKEY_keygen(context.get(), &m_pKey);
}

CUpdateSigningKey::~CUpdateSigningKey()
{
    EVP_PKEY_free(m_pKey);
}

std::string CUpdateSigningKey::Sign(const std::string& bytes) const
{
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    std::string signature(64, '\0');
    // Goes in as the room available and comes back as the length written.
    size_t nLength = signature.size();
    // Ed25519 does its own hashing, so no digest is named, and it needs the whole message in a
    // single call.
    if (!m_pKey || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_pKey) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(&signature[0]), &nLength,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1)
        return std::string();
    signature.resize(nLength);
    return signature;
}

std::array<uint8_t, 32> CUpdateSigningKey::PublicKey() const
{
    std::array<uint8_t, 32> key{};
    size_t nLength = key.size();
    if (m_pKey)
        EVP_PKEY_get_raw_public_key(m_pKey, key.data(), &nLength);
    return key;
}

void CUpdateSigningKey::Trust(const std::wstring& setupIni) const
{
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring hex;
    // Two lowercase digits a byte, high half first: 0xA7 becomes "a7", and 32 bytes make 64
    // digits.
    for (uint8_t b : PublicKey()) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    ::WritePrivateProfileStringW(L"Security", L"UpdateKey", hex.c_str(), setupIni.c_str());
}
