// The check of update lists: exactly the signed bytes, by exactly the
// publisher's key, with the key a setting of the setup file.
#include "WySystem/UpdateSignature.h"

#include "Support/TempDir.h"
#include "Support/UpdateSigningKey.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {
// Signed as raw bytes, so the line breaks count too, the last one included.
const std::string kList = "<?xml version=\"1.0\"?>\n<files><file path=\"renewer.exe\" md5=\"0123456789abcdef0123456789abcdef\" size=\"5\"/></files>\n";

std::string Flipped(std::string bytes, size_t nAt)
{
    // Flips the lowest bit and keeps the length: the '0' that starts the md5 becomes '1', still a
    // valid hex digit. nAt has to lie inside the string.
    bytes[nAt] = static_cast<char>(bytes[nAt] ^ 1);
    return bytes;
}
} // namespace

TEST(CUpdateVerifier, OnlyThePublishersSignatureOfTheExactBytesHolds)
{
    const CUpdateSigningKey publisher, stranger;
    const CUpdateVerifier verifier(publisher.PublicKey());
    const std::string signature = publisher.Sign(kList);
    // An Ed25519 signature has 64 bytes. The cases below rely on that: 63 is one byte short, and
    // index 10 is inside.
    ASSERT_EQ(kUpdateSignatureBytes, signature.size());
    struct Case {
        const char* name;
        std::string data;
        std::string signature;
        bool bHolds;
    };
    // Each failing row differs from the first in one respect only, so a wrong result names its
    // cause. The list cut short lacks just its final line break.
    const Case kCases[] = {
        {"as signed", kList, signature, true},
        {"a digit of the list changed", Flipped(kList, kList.find("0123")), signature, false},
        {"an entry added", kList + "<file path=\"evil.exe\"/>", signature, false},
        {"the list cut short", kList.substr(0, kList.size() - 1), signature, false},
        {"the signature changed", kList, Flipped(signature, 10), false},
        {"another key's signature", kList, stranger.Sign(kList), false},
        {"no signature", kList, "", false},
        {"the signature cut short", kList, signature.substr(0, 63), false},
        {"the signature too long", kList, signature + "x", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.bHolds, verifier.Verify(c.data, c.signature)) << c.name;
}

TEST(CUpdateVerifier, TheKeyIsASettingWithTheBuiltInOneByDefault)
{
    CTempDir dir;
    const std::wstring ini = dir.File(L"imsetup.ini");
    EXPECT_TRUE(CUpdateVerifier(ini).GetKey() == CUpdateVerifier::BuiltInKey()) << "no file";

    const CUpdateSigningKey publisher;
    publisher.Trust(ini);
    EXPECT_TRUE(CUpdateVerifier(ini).GetKey() == publisher.PublicKey());
    // A key is 64 hex digits. These values have 4 digits, 64 characters that start with two
    // non-hex ones, and 66 digits. The same file has just yielded the publisher's key, so a
    // malformed value must lead to the built-in key and not to the one read earlier.
    for (const wchar_t* pszBad : {L"0123", L"zz23456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
                                  L"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef00"}) {
        ::WritePrivateProfileStringW(L"Security", L"UpdateKey", pszBad, ini.c_str());
        EXPECT_TRUE(CUpdateVerifier(ini).GetKey() == CUpdateVerifier::BuiltInKey()) << "malformed " << pszBad;
    }
}

TEST(CUpdateVerifier, AFileIsCheckedWithItsSignatureFileAndHandedBack)
{
    CTempDir dir;
    const CUpdateSigningKey publisher;
    const CUpdateVerifier verifier(publisher.PublicKey());
    WriteWholeFile(dir.File(L"flist.xml"), kList);
    WriteWholeFile(dir.File(L"flist.xml.sig"), publisher.Sign(kList));
    std::string data, signature;
    // The bytes handed back are the ones that were checked, so a caller can use them without
    // reading the file a second time.
    ASSERT_TRUE(verifier.VerifyFile(dir.File(L"flist.xml"), dir.File(L"flist.xml.sig"), &data, &signature));
    EXPECT_EQ(kList, data);
    EXPECT_EQ(publisher.Sign(kList), signature) << "Ed25519 signs deterministically";
    // A missing signature and a missing list both count as a failed check. The two output pointers
    // may be left out.
    EXPECT_FALSE(verifier.VerifyFile(dir.File(L"flist.xml"), dir.File(L"missing.sig")));
    EXPECT_FALSE(verifier.VerifyFile(dir.File(L"missing.xml"), dir.File(L"flist.xml.sig")));
}
