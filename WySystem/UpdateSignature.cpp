/*
 * Checks data against a detached Ed25519 signature, in memory or from a pair of files. The
 * constructors settle which public key is used, and every check then goes through Verify.
 * VerifyFile reads both files whole before checking, and hands their contents out only on success.
 */
#include "WySystem/UpdateSignature.h"

#include "WySystem/HexText.h"

#include <openssl/evp.h>
#include <windows.h>

#include <cstdio>
#include <memory>

namespace {
// The public half of the publisher's key; the private half never leaves
// the publisher (scripts/sign-update).
const CUpdateVerifier::Key kBuiltInKey = {
    0x8c, 0x55, 0x5b, 0x00, 0xf4, 0x74, 0xe0, 0x39, 0x2b, 0x96, 0xf9, 0x65, 0xf9, 0xc1, 0x1a, 0x86,
    0x2b, 0x9a, 0xce, 0x18, 0x06, 0x3d, 0xf9, 0x51, 0xc4, 0xd4, 0x01, 0xc5, 0x98, 0x2d, 0xa7, 0x7b,
};
// Far above any product or file list.
const long kMaxSignedBytes = 16 * 1024 * 1024;

// 64 hexadecimal digits.
bool ParseKey(const std::wstring& text, CUpdateVerifier::Key& key)
{
    std::string digits, bytes;
    for (wchar_t c : text) {
        // Refused before the narrowing cast, which would turn 0x0141 into 0x41, the letter A, and
        // so accept a character that is no digit.
        if (c > 0x7F)
            return false;
        digits += static_cast<char>(c);
    }
    if (!appFromHex(digits, bytes) || bytes.size() != key.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(bytes[i]);
    return true;
}

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

bool ReadWhole(const std::wstring& path, std::string& out)
{
    std::unique_ptr<FILE, FileCloser> file(_wfopen(path.c_str(), L"rb"));
    if (!file || fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long nSize = ftell(file.get());
    // ftell reports failure as -1. The upper limit is checked before memory is reserved for the
    // contents.
    if (nSize < 0 || nSize > kMaxSignedBytes)
        return false;
    rewind(file.get());
    out.resize(static_cast<size_t>(nSize));
    // An empty file counts as read; an empty signature then fails the length check in Verify.
    return out.empty() || fread(&out[0], 1, out.size(), file.get()) == out.size();
}

struct KeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
} // namespace

CUpdateVerifier::CUpdateVerifier(const std::wstring& setupIni) : m_key(kBuiltInKey)
{
    // Holds one character more than the digits and terminator need, so an overlong text is not cut
    // to exactly a key's length.
    wchar_t szText[2 * kUpdateKeyBytes + 2] = {};
    ::GetPrivateProfileStringW(L"Security", L"UpdateKey", L"", szText, static_cast<DWORD>(sizeof(szText) / sizeof(szText[0])),
                               setupIni.c_str());
    Key key{};
    if (ParseKey(szText, key))
        m_key = key;
}

CUpdateVerifier::CUpdateVerifier(const Key& key) : m_key(key) {}

const CUpdateVerifier::Key& CUpdateVerifier::BuiltInKey()
{
    return kBuiltInKey;
}

bool CUpdateVerifier::Verify(const std::string& data, const std::string& signature) const
{
    if (signature.size() != kUpdateSignatureBytes)
        return false;
    // Ed25519 has no separate digest and works in one call, so the digest argument below is null
    // and the data must be complete in memory.
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, m_key.data(), m_key.size()));
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Compared with 1 because OpenSSL may report errors as negative values, which would pass as
    // true.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

bool CUpdateVerifier::VerifyFile(const std::wstring& file, const std::wstring& signatureFile, std::string* pData,
                                 std::string* pSignature) const
{
    std::string data, signature;
    if (!ReadWhole(file, data) || !ReadWhole(signatureFile, signature) || !Verify(data, signature))
        return false;
    // The caller gets the very bytes that were checked and need not read the file again, when it
    // might have changed.
    if (pData)
        pData->swap(data);
    if (pSignature)
        pSignature->swap(signature);
    return true;
}
