/*
 * Computes MD5 and SHA-256 over the same data through the Windows CryptoAPI, and converts digests
 * to and from hexadecimal text. DigestOfFile and DigestOfBytes each build their own CFileDigester,
 * push the data through Add and read both values with Finish, so no state is shared between calls.
 * A provider or hash that could not be created is not reported at construction: it shows up as
 * false from Add or Finish. Finish must come last, because CryptoAPI accepts no more data once the
 * hash value has been read.
 */
#include "PatchUpdate/FileDigest.h"

#include "WySystem/ScopedHandle.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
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

// One hash computation of the AES provider, which knows both algorithms;
// Add feeds it, Finish reads it out.
class CHash {
public:
    CHash(HCRYPTPROV hProv, ALG_ID algorithm)
    {
        HCRYPTHASH hHash = 0;
        if (hProv && ::CryptCreateHash(hProv, algorithm, 0, 0, &hHash))
            m_hash.Reset(hHash);
    }
    bool Add(const void* pData, DWORD nLength)
    {
        return m_hash.IsValid() && ::CryptHashData(m_hash.Get(), static_cast<const BYTE*>(pData), nLength, 0);
    }
    template <size_t N>
    bool Finish(std::array<uint8_t, N>& digest)
    {
        // nSize goes in as the capacity and comes back as the bytes written. Comparing it with N
        // rejects an algorithm that does not fill the array, such as MD5's 16 bytes in a 32-byte
        // one.
        DWORD nSize = static_cast<DWORD>(N);
        return m_hash.IsValid() && ::CryptGetHashParam(m_hash.Get(), HP_HASHVAL, digest.data(), &nSize, 0) && nSize == N;
    }

private:
    CScopedHandle<HashTraits> m_hash;
};

// Both digests over the same bytes.
class CFileDigester {
public:
    CFileDigester() : m_prov(Acquire()), m_md5(m_prov.Get(), CALG_MD5), m_sha256(m_prov.Get(), CALG_SHA_256) {}
    bool Add(const void* pData, DWORD nLength) { return m_md5.Add(pData, nLength) && m_sha256.Add(pData, nLength); }
    // On false the digest may be half filled: MD5 is written before SHA-256 is tried.
    bool Finish(FileDigest& digest) { return m_md5.Finish(digest.md5) && m_sha256.Finish(digest.sha256); }

private:
    static HCRYPTPROV Acquire()
    {
        HCRYPTPROV hProv = 0;
        return ::CryptAcquireContextW(&hProv, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) ? hProv : 0;
    }
    // Declared before the hashes because members are built in this order and destroyed in reverse:
    // the hashes need the provider's handle, and must go before its context is released.
    CScopedHandle<ProviderTraits> m_prov;
    CHash m_md5;
    CHash m_sha256;
};
} // namespace

bool DigestOfFile(const std::wstring& path, FileDigest& digest)
{
    CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsValid())
        return false;
    CFileDigester digester;
    BYTE block[kBlock];
    for (;;) {
        DWORD nRead = 0;
        if (!::ReadFile(file.Get(), block, kBlock, &nRead, nullptr))
            return false;
        // A successful read of zero bytes is the end of the file. An empty file gets here without
        // any Add and yields the digests of empty input.
        if (nRead == 0)
            return digester.Finish(digest);
        if (!digester.Add(block, nRead))
            return false;
    }
}

bool DigestOfBytes(const void* pData, size_t nLength, FileDigest& digest)
{
    CFileDigester digester;
    return digester.Add(pData, static_cast<DWORD>(nLength)) && digester.Finish(digest);
}

const FileDigest& EmptyDigest()
{
    static const FileDigest s_empty = [] {
        FileDigest digest{};
        DigestOfBytes("", 0, digest);
        return digest;
    }();
    return s_empty;
}

bool ParseHexDigest(const std::string& text, uint8_t* pDigest, size_t nBytes)
{
    // The digit check matters because strtoul would also take blanks, signs and "0x". With nBytes
    // 2, "0aFF" gives 0x0a and 0xff; on false pDigest is untouched.
    if (text.size() != nBytes * 2 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    for (size_t i = 0; i < nBytes; ++i)
        pDigest[i] = static_cast<uint8_t>(strtoul(text.substr(2 * i, 2).c_str(), nullptr, 16));
    return true;
}

std::string HexOfDigest(const uint8_t* pDigest, size_t nBytes)
{
    std::string text;
    char sz[3];
    for (size_t i = 0; i < nBytes; ++i) {
        snprintf(sz, sizeof(sz), "%02x", pDigest[i]);
        text += sz;
    }
    return text;
}
