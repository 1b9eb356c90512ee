/*
 * Computes MD5 digests through the Windows CryptoAPI and reads them from hexadecimal text.
 * Md5OfFile and Md5OfBytes each use a fresh CMd5: data goes in through Add, and Finish reads the
 * result once at the end. A failure to set up the provider or hash is held as an invalid handle
 * and comes out as false from either method.
 */
#include "PatchUpdate/Md5.h"

#include "WySystem/ScopedHandle.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstdlib>

namespace {
struct ProviderTraits {
    typedef HCRYPTPROV Type;
    static HCRYPTPROV Invalid() { return 0; }
    static void Close(HCRYPTPROV h) { ::CryptReleaseContext(h, 0); }
};
struct HashTraits {
    typedef HCRYPTHASH Type;
    static HCRYPTHASH Invalid() { return 0; }
    static void Close(HCRYPTHASH h) { ::CryptDestroyHash(h); }
};

const DWORD kBlock = 4096;

// One digest computation; Add feeds it, Finish reads it out.
class CMd5 {
public:
    CMd5()
    {
        HCRYPTPROV hProv = 0;
        // CRYPT_VERIFYCONTEXT asks for a temporary context without stored keys, which is enough
        // for hashing.
        if (::CryptAcquireContextW(&hProv, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
            m_prov.Reset(hProv);
        HCRYPTHASH hHash = 0;
        if (m_prov.IsValid() && ::CryptCreateHash(m_prov.Get(), CALG_MD5, 0, 0, &hHash))
            m_hash.Reset(hHash);
    }
    bool Add(const void* pData, DWORD nLength)
    {
        return m_hash.IsValid() && ::CryptHashData(m_hash.Get(), static_cast<const BYTE*>(pData), nLength, 0);
    }
    bool Finish(Md5Digest& digest)
    {
        // Passed in as the room available and returned as the bytes written, which must be the
        // full 16.
        DWORD nSize = static_cast<DWORD>(digest.size());
        return m_hash.IsValid() && ::CryptGetHashParam(m_hash.Get(), HP_HASHVAL, digest.data(), &nSize, 0) && nSize == digest.size();
    }

private:
    // Destroyed after m_hash because it is declared first; the hash must go while its provider is
    // still open.
    CScopedHandle<ProviderTraits> m_prov;
    CScopedHandle<HashTraits> m_hash;
};
} // namespace

bool Md5OfFile(const std::wstring& path, Md5Digest& digest)
{
    CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsValid())
        return false;
    CMd5 md5;
    BYTE block[kBlock];
    for (;;) {
        DWORD nRead = 0;
        if (!::ReadFile(file.Get(), block, kBlock, &nRead, nullptr))
            return false;
        // Zero bytes from a successful read mean the end of the file, also for an empty one.
        if (nRead == 0)
            return md5.Finish(digest);
        if (!md5.Add(block, nRead))
            return false;
    }
}

bool Md5OfBytes(const void* pData, size_t nLength, Md5Digest& digest)
{
    CMd5 md5;
    return md5.Add(pData, static_cast<DWORD>(nLength)) && md5.Finish(digest);
}

const Md5Digest& EmptyMd5()
{
    // Computed at the first call and kept for later ones.
    static const Md5Digest s_empty = [] {
        Md5Digest digest{};
        Md5OfBytes("", 0, digest);
        return digest;
    }();
    return s_empty;
}

bool ParseMd5(const std::string& text, Md5Digest& digest)
{
    // Checked as a whole before anything is written, so a refused text leaves the digest
    // unchanged. Each pair of digits is one byte: "7f" becomes 127.
    if (text.size() != digest.size() * 2 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    for (size_t i = 0; i < digest.size(); ++i)
        digest[i] = static_cast<uint8_t>(strtoul(text.substr(2 * i, 2).c_str(), nullptr, 16));
    return true;
}
