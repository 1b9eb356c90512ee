// The skin folder choice, with the damaged-skin notice as a message box.
#include "IMLib/Config/SkinParameter.h"

#include "ConfigFolderFixture.h"
#include "Support/LogCapture.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {
// Compared as a whole with the text of the box, so a change of wording in the skin code has to be
// repeated here.
const wchar_t kDamaged[] = L"皮肤文件被损坏，请联系Vorna官方客服或重新下载安装Vorna客户端。";

class SkinSettings : public ConfigFolderTest {
protected:
    // Called by the tests themselves and not in SetUp, because a missing skin folder is one of the
    // cases.
    void MakeDefaultSkin() const
    {
        // CreateDirectoryW makes one level at a time, so the parent comes first.
        CreateDirectoryW(Path(L"skin").c_str(), nullptr);
        CreateDirectoryW(Path(L"skin\\defaultskin").c_str(), nullptr);
    }
};
} // namespace

TEST_F(SkinSettings, ThePresentDefaultSkinBecomesTheSkinFolder)
{
    CMessageBoxAnswerer boxes;
    MakeDefaultSkin();
    CSkinParameter skin;
    ASSERT_TRUE(skin.LoadSkinParameter());
    // The path ends in a backslash, so a file name can be appended directly.
    EXPECT_EQ(Path(L"skin\\defaultskin\\"), skin.m_szCurSkinPath);
    EXPECT_STREQ(L"defaultskin", skin.m_szSkinName);
    EXPECT_STREQ(L"defaultskin", skin.m_szSecondSkinName);
    EXPECT_EQ(Path(L"skin\\defaultskin\\"), CSkinParameter::GetCurSkinPath());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(SkinSettings, AMissingSkinIsReportedAndKeepsThePreviousFolder)
{
    CMessageBoxAnswerer boxes;
    // The answer is arranged before the first failing load, since a message box blocks its caller
    // until it is closed.
    boxes.Always(IDOK);
    CSkinParameter skin;
    EXPECT_FALSE(skin.LoadSkinParameter());
    EXPECT_STREQ(L"", skin.m_szCurSkinPath);
    // With no folder chosen yet the getter returns an empty string and logs it.
    std::string logged = LoggedBy([] { EXPECT_STREQ(L"", CSkinParameter::GetCurSkinPath()); });
    EXPECT_NE(std::string::npos, logged.find(appWideToAnsi(L"m_szCurSkinPath为空")));

    MakeDefaultSkin();
    ASSERT_TRUE(skin.LoadSkinParameter());
    // The folder is empty, so this call can remove it. The failed load after it must leave the
    // earlier path in place.
    RemoveDirectoryW(Path(L"skin\\defaultskin").c_str());
    EXPECT_FALSE(skin.LoadSkinParameter());
    EXPECT_EQ(Path(L"skin\\defaultskin\\"), skin.m_szCurSkinPath);

    // A file of that name is no skin folder.
    WriteWholeFile(Path(L"skin\\defaultskin"), "x");
    EXPECT_FALSE(skin.LoadSkinParameter());

    std::vector<stShownBox> shown = boxes.Shown();
    // One box for each failed load: no skin yet, folder removed, file in its place. The successful
    // load in between adds none.
    ASSERT_EQ(3u, shown.size());
    for (const stShownBox& box : shown) {
        EXPECT_EQ(L"Error", box.caption);
        EXPECT_EQ(kDamaged, box.text);
    }
}

TEST(SkinPath, WithoutTheInstanceThePathIsEmpty)
{
    // No CSkinParameter exists here, so the static getter has to manage without one.
    std::string logged = LoggedBy([] { EXPECT_STREQ(L"", CSkinParameter::GetCurSkinPath()); });
    EXPECT_NE(std::string::npos, logged.find(appWideToAnsi(L"m_szCurSkinPath为空")));
}
