// What scripts/sign-update makes, read as Renewer and the client read it:
// sign-sample.sh signs a release with a key of its own and names them.
#include "Support/TempDir.h"
#include "WySystem/UpdateSignature.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {
std::wstring Environment(const wchar_t* pszName)
{
    wchar_t szValue[MAX_PATH] = {};
    const DWORD n = ::GetEnvironmentVariableW(pszName, szValue, MAX_PATH);
    return n && n < MAX_PATH ? std::wstring(szValue) : std::wstring();
}
} // namespace

TEST(SignUpdateScript, ItsSignatureAndPublicKeyAreTheOnesTheProgramsCheck)
{
    const std::wstring list = Environment(L"VORNA_SIGNED_LIST"), key = Environment(L"VORNA_SIGNED_KEY");
    if (list.empty() || key.empty())
        GTEST_SKIP() << "needs the list of sign-sample.sh";
    CTempDir dir;
    const std::wstring ini = dir.File(L"imsetup.ini");
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Security", L"UpdateKey", key.c_str(), ini.c_str()));
    const CUpdateVerifier verifier(ini);
    ASSERT_FALSE(verifier.GetKey() == CUpdateVerifier::BuiltInKey()) << "the printed key is read as a key";
    EXPECT_EQ(kUpdateSignatureBytes, ReadWholeFile(list + L".sig").size());
    EXPECT_TRUE(verifier.VerifyFile(list, list + L".sig"));

    // The signed product list names exactly this file list.
    const std::wstring product = Environment(L"VORNA_SIGNED_PRODUCT");
    std::string productList;
    ASSERT_TRUE(verifier.VerifyFile(product, product + L".sig", &productList));
    const std::wstring digest = Environment(L"VORNA_SIGNED_SHA256");
    ASSERT_EQ(64u, digest.size());
    EXPECT_NE(std::string::npos, productList.find("flistsha256=\"" + std::string(digest.begin(), digest.end()) + "\""))
        << productList;

    std::string changed = ReadWholeFile(list);
    changed.replace(changed.find("size=\"4\""), 8, "size=\"5\"");
    WriteWholeFile(dir.File(L"flist.xml"), changed);
    EXPECT_FALSE(verifier.VerifyFile(dir.File(L"flist.xml"), list + L".sig"));
}
