// The skin files' readers and the live dialog list, and the default skin
// folder that the build lays out.
#include "IM/Skin/CommonDlgManager.h"
#include "IMLib/Config/SkinParameter.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "WySystem/StringConv.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <sstream>
#include <string>

namespace {
// Checks the readers of a skin folder's position and colour files, the completeness of the default
// skin that the build lays out, and the list of live dialogs. The readers take their folder from
// the one CSkinParameter instance, so a test points m_szCurSkinPath at a folder before it reads.
// The test of the built skin first looks up tables of expected keys with the Windows profile call,
// past the readers. The dialog list test needs neither folder nor instance.
class SkinFiles : public ::testing::Test {
protected:
    void SetUp() override { m_pSkin = Singleton<CSkinParameter>::NewInstance(); }
    void TearDown() override { Singleton<CSkinParameter>::RemoveInstance(); }
    void UseFolder(const std::wstring& folder) { wcsncpy(m_pSkin->m_szCurSkinPath, folder.c_str(), 260); }
    // The profile API would look for a bare file name in the Windows directory, hence the path
    // from m_folder.
    void Write(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszValue)
    {
        WritePrivateProfileStringW(pszSection, pszKey, pszValue, m_folder.File(pszFile).c_str());
    }

    CTempDir m_folder;
    CSkinParameter* m_pSkin = nullptr;
};

// The keys every skinned window asks for, per file and section; '|' ends
// each key, so a trailing blank shows.
struct stSection {
    const wchar_t* pszFile;
    const wchar_t* pszSection;
    const wchar_t* pszKeys;
};

// Section and key names go into the lookup letter for letter, so spellings such as "commom" or
// "Heigth" have to match the skin files. Tidying one here makes the test look for another key.
const stSection kSkinKeys[] = {
    {L"CommonDlgSkinPos.ini", L"commom",
     L"Closebtn_X|Closebtn_Y|Maxbtn_X|Maxbtn_Y|Minbtn_X|Minbtn_Y|TopMargin|BottomMargin|LeftMargin|RightMargin|"},
    {L"CommonDlgSkinPos.ini", L"finduserdlgpos",
     L"FindTabX|FindTabY|FindTabW|FindTabH|TabItemW|TabItemH|CancelBtnX|CancelBtnY|FindBtnX|FindBtnY|FindCloseBtnX|"
     L"FindCloseBtnY|ReturnBtnX|ReturnBtnY|AddFriendBtnX|AddFriendBtnY|CenterDlgX|CenterDlgY|CenterDlgW|CenterDlgH|"},
    {L"CommonDlgSkinPos.ini", L"ObscureSearchDlg", L"EditXToLeft|EditXToRight|EditYToTop|EditYToBottom|"},
    {L"SkinPos.ini", L"mainskinpos",
     L"TopMarginHeigth|BottomMarginHeigth|LeftMarginWidth|RightMarginWidth|CenterDlgX|CenterDlgY|HeadImageBtnX|"
     L"HeadImageBtnY|HeadOverImageX|HeadOverImageY|FuncPanelX|FuncPanelY|CloseBtnX|CloseBtnY|MinBtnX|MinBtnY|MaxBtnX|"
     L"MaxBtnY|MainmenuBtnX|MainmenuBtnY|SearchBtnX|SearchBtnY|TitleImageBtnX|TitleImageBtnY|StateBtnX|StateBtnY|"
     L"StateIconX|StateIconY|UserNameX|UserNameY|UserNameH|UserNameToRightX|PersonalitySignX|PersonalitySignY|"
     L"PersonalitySignH|PersinalitySignToRightX|CurChannelBtnY|CurChannelBtnH|FuncPanelMode|GoChannelBtnY|"},
    {L"SkinPos.ini", L"PersonalShow",
     L"HeadToShowFaceBkX|HeadToShowFaceBkY|MyLevelCtrlY|FriendLevelCtrlY|FriendShowX|FriendShowY|MyShowYToBottom|"},
    {L"SkinPos.ini", L"PrivateChatMainDlg",
     L"TopToolbarX|TopToolbarY|TopToolbarH|TopToolbarW|FriendHeadX|FriendHeadY|TitleX|TitleY|TitleH|UserNameX|"
     L"UserNameY|UserNameH|"},
    {L"SkinPos.ini", L"PrivateChatLeftDlg", L"InputIndexH|InputIndexGifW|"},
    {L"SkinPos.ini", L"MultiChatMainDlg",
     L"TopToolbarX|TopToolbarY|TopToolbarH|TopToolbarW|DisGrpHeadX|DisGrpHeadY|DisGrpNameX|DisGrpNameY|TitleX|TitleY|"
     L"TitleW|TitleH|"},
    {L"SkinPos.ini", L"FlockChatMainDlg",
     L"TopToolbarX|TopToolbarY|TopToolbarH|TopToolbarW|FlockHeadX|FlockHeadY|FlockIDX|FlockIDY|TitleX|TitleY|TitleW|"
     L"TitleH|"},
    {L"SkinPos.ini", L"TempChatMainDlg",
     L"TopToolbarX|TopToolbarY|TopToolbarH|TopToolbarW|UserNameX|UserNameY|UserNameH|UserNameW|FriendHeadX|"
     L"FriendHeadY|TitleX|TitleY|TitleW|TitleH|"},
    {L"SkinPos.ini", L"ChatLeftCommon",
     L"MidToolBarH|MidToolBarX|MidToolBarRightX|FontBarH|FontBarX|FontBarRightX|RichEditSendX|RichEditSendRightX|"
     L"RichEditSendBottomY|RichEditChatX|RichEditChatY|RichEditChatRightX|RichEditChatRightY|SendBtnY|"},
    {L"SkinPos.ini", L"ChatMainCommom",
     L"CloseBtnX|CloseBtnY|MaxBtnX|MaxBtnY|MinBtnX|MinBtnY|LeftDlgX|LeftDlgY|LeftDlgToBottomY|LeftDlgToRightX|"
     L"RightDlgY|TopMargin|BottomMargin |LeftMargin|RightMargin|TopLeftShadeY|TopLeftShadeXToRight|"},
    {L"SkinPos.ini", L"VoiceChannelChatMainDlg",
     L"RollDiceToolBarW|RollDiceToolBarH|TopMargin|BottomMargin|LeftMargin|RightMargin|TitleX|TitleY|TitleW|"
     L"TopToolBarX|TopToolBarY|TopToolBarW|TopToolBarH|LiveOrderToRight|LiveOrderY|TopLeftShadeY|"
     L"TopLeftShadeXToRight|"},
};

// Colours: each name stands for its keys R, G and B.
const stSection kColorKeys[] = {
    {L"color.ini", L"TitleClr", L"TitleTextClr|"},
    {L"color.ini", L"TabWndTextClr", L"TabTextClr|"},
    {L"color.ini", L"WyTreeClr", L"RichItemSelBkClr|RichItemSelBorderClr|RichItemOverBkClr|RichItemOverBorderClr|"},
    {L"color.ini", L"ChatRecordUI", L"BottomBkColor|BorldColor|"},
    {L"color.ini", L"ObscureAndMsgBox", L"BkColor|BorderColor|TextColor|TittleTextColor|FocusBkColor|TittleColor|"},
    {L"color.ini", L"VoiceChannelUI", L"MicListDlgBkColor|VoiceLeftCtrlBkClr|VoiceLeftBorderColor|"},
};

// Cuts the list at each '|' and keeps blanks: "BottomMargin |LeftMargin|" gives "BottomMargin "
// and "LeftMargin". Text after the last '|' is dropped, so a key added without its closing '|'
// would go unchecked.
std::vector<std::wstring> KeysOf(const stSection& s)
{
    std::vector<std::wstring> keys;
    std::wstring rest = s.pszKeys;
    for (size_t n; (n = rest.find(L'|')) != std::wstring::npos; rest.erase(0, n + 1))
        keys.push_back(rest.substr(0, n));
    return keys;
}

// The raw text of the key in the file as it lies; empty when absent.
std::wstring RawValue(const std::wstring& folder, const stSection& s, const std::wstring& key)
{
    // Holds 63 characters and the terminator; a longer value comes back cut, still enough to tell
    // it from an absent one. The folder is joined without a separator and has to end in one.
    wchar_t sz[64] = {};
    GetPrivateProfileStringW(s.pszSection, key.c_str(), L"", sz, 64, (folder + s.pszFile).c_str());
    return sz;
}
} // namespace

TEST_F(SkinFiles, ReadersTakeTheirOwnFileOfTheSkinFolder)
{
    UseFolder(m_folder.Path());
    Write(L"CommonDlgSkinPos.ini", L"commom", L"Closebtn_X", L"-40");
    // Same section and key as in the file above but another value, so a reader that opened the
    // wrong file would be noticed.
    Write(L"SkinPos.ini", L"commom", L"Closebtn_X", L"7");
    Write(L"color.ini", L"TitleClr", L"TitleTextClrG", L"200");
    Write(L"SkinPos.ini", L"mainskinpos", L"TopMarginHeigth", L"31");

    EXPECT_EQ(-40, CCommonDlgManager::GetCommonDlgSkinPosValue(L"commom", L"Closebtn_X"));
    EXPECT_EQ(7, CCommonDlgManager::GetSkinPosValue(L"commom", L"Closebtn_X"));
    EXPECT_EQ(200, CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrG"));
    EXPECT_EQ(31, CCommonDlgManager::GetSkinPosValue(L"mainskinpos", L"TopMarginHeigth"));
    // Missing key, missing section, and a file the folder does not have.
    EXPECT_EQ(0, CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrR"));
    EXPECT_EQ(0, CCommonDlgManager::GetSkinPosValue(L"nosuchsection", L"TopMarginHeigth"));
    // The same key read 200 a moment ago, so the 0 below comes from the missing file and shows
    // that no earlier value is kept.
    DeleteFileW(m_folder.File(L"color.ini").c_str());
    EXPECT_EQ(0, CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrG"));
}

TEST_F(SkinFiles, EmptySkinFolderIsLoggedAndReadsZero)
{
    // Starts at -1 so that the 0 has to come from the reader. UseFolder is not called, which
    // leaves the path as the new instance has it.
    int nValue = -1;
    const std::string logged = LoggedBy([&] { nValue = CCommonDlgManager::GetCommonDlgSkinPosValue(L"commom", L"TopMargin"); });
    EXPECT_EQ(0, nValue);
    EXPECT_NE(std::string::npos, logged.find(appWideToAnsi(L"m_szCurSkinPath为空"))) << logged;
}

TEST_F(SkinFiles, BuiltDefaultSkinHasEveryKey)
{
    const std::wstring folder = BuiltSkinFolder();
    // Looks at the raw text because the readers return 0 for a missing key, which cannot be told
    // from a stored 0.
    for (const stSection& s : kSkinKeys) {
        for (const std::wstring& key : KeysOf(s))
            EXPECT_NE(L"", RawValue(folder, s, key)) << s.pszFile << " [" << s.pszSection << "] \"" << key << "\"";
    }
    for (const stSection& s : kColorKeys) {
        for (const std::wstring& name : KeysOf(s)) {
            for (const wchar_t* pszPart : {L"R", L"G", L"B"}) {
                const std::wstring value = RawValue(folder, s, name + pszPart);
                // Stops the test at the first missing part: _wtoi turns an empty text into 0,
                // which would pass the range check that follows.
                ASSERT_NE(L"", value) << s.pszSection << " " << name << pszPart;
                EXPECT_LE(0, _wtoi(value.c_str()));
                EXPECT_GE(255, _wtoi(value.c_str()));
            }
        }
    }
    UseFolder(folder);
    // Now the readers on the same folder, with a negative offset and with the key that ends in a
    // blank.
    EXPECT_EQ(-29, CCommonDlgManager::GetCommonDlgSkinPosValue(L"commom", L"Closebtn_X"));
    EXPECT_EQ(33, CCommonDlgManager::GetSkinPosValue(L"ChatMainCommom", L"BottomMargin "));
}

TEST(CommonDlgList, KeepsRegistrationOrderAndRemovesOneEntry)
{
    CCommonDlgManager list;
    // Made-up addresses serve as dialogs, so the list may store and compare the pointers but must
    // not follow them.
    CSkinDialog* a = reinterpret_cast<CSkinDialog*>(0x1000);
    CSkinDialog* b = reinterpret_cast<CSkinDialog*>(0x2000);
    list.AddDialog(a);
    list.AddDialog(nullptr);
    list.AddDialog(b);
    list.AddDialog(a);
    EXPECT_EQ((std::vector<CSkinDialog*>{a, b, a}), list.GetDialogList());

    // Takes out the first match and leaves the later one: [a, b, a] becomes [b, a].
    list.RemoveDialog(a);
    EXPECT_EQ((std::vector<CSkinDialog*>{b, a}), list.GetDialogList());
    list.RemoveDialog(nullptr);
    list.RemoveDialog(reinterpret_cast<CSkinDialog*>(0x3000));
    // A vector of its own: it still holds [b, a] after b leaves the list, so a loop over such a
    // copy is not upset by a removal.
    std::vector<CSkinDialog*> copy = list.GetDialogList();
    list.RemoveDialog(b);
    EXPECT_EQ(2u, copy.size());
    EXPECT_EQ((std::vector<CSkinDialog*>{a}), list.GetDialogList());
}
