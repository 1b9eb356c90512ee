/*
 * Digests a file piece by piece and writes the result as hexadecimal text. Both public functions
 * run the same routine and differ in the algorithm and its length in bytes. The output is written
 * after the last step that can fail.
 */
#include "IM/ShellServices/FileDigest.h"

#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {
const size_t kPieceSize = 4096;

struct FileCloser {
    void operator()(FILE* pFile) const { fclose(pFile); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* pCtx) const { EVP_MD_CTX_free(pCtx); }
};

// Leaves the file at its start, ready for reading; -1 when the size cannot be found.
int64_t FileSize(FILE* pFile)
{
    if (_fseeki64(pFile, 0, SEEK_END) != 0)
        return -1;
    const int64_t nSize = _ftelli64(pFile);
    return _fseeki64(pFile, 0, SEEK_SET) == 0 ? nSize : -1;
}

// The digest as lowercase hexadecimal text of nBytes * 2 characters and a NUL.
bool DigestFile(const char* pszPath, const EVP_MD* pMd, size_t nBytes, char* pszOut)
{
    std::unique_ptr<FILE, FileCloser> file(fopen(pszPath, "rb"));
    if (!file)
        return false;
    int64_t nLeft = FileSize(file.get());
    std::unique_ptr<EVP_MD_CTX, DigestFree> ctx(EVP_MD_CTX_new());
    if (nLeft < 0 || !ctx || !EVP_DigestInit_ex(ctx.get(), pMd, nullptr))
        return false;
    unsigned char piece[kPieceSize];
    // The size is fixed beforehand: 10000 bytes are read as 4096, 4096 and 1808. A file that
    // shrinks meanwhile fails on a short read, and an empty one skips the loop and gets the digest
    // of no data.
    while (nLeft > 0) {
        const size_t nWant = nLeft < static_cast<int64_t>(kPieceSize) ? static_cast<size_t>(nLeft) : kPieceSize;
        if (fread(piece, 1, nWant, file.get()) != nWant || !EVP_DigestUpdate(ctx.get(), piece, nWant))
            return false;
        nLeft -= static_cast<int64_t>(nWant);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int nDigest = 0;
    if (!EVP_DigestFinal_ex(ctx.get(), digest, &nDigest) || nDigest != nBytes)
        return false;
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < nBytes; ++i) {
        // High half first: the byte 0xAF becomes "af".
        pszOut[2 * i] = kHex[digest[i] >> 4];
        pszOut[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    pszOut[2 * nBytes] = '\0';
    return true;
}
} // namespace

bool GetFileMD5(const char* pszPath, char szOut[33])
{
    return DigestFile(pszPath, EVP_md5(), 16, szOut);
}

bool GetFileSHA256(const char* pszPath, char szOut[65])
{
    return DigestFile(pszPath, EVP_sha256(), 32, szOut);
}
