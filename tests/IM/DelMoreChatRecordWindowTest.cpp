// The delete-more question of the records viewer under a virtual display:
// its start state, the result of each choice and how it looks.
#include "IM/ChatBase/DelMoreChatRecordDlg.h"
#include "IM/Skin/CommonDlgManager.h"

#include "DrivenDialog.h"
#include "IMTestSupport.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The lambda given to it runs on the open dialog inside DoModal. It copies what it sees into
// locals, which the test checks once the dialog has closed.
typedef CDrivenDialog<CDelMoreChatRecordDlg> CDriven;

void Click(CWnd& button)
{
    // Sent, not posted: the click has been handled when this returns, so the combo's state can be
    // read on the next line.
    button.SendMessage(BM_CLICK, 0, 0);
}

void Command(CWnd& dlg, UINT nID)
{
    // Posted, so the dialog closes only after the lambda has returned and not underneath it.
    dlg.PostMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0);
}

class DelMoreChatRecord : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadAppResources(); }
    void SetUp() override
    {
        CCommonDlgManager::NewInstance();
        m_logon = std::make_unique<CTestLogon>(BuiltSkinFolder());
    }
    void TearDown() override
    {
        m_logon.reset();
        CCommonDlgManager::RemoveInstance();
    }

    std::unique_ptr<CTestLogon> m_logon;
};

TEST_F(DelMoreChatRecord, StartsOnDeleteAllWithThePeriodsDisabled)
{
    // The start values are all wrong answers, so a lambda that never ran fails the test.
    bool bChecked = false;
    bool bDisabled = false;
    int nCount = 0;
    int nSel = -1;
    CDriven dlg(
        [&](CDriven& d) {
            bChecked = d.m_radioAll.GetCheck() == BST_CHECKED && d.m_radioOlder.GetCheck() == BST_UNCHECKED;
            bDisabled = !d.m_comboPeriod.IsWindowEnabled();
            nCount = d.m_comboPeriod.GetCount();
            nSel = d.m_comboPeriod.GetCurSel();
        },
        nullptr);
    // Before the dialog is shown the result is 1; the untouched case below gets 0 after OK.
    EXPECT_EQ(1, dlg.GetResult());
    ASSERT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(bChecked);
    EXPECT_TRUE(bDisabled);
    EXPECT_EQ(6, nCount);
    EXPECT_EQ(0, nSel);
    EXPECT_EQ(340, dlg.m_shot.Width());
    EXPECT_EQ(170, dlg.m_shot.Height());
    EXPECT_TRUE(MatchesReference(dlg.m_shot, L"DelMoreChatRecord", {8, 40}));
}

TEST_F(DelMoreChatRecord, ResultFollowsTheChoice)
{
    struct Case {
        const char* name;
        bool bOlder;
        int nItem;
        bool bBackToAll;
        int nResult;
    };
    // With the older choice the result is the item's index plus one: item 4 gives 5. Delete all
    // gives 0, even when item 3 was picked before going back.
    const Case kCases[] = {
        {"untouched", false, -1, false, 0},
        {"half a year", true, 4, false, 5},
        {"before today", true, 0, false, 1},
        {"one year", true, 5, false, 6},
        {"back to all", true, 3, true, 0},
    };
    for (const Case& c : kCases) {
        // A case that skips a click starts with the answer its check wants; one that clicks must
        // earn it.
        bool bEnabledWhileOlder = !c.bOlder;
        bool bDisabledAgain = !c.bBackToAll;
        CDriven dlg(
            [&](CDriven& d) {
                if (c.bOlder) {
                    Click(d.m_radioOlder);
                    bEnabledWhileOlder = d.m_comboPeriod.IsWindowEnabled() != FALSE;
                }
                // -1 leaves the selection as it is.
                if (c.nItem >= 0)
                    d.m_comboPeriod.SetCurSel(c.nItem);
                if (c.bBackToAll) {
                    Click(d.m_radioAll);
                    bDisabledAgain = !d.m_comboPeriod.IsWindowEnabled();
                }
                Command(d, IDOK);
            },
            nullptr);
        ASSERT_EQ(IDOK, dlg.DoModal()) << c.name;
        EXPECT_EQ(c.nResult, dlg.GetResult()) << c.name;
        EXPECT_TRUE(bEnabledWhileOlder) << c.name;
        EXPECT_TRUE(bDisabledAgain) << c.name;
    }
}

} // namespace
