/*
 * Checks GetFileMD5 against known digests for contents of different lengths, for a path with
 * Chinese characters and for a missing file. The result buffer is filled with a marker before each
 * call, so that what the function wrote, or left alone, can be told apart.
 */
#include "IM/ShellServices/FileDigest.h"

#include "Support/TempDir.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string DigestOf(const std::wstring& path)
{
    char szOut[33];
    memset(szOut, 'X', sizeof(szOut));
    if (!GetFileMD5(appWideToAnsi(path).c_str(), szOut))
        return "failed";
    // Room for 32 digits and the terminator. Without a terminator the result would be 33
    // characters long, end in the marker and match no digest, and strnlen keeps the read inside
    // the buffer.
    return std::string(szOut, strnlen(szOut, sizeof(szOut)));
}

std::string Pattern(size_t nSize)
{
    std::string bytes(nSize, '\0');
    for (size_t i = 0; i < nSize; ++i)
        bytes[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    return bytes;
}

struct Case {
    const char* what;
    std::string content;
    const char* digest;
};

TEST(FileDigest, FilesGiveTheirMD5AsLowercaseHex)
{
    const Case kCases[] = {
        // The test suite of RFC 1321.
        {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"alphabet", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"alphanumerics", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"eighty digits", "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Around the size of one read.
        {"one full piece", Pattern(4096), "88c3b31b216d705c77b752990f1b55f5"},
        {"one byte into the second piece", Pattern(4097), "90af61113bbfa322fccc11b4c75f4808"},
        {"several pieces", Pattern(10000), "7aa168c7ccb71034c84662c1f56456e1"},
        {"bytes that text mode would change", std::string("\r\n\x1A\r\n", 5), "b200d1dc1bf16e87020f3d9632912749"},
    };
    CTempDir dir;
    for (const Case& c : kCases) {
        const std::wstring path = dir.File(L"file.bin");
        // The path is reused, so the old content must go completely: the last case writes 5 bytes
        // where 10000 stood.
        WriteWholeFile(path, c.content);
        EXPECT_EQ(c.digest, DigestOf(path)) << c.what;
    }
}

TEST(FileDigest, PathIsInTheSystemCodePage)
{
    CTempDir dir;
    const std::wstring path = dir.File(L"自定义表情.gif");
    WriteWholeFile(path, "abc");
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", DigestOf(path));
}

TEST(FileDigest, MissingFileFailsAndLeavesTheBufferAlone)
{
    CTempDir dir;
    char szOut[33];
    memset(szOut, 'X', sizeof(szOut));
    EXPECT_FALSE(GetFileMD5(appWideToAnsi(dir.File(L"none.bin")).c_str(), szOut));
    // Compares the whole buffer, so even a lone terminator written on failure would show.
    EXPECT_EQ(std::string(33, 'X'), std::string(szOut, sizeof(szOut)));
}

} // namespace
