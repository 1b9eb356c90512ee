// The client's dialog base on the screen: built-in looks before logon, the
// skin's after, caption buttons and the minimum tracking size.
#include "IM/MsgBox/MsgBoxIds.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Puts real dialogs derived from CSkinDialog on the screen and compares their button positions,
// margins, colours and pictures with fixed numbers, resource bitmaps and stored reference images.
// The fixture owns the manager, the logon and the dialog, and the order of its calls decides the
// look: Create alone gives the built-in one, LogOnWith before Create the skinned one, and
// LogOnWith after Create needs ReloadSkin. Sent messages act at once, while posted input and
// painting need the message pump.
class CTestDialog : public CSkinDialog {
public:
    explicit CTestDialog(int nButtons) : CSkinDialog(IDD_SYS_MSG, nullptr, nButtons)
    {
        // The manager may be absent, and then the dialog simply goes unlisted. The destructor
        // takes it off the list again, so the manager must outlive the dialog.
        if (CCommonDlgManager* p = CCommonDlgManager::GetSingleton())
            p->AddDialog(this);
    }
    ~CTestDialog() override
    {
        if (CCommonDlgManager* p = CCommonDlgManager::GetSingleton())
            p->RemoveDialog(this);
    }
    BOOL OnInitDialog() override
    {
        // The base sets itself up first; the caption text, the hidden buttons and the size below
        // are applied to the finished dialog.
        CSkinDialog::OnInitDialog();
        m_stcCaption.SetWindowText(L"Vorna 对话框");
        // The template's own buttons belong to the message box, not to the base.
        GetDlgItem(IDOK)->ShowWindow(SW_HIDE);
        GetDlgItem(IDCANCEL)->ShowWindow(SW_HIDE);
        // A fixed size keeps the screenshots comparable, and it is above the 400 x 300 minimum
        // checked in the last test.
        SetWindowPos(nullptr, 100, 100, 420, 320, SWP_NOZORDER);
        return TRUE;
    }
    // Counts the click and does not close, so that the window is still there for the checks.
    void OnCloseBtn() override { ++m_nCloseClicks; }

    int m_nCloseClicks = 0;
};

// A copy of a bitmap resource's pixels, to tell which picture a part shows.
CPixelBuffer Resource(HMODULE hModule, UINT nID)
{
    HBITMAP h = ::LoadBitmapW(hModule, MAKEINTRESOURCEW(nID));
    // The pixels are copied before the bitmap is deleted, so the result does not depend on the
    // handle.
    CPixelBuffer pixels = CPixelBuffer::FromBitmap(h);
    ::DeleteObject(h);
    return pixels;
}

bool SamePicture(const CPixelBuffer& a, HBITMAP h)
{
    // The test for emptiness makes a resource that failed to load count as a mismatch; otherwise
    // two empty pictures would compare equal.
    return a.Pixels() == CPixelBuffer::FromBitmap(h).Pixels() && !a.Empty();
}

class SkinDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        CCommonDlgManager::NewInstance();
    }
    void TearDown() override
    {
        // The dialog goes first: its destructor still asks the manager to remove it, and it should
        // not be on the screen after the logon has ended.
        m_dlg.reset();
        m_logon.reset();
        Singleton<CCommonDlgManager>::RemoveInstance();
    }
    void Create(int nButtons)
    {
        m_dlg = std::make_unique<CTestDialog>(nButtons);
        ASSERT_TRUE(m_dlg->Create(IDD_SYS_MSG, nullptr));
        m_dlg->ShowWindow(SW_SHOW);
        // Lets the messages of creation and showing run, so that layout and first painting are
        // done before a test measures anything.
        PumpPending(AfxPreTranslateMessage);
    }
    void LogOnWith(const std::wstring& folder) { m_logon = std::make_unique<CTestLogon>(folder); }
    // The fixture skin: some keys, BottomMargin missing.
    void WriteFixtureSkin()
    {
        const std::wstring common = m_skin.File(L"CommonDlgSkinPos.ini");
        // A negative X counts from the right edge of the client area: -40 puts the close button at
        // W - 40. BottomMargin is left out on purpose, for the check that a missing key reads as
        // 0.
        const wchar_t* const kKeys[][2] = {
            {L"Closebtn_X", L"-40"}, {L"Closebtn_Y", L"3"}, {L"Maxbtn_X", L"-70"}, {L"Maxbtn_Y", L"2"},
            {L"Minbtn_X", L"-100"},  {L"Minbtn_Y", L"4"},   {L"TopMargin", L"25"}, {L"LeftMargin", L"2"},
            {L"RightMargin", L"3"},
        };
        for (const auto& key : kKeys)
            WritePrivateProfileStringW(L"commom", key[0], key[1], common.c_str());
        const std::wstring colour = m_skin.File(L"color.ini");
        WritePrivateProfileStringW(L"TitleClr", L"TitleTextClrR", L"200", colour.c_str());
        WritePrivateProfileStringW(L"TitleClr", L"TitleTextClrG", L"10", colour.c_str());
        WritePrivateProfileStringW(L"TitleClr", L"TitleTextClrB", L"20", colour.c_str());
    }
    // Gives the child's corner in the dialog's client coordinates, the system in which the skin
    // states its positions.
    CPoint TopLeftOf(CWnd& child)
    {
        CRect rc;
        child.GetWindowRect(&rc);
        m_dlg->ScreenToClient(&rc);
        return rc.TopLeft();
    }
    // The expected X values are built from the measured width, because the window's 420 pixels may
    // include a frame.
    int ClientWidth()
    {
        CRect rc;
        m_dlg->GetClientRect(&rc);
        return rc.Width();
    }
    CPixelBuffer Shot()
    {
        // Repaints the dialog and its children at once, so the capture cannot show an older look.
        m_dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending(AfxPreTranslateMessage);
        return CaptureWindow(m_dlg->m_hWnd);
    }

    // Members are destroyed from the last to the first, so the skin folder outlasts the logon and
    // the dialog that use it.
    CTempDir m_skin;
    std::unique_ptr<CTestLogon> m_logon;
    std::unique_ptr<CTestDialog> m_dlg;
};
} // namespace

TEST_F(SkinDialog, BeforeLogonUsesTheBuiltInLooks)
{
    Create(CFreeUIDialog::ExitButton | CFreeUIDialog::MinimizeButton);
    const int W = ClientWidth();
    EXPECT_EQ(CPoint(W - 32, 0), TopLeftOf(m_dlg->m_btnClose));
    EXPECT_EQ(CPoint(W - 62, 0), TopLeftOf(m_dlg->m_btnMin));
    EXPECT_EQ(29, m_dlg->m_nTopMargin);
    EXPECT_EQ(33, m_dlg->m_nBottomMargin);
    EXPECT_EQ(1, m_dlg->m_nLeftMargin);
    EXPECT_EQ(1, m_dlg->m_nRightMargin);
    EXPECT_EQ(RGB(10, 52, 74), m_dlg->m_stcCaption.m_crText);
    // Without a logon the pictures come from hPanelset; the tests that log on expect them from
    // hVeneer, so the module shows which look is active.
    EXPECT_TRUE(SamePicture(Resource(g_AppResources.hPanelset, 137), *m_dlg->m_pPartPlain[CFreeUIDialog::PartTopLeft]));
    EXPECT_TRUE(SamePicture(Resource(g_AppResources.hPanelset, 172), m_dlg->m_btnClose.m_bmpStatePlain[0]));
    EXPECT_TRUE(MatchesReference(Shot(), L"SkinDialog_builtin"));
}

TEST_F(SkinDialog, AfterLogonReadsTheSkinAndMissingKeysAreZero)
{
    WriteFixtureSkin();
    Create(CFreeUIDialog::ExitButton | CFreeUIDialog::MinimizeButton | CFreeUIDialog::MaximizeButton);
    LogOnWith(m_skin.Path());
    // The dialog was created before the logon and still has the built-in look; only this call
    // makes it read the skin.
    m_dlg->ReloadSkin();
    const int W = ClientWidth();
    EXPECT_EQ(CPoint(W - 40, 3), TopLeftOf(m_dlg->m_btnClose));
    EXPECT_EQ(CPoint(W - 70, 2), TopLeftOf(m_dlg->m_btnMax));
    EXPECT_EQ(CPoint(W - 100, 4), TopLeftOf(m_dlg->m_btnMin));
    EXPECT_EQ(25, m_dlg->m_nTopMargin);
    // A key missing from the skin gives 0 and does not fall back to the built-in 33.
    EXPECT_EQ(0, m_dlg->m_nBottomMargin);
    EXPECT_EQ(2, m_dlg->m_nLeftMargin);
    EXPECT_EQ(3, m_dlg->m_nRightMargin);
    EXPECT_EQ(RGB(200, 10, 20), m_dlg->m_stcCaption.m_crText);
    EXPECT_TRUE(SamePicture(Resource(g_AppResources.hVeneer, 164), *m_dlg->m_pPartPlain[CFreeUIDialog::PartTopLeft]));
    // With more caption buttons than close, the close button has its wider look.
    EXPECT_TRUE(SamePicture(Resource(g_AppResources.hVeneer, 199), m_dlg->m_btnClose.m_bmpStatePlain[0]));
}

TEST_F(SkinDialog, LoneCloseButtonHasItsOwnSkinnedLook)
{
    LogOnWith(BuiltSkinFolder());
    Create(CFreeUIDialog::ExitButton);
    // A close button without neighbours uses picture 196, not the 199 it has beside other caption
    // buttons.
    EXPECT_TRUE(SamePicture(Resource(g_AppResources.hVeneer, 196), m_dlg->m_btnClose.m_bmpStatePlain[0]));
    EXPECT_EQ(CPoint(ClientWidth() - 29, 1), TopLeftOf(m_dlg->m_btnClose));
    EXPECT_TRUE(MatchesReference(Shot(), L"SkinDialog_defaultskin"));
}

TEST_F(SkinDialog, MaximiseOnlyWhenResizable)
{
    LogOnWith(BuiltSkinFolder());
    Create(CFreeUIDialog::ExitButton | CFreeUIDialog::MaximizeButton);
    m_dlg->m_bResizable = false;
    // The command carries only the button's id, as a click on the button would send it. Neither
    // this nor the double click may maximise while m_bResizable is false.
    m_dlg->SendMessage(WM_COMMAND, CSkinDialog::IDC_MAX_BUTTON, 0);
    m_dlg->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(200, 150));
    EXPECT_FALSE(m_dlg->IsZoomed());

    m_dlg->m_bResizable = true;
    // The point is near the middle of the dialog, so a double click there works too and not just
    // one on the caption.
    m_dlg->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(200, 150));
    EXPECT_TRUE(m_dlg->IsZoomed());
    // The button's picture follows the state: 205 while maximised, 202 once restored.
    EXPECT_TRUE(SamePicture(Resource(g_AppResources.hVeneer, 205), m_dlg->m_btnMax.m_bmpStatePlain[0]));
    m_dlg->SendMessage(WM_COMMAND, CSkinDialog::IDC_MAX_BUTTON, 0);
    EXPECT_FALSE(m_dlg->IsZoomed());
    EXPECT_TRUE(SamePicture(Resource(g_AppResources.hVeneer, 202), m_dlg->m_btnMax.m_bmpStatePlain[0]));
}

TEST_F(SkinDialog, CaptionButtonsAndTrackingSize)
{
    Create(CFreeUIDialog::ExitButton | CFreeUIDialog::MinimizeButton);
    CRect rc;
    m_dlg->m_btnClose.GetClientRect(&rc);
    const LPARAM centre = MAKELPARAM(rc.Width() / 2, rc.Height() / 2);
    // Press and release are posted to the button itself, in its own coordinates, so its real mouse
    // handling runs.
    m_dlg->m_btnClose.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre);
    m_dlg->m_btnClose.PostMessage(WM_LBUTTONUP, 0, centre);
    // Posted input is handled only while messages are pumped, so the test pumps until the click is
    // counted or the time is up.
    EXPECT_TRUE(PumpUntil([&] { return m_dlg->m_nCloseClicks == 1; }, kPumpWaitMs, AfxPreTranslateMessage));

    m_dlg->SendMessage(WM_COMMAND, CSkinDialog::IDC_MIN_BUTTON, 0);
    EXPECT_TRUE(m_dlg->IsIconic());

    MINMAXINFO info = {};
    m_dlg->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(400, info.ptMinTrackSize.x);
    EXPECT_EQ(300, info.ptMinTrackSize.y);
    // The limit is read anew with each WM_GETMINMAXINFO, so a changed field counts from the next
    // message on, without creating the dialog again.
    m_dlg->m_nMinTrackWidth = 250;
    m_dlg->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(250, info.ptMinTrackSize.x);
}
