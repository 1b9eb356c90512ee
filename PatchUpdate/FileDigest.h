#pragma once
// The digests a file is pinned by in the file list: MD5 (RFC 1321) and
// SHA-256 (FIPS 180-4), both taken in one reading, and their hexadecimal
// form. A file matches only when both agree: MD5 alone no longer tells a
// crafted file from the one listed.
#include <array>
#include <cstdint>
#include <string>

typedef std::array<uint8_t, 16> Md5Digest;
typedef std::array<uint8_t, 32> Sha256Digest;

struct FileDigest {
    Md5Digest md5{};
    Sha256Digest sha256{};
};

inline bool operator==(const FileDigest& a, const FileDigest& b)
{
    return a.md5 == b.md5 && a.sha256 == b.sha256;
}
inline bool operator!=(const FileDigest& a, const FileDigest& b)
{
    return !(a == b);
}

// The whole file, read in blocks of 4096 bytes; false when it cannot be read.
bool DigestOfFile(const std::wstring& path, FileDigest& digest);
bool DigestOfBytes(const void* pData, size_t nLength, FileDigest& digest);
// The digests of empty input.
const FileDigest& EmptyDigest();
// Exactly two hexadecimal digits of either case per byte of the digest.
bool ParseHexDigest(const std::string& text, uint8_t* pDigest, size_t nBytes);
template <size_t N>
bool ParseHexDigest(const std::string& text, std::array<uint8_t, N>& digest)
{
    return ParseHexDigest(text, digest.data(), N);
}
// Lowercase hexadecimal digits.
std::string HexOfDigest(const uint8_t* pDigest, size_t nBytes);
template <size_t N>
std::string HexOfDigest(const std::array<uint8_t, N>& digest)
{
    return HexOfDigest(digest.data(), N);
}
