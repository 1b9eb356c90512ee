#pragma once
// MD5 digests (RFC 1321) of files and bytes, and reading their 32-digit form.
#include <array>
#include <cstdint>
#include <string>

typedef std::array<uint8_t, 16> Md5Digest;

// The whole file, read in blocks of 4096 bytes; false when it cannot be read.
bool Md5OfFile(const std::wstring& path, Md5Digest& digest);
bool Md5OfBytes(const void* pData, size_t nLength, Md5Digest& digest);
// The digest of empty input.
const Md5Digest& EmptyMd5();
// Exactly 32 hexadecimal digits, either case.
bool ParseMd5(const std::string& text, Md5Digest& digest);
