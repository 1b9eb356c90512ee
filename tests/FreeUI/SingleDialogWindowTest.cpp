// A single-instance dialog: made with its window on first demand, the same
// object and window on every later one, a new window for the same object
// when the old one was destroyed, and a clear pointer once the object is
// gone.
#include "FreeUI/SingleDialogTL.h"

#include "SingleDialogTestIds.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

namespace {

class CTestSingleDlg : public CDialog, public CSingleDialog<CTestSingleDlg> {
public:
    enum { IDD = IDD_SINGLE_TEST };
    CTestSingleDlg() : CDialog(IDD) { ++s_nMade; }
    static int s_nMade;
};
int CTestSingleDlg::s_nMade = 0;

} // namespace

// Its instance pointer, which no library defines for a dialog of the test.
template <>
CTestSingleDlg* CSingleDialog<CTestSingleDlg>::s_tSingleDialog = nullptr;

namespace {

class SingleDialog : public ::testing::Test {
protected:
    void TearDown() override
    {
        delete CTestSingleDlg::s_tSingleDialog;
        CTestSingleDlg::s_nMade = 0;
    }
    static CWnd* Desktop() { return CWnd::GetDesktopWindow(); }
};

} // namespace

TEST_F(SingleDialog, FirstDemandMakesItLaterOnesGetTheSame)
{
    ASSERT_EQ(nullptr, CTestSingleDlg::s_tSingleDialog);
    CTestSingleDlg* p = CTestSingleDlg::GetSingleDialogAndShowIt(Desktop());
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(p, CTestSingleDlg::s_tSingleDialog);
    ASSERT_TRUE(p->GetSafeHwnd());
    EXPECT_TRUE(p->IsWindowVisible());
    HWND hWnd = p->m_hWnd;

    // Closing hides it; the next demand shows the same window again.
    p->ShowWindow(SW_HIDE);
    EXPECT_EQ(p, CTestSingleDlg::GetSingleDialogAndShowIt(Desktop()));
    EXPECT_EQ(hWnd, p->m_hWnd);
    EXPECT_TRUE(p->IsWindowVisible());
    EXPECT_EQ(p, CTestSingleDlg::GetSingleDialog(Desktop()));
    EXPECT_EQ(1, CTestSingleDlg::s_nMade);
}

TEST_F(SingleDialog, ShownAgainMaximisedOnlyWhenItWas)
{
    CTestSingleDlg* p = CTestSingleDlg::GetSingleDialogAndShowIt(Desktop());
    ASSERT_NE(nullptr, p);
    p->ShowWindow(SW_MAXIMIZE);
    p->ShowWindow(SW_HIDE);
    CTestSingleDlg::GetSingleDialogAndShowIt(Desktop());
    EXPECT_TRUE(p->IsZoomed());
    EXPECT_TRUE(p->IsWindowVisible());

    p->ShowWindow(SW_RESTORE);
    p->ShowWindow(SW_MINIMIZE);
    CTestSingleDlg::GetSingleDialogAndShowIt(Desktop());
    EXPECT_FALSE(p->IsIconic());
    EXPECT_FALSE(p->IsZoomed());
}

TEST_F(SingleDialog, ADestroyedWindowIsMadeAgainForTheSameObject)
{
    CTestSingleDlg* p = CTestSingleDlg::GetSingleDialog(Desktop());
    ASSERT_NE(nullptr, p);
    EXPECT_FALSE(p->IsWindowVisible()) << "made, not shown";
    p->DestroyWindow();
    EXPECT_EQ(nullptr, p->m_hWnd);
    EXPECT_EQ(p, CTestSingleDlg::GetSingleDialog(Desktop()));
    EXPECT_TRUE(p->GetSafeHwnd());
    EXPECT_EQ(1, CTestSingleDlg::s_nMade);
}

TEST_F(SingleDialog, DeletingTheObjectClearsThePointer)
{
    CTestSingleDlg* p = CTestSingleDlg::GetSingleDialog(Desktop());
    ASSERT_NE(nullptr, p);
    delete p;
    EXPECT_EQ(nullptr, CTestSingleDlg::s_tSingleDialog);
    CTestSingleDlg* pNew = CTestSingleDlg::GetSingleDialog(Desktop());
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ(pNew, CTestSingleDlg::s_tSingleDialog);
    EXPECT_EQ(2, CTestSingleDlg::s_nMade);
}
