#pragma once
// Points the installation's settings and data files at a fresh folder for
// one test, with the "data" folder the installer would have made.
#include "IMLib/Config/ConfigFolder.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED  // the tests check the files with the low-level RC5 calls
#endif
#include <openssl/rc5.h>

#include <windows.h>

#include <string>
#include <vector>

class ConfigFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateDirectoryW(m_dir.File(L"data").c_str(), nullptr);
        SetConfigFolder(m_dir.Path());
    }
    void TearDown() override { SetConfigFolder(L""); }

    std::wstring Path(const wchar_t* pszRelative) const { return m_dir.File(pszRelative); }

    CTempDir m_dir;
};

inline std::vector<uint8_t> HexBytes(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string ToHex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// RC5-32/12 in ECB straight from libcrypto, independent of the client's own
// envelope: the text padded with zeros to whole blocks.
inline std::string Rc5Ecb(std::string text, const std::string& keyHex, bool bEncrypt)
{
    std::vector<uint8_t> key = HexBytes(keyHex);
    RC5_32_KEY schedule;
    RC5_32_set_key(&schedule, 16, key.data(), RC5_12_ROUNDS);
    text.resize((text.size() + 7) / 8 * 8, '\0');
    for (size_t i = 0; i < text.size(); i += 8) {
        unsigned char* p = reinterpret_cast<unsigned char*>(&text[i]);
        RC5_32_ecb_encrypt(p, p, &schedule, bEncrypt ? RC5_ENCRYPT : RC5_DECRYPT);
    }
    return text;
}

const char kFileKeyHex[] = "5b0e27c9d14a83f6e2c07b9a4d58f1e3";
