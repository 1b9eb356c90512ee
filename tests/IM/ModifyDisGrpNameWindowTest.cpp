// The rename dialog of a discussion group after a real logon against the
// scripted gateway: what its edit shows, which names reach the server as
// 6/83 and which send nothing, the box for an empty name, and its picture.
#include "IM/DiscussGroup/ModifyDisGrpNameDlg.h"
#include "IMBaseLib/RelationManager.h"
#include "DrivenDialog.h"
#include "MainWindowTestBase.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
// The model holds this group alone from SetUp, so kGroup + 1 serves as the unknown one.
const uint32_t kGroup = 601;

// Each test calls Run, which opens the dialog modally and performs the test's steps from inside
// its loop. What reached the server is collected by SentDuring around the button press.
class ModifyDisGrpName : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on after a failed logon.
        if (HasFatalFailure())
            return;
        CRelationManager::GetSingleton()->AddDiscussGroup(kGroup, Narrow(L"周末").c_str());
    }
    typedef CDrivenDialog<CModifyDisGrpNameDlg> CDriven;
    // Runs the dialog with act inside its loop; its result.
    INT_PTR Run(uint32_t dwGroupID, const std::function<void(CDriven&)>& act)
    {
        CDriven dlg(act, nullptr);
        // The group must be known before DoModal, because the edit is already filled with its name
        // when act runs.
        dlg.m_dwGroupID = dwGroupID;
        // The call returns once the dialog has ended; the acts in this file all finish with OK or
        // Cancel.
        const INT_PTR nResult = dlg.DoModal();
        m_shot = dlg.m_shot;
        return nResult;
    }
    static std::wstring EditText(CModifyDisGrpNameDlg& dlg)
    {
        CString text;
        dlg.m_edtName.GetWindowText(text);
        return static_cast<LPCWSTR>(text);
    }
    // SendMessage returns only after the dialog has handled the click, so the request falls inside
    // the SentDuring that surrounds it.
    static void PressOK(CModifyDisGrpNameDlg& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

    CPixelBuffer m_shot;
};

TEST_F(ModifyDisGrpName, OnlyANewNameIsSentAndTheGroupKeepsItsName)
{
    struct Case {
        const char* name;
        const wchar_t* typed;
        std::wstring sentName;  // empty: nothing is sent
        bool bBox;              // "讨论组名称不能为空！" after the dialog closed
    };
    const Case kCases[] = {
        {"unchanged", L"周末", L"", false},
        {"trailing blanks only", L"周末   ", L"", false},
        {"a new name, trimmed", L"周末爬山  ", L"周末爬山", false},
        {"sixteen wide characters", L"一二三四五六七八九十一二三四五六", L"一二三四五六七八九十一二三四五六", false},
        {"blanks only", L"   ", L"", true},
        {"empty", L"", L"", true},
    };
    for (const Case& c : kCases) {
        // The answerer is set up before the dialog runs and outlives it, because the box for an
        // empty name has to be answered before Run can return.
        CMessageBoxAnswerer boxes;
        boxes.Always(IDOK);
        std::vector<std::string> sent;
        const INT_PTR nResult = Run(kGroup, [&](CDriven& dlg) {
            // The edit starts with the old name in each round, also after a new name was sent,
            // since the model is not changed by sending.
            EXPECT_EQ(L"周末", EditText(dlg)) << c.name;
            dlg.m_edtName.SetWindowText(c.typed);
            sent = SentDuring([&] { PressOK(dlg); });
        });
        EXPECT_EQ(IDOK, nResult) << c.name;
        const std::vector<stShownBox> shown = boxes.Shown();
        EXPECT_EQ(c.bBox ? 1u : 0u, shown.size()) << c.name;
        // A failed EXPECT_EQ does not stop the test, so the size is checked again before shown[0]
        // is read.
        if (c.bBox && !shown.empty()) {
            EXPECT_EQ(L"讨论组名称不能为空！", shown[0].text);
            EXPECT_EQ(L"Vorna提示", shown[0].caption);
        }
        EXPECT_EQ(Narrow(L"周末"), CRelationManager::GetSingleton()->GetDiscussGroup(kGroup)->m_name)
            << c.name << ": the name changes only with the server's answer";
        if (c.sentName.empty()) {
            EXPECT_TRUE(sent.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(1u, sent.size()) << c.name;
        const std::string& got = sent[0];
        // The 47 bytes are 6 of header, 4 of group ID at offset 6, 33 of name at offset 10 and 4
        // zero bytes at offset 43.
        ASSERT_EQ(47u, got.size()) << c.name;
        EXPECT_EQ(6, got[0]);
        EXPECT_EQ(83, got[1]);
        uint32_t dwGroup = 0;
        memcpy(&dwGroup, got.data() + 6, 4);
        EXPECT_EQ(kGroup, dwGroup);
        // strnlen stops at the end of the field even if no zero is found. Sixteen Chinese
        // characters of two bytes each fill offsets 10 to 41 and leave offset 42 for the
        // terminator.
        EXPECT_EQ(Narrow(c.sentName), std::string(got.data() + 10, strnlen(got.data() + 10, 33))) << c.name;
        EXPECT_EQ(0, got[42]) << "byte 32 of the name ends it";
        EXPECT_EQ(std::string(4, '\0'), got.substr(43, 4));
    }
}

TEST_F(ModifyDisGrpName, AnUnknownGroupShowsNothingAndSendsNothing)
{
    std::vector<std::string> sent;
    Run(kGroup + 1, [&](CDriven& dlg) {
        EXPECT_EQ(L"", EditText(dlg));
        // A valid new name is typed, so the silence comes from the unknown group and not from an
        // empty or unchanged name.
        dlg.m_edtName.SetWindowText(L"新名字");
        sent = SentDuring([&] { PressOK(dlg); });
    });
    EXPECT_TRUE(sent.empty());
}

TEST_F(ModifyDisGrpName, CancelSendsNothingAndTheDialogShowsTheName)
{
    std::vector<std::string> sent;
    const INT_PTR nResult = Run(kGroup, [&](CDriven& dlg) {
        // The picture is compared before anything is typed, so it shows the group's own name in
        // the edit.
        EXPECT_TRUE(MatchesReference(dlg.m_shot, L"ModifyDisGrpName_dialog", {8, 40}));
        // The edit holds a changed name when Cancel is pressed; with the old one nothing would be
        // sent by OK either.
        dlg.m_edtName.SetWindowText(L"别的");
        sent = SentDuring([&] { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    });
    EXPECT_EQ(IDCANCEL, nResult);
    EXPECT_TRUE(sent.empty());
}
} // namespace
