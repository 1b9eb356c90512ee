// The font bar over a real input box (the stored chat font, the height
// limit, the toggles, a face the system lacks, heights whatever the
// screen resolution) and the close-chat notice with its check box, under
// a virtual display; the bar as it looks with its skin.
#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/CloseChatNotifyDlg.h"
#include "IM/ChatBase/FontBarDlg.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/ChatBase/WYIMSendRichEdit.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Logon/MainCharacter.h"

#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Tells the notice's driving timer apart from other timers that reach the same window.
const UINT_PTR kActTimer = 77;

// SetUp builds the input box but not the bar: a test first stores the font it wants and then calls
// OpenBar, which applies the stored values to the box.
class FontBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        m_pSetting = CUserParameter::NewInstance();
        m_pSetting->SetChatFontFace(L"宋体");
        m_parent.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, CRect(40, 40, 500, 260), nullptr, 0);
        ASSERT_TRUE(m_edit.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 70, 460, 220), &m_parent, 1001));
        m_edit.Init(m_parent.m_hWnd);
        PumpPending();
    }
    // The bar goes first, since it was given a pointer to the input box and is a child of the
    // parent window. The stored settings are removed once no window is left to use them.
    void TearDown() override
    {
        m_bar.reset();
        m_edit.DestroyWindow();
        m_parent.DestroyWindow();
        CUserParameter::RemoveInstance();
    }
    void OpenBar()
    {
        m_bar = std::make_unique<CFontBarDlg>(&m_edit);
        ASSERT_TRUE(m_bar->Create(IDD_FONT_BAR, &m_parent));
        m_bar->ApplyFontSetting();
        PumpPending();
    }
    // The font height the next message's header carries.
    LONG HeaderHeight()
    {
        // Replaces everything in the box with one letter, so that the header is written for text
        // in the current font. Whatever the box held before is lost.
        m_edit.SetSel(0, -1);
        m_edit.ReplaceSel(L"x");
        std::wstring text;
        m_edit.GetEncodeUBB(text, 0, -1);
        return ReadChatTextHeader(text).yHeight;
    }
    // Only the three toggle bits are kept. Other effects, such as the automatic text colour, share
    // the same field and would spoil an exact comparison.
    DWORD EditEffects()
    {
        CHARFORMATW cf = {};
        cf.cbSize = sizeof(cf);
        m_edit.GetDefaultCharFormat(cf);
        return cf.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE);
    }
    // The message is sent and not posted, so the click has been handled by the time this returns
    // and the test can compare at once.
    void Command(UINT nID) { m_bar->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }

    CUserParameter* m_pSetting = nullptr;
    CWnd m_parent;
    CWYIMSendRichEdit m_edit;
    std::unique_ptr<CFontBarDlg> m_bar;
};

TEST_F(FontBar, StoredHeightAboveTwentyPointsStartsAtTen)
{
    // 22 points are 440 in the stored unit, a twentieth of a point. That is above the bar's 20
    // points, so 200, which is 10 points, replaces it both in the settings and in the header.
    m_pSetting->m_nChatFontHeight = 22 * 20;
    OpenBar();
    EXPECT_EQ(200, m_pSetting->m_nChatFontHeight);
    EXPECT_EQ(200, HeaderHeight());
    // One entry for each whole size from 8 to 20 points, 20 - 8 + 1 = 13.
    EXPECT_EQ(13, m_bar->m_cboSize.GetCount());
    CString first, last;
    m_bar->m_cboSize.GetLBText(0, first);
    m_bar->m_cboSize.GetLBText(12, last);
    EXPECT_EQ(CString(L"8"), first);
    EXPECT_EQ(CString(L"20"), last);
    EXPECT_EQ(-1, m_bar->m_cboSize.GetCurSel()) << "the list was filled from the stored 22 points";
}

// Peers drop flock messages whose height leaves 165..405: heights are
// points x 20 within that range at every resolution, which the bar never
// asks; a resolution-bound conversion gave 156 at 120 dpi.
TEST_F(FontBar, HeightsArePointsTimesTwentyAtEveryResolution)
{
    m_pSetting->m_nChatFontHeight = 165;
    OpenBar();
    EXPECT_EQ(0, m_bar->m_cboSize.GetCurSel());
    struct Case {
        int nDpi;
        int nPoints;
        LONG nHeader;
    };
    // 8 points would be 160, below the lower limit, so it is stored as 165; from 9 points on the
    // plain product holds, as in 9 x 20 = 180. The resolution serves only the comparison figure in
    // the failure text: 8 points at 120 dpi round to 13 pixels, and 13 x 1440 / 120 = 156.
    const Case kCases[] = {{96, 8, 165}, {120, 8, 165}, {144, 8, 165}, {96, 9, 180}, {120, 10, 200}, {144, 20, 400}};
    for (const Case& c : kCases) {
        // What a resolution-bound conversion would have written.
        const int nBound = ::MulDiv(c.nPoints, c.nDpi, 72) * 1440 / c.nDpi;
        // The list starts at kMinPoints, so 10 points are entry 2. Selecting by code sends no
        // change notice, which is why the next line sends it by hand.
        m_bar->m_cboSize.SetCurSel(c.nPoints - CFontBarDlg::kMinPoints);
        m_bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FONT_SIZE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(m_bar->m_cboSize.m_hWnd));
        EXPECT_EQ(c.nHeader, HeaderHeight()) << c.nDpi << " dpi, bound would be " << nBound;
        EXPECT_EQ(c.nHeader, m_pSetting->m_nChatFontHeight);
        EXPECT_TRUE(c.nHeader >= CUserParameter::kMinFontHeight && c.nHeader <= CUserParameter::kMaxFontHeight);
    }
}

TEST_F(FontBar, TogglesFlipTheirOwnBitAndAreStored)
{
    // Starting with italic on shows that the other buttons leave a bit alone that was set before
    // the bar opened.
    m_pSetting->m_dwChatFontEffects = CFE_ITALIC;
    OpenBar();
    EXPECT_TRUE(m_bar->m_bItalic);
    EXPECT_FALSE(m_bar->m_bBold);
    EXPECT_EQ(static_cast<DWORD>(CFE_ITALIC), EditEffects());
    Command(IDC_FONT_BOLD);
    EXPECT_EQ(static_cast<DWORD>(CFE_ITALIC | CFE_BOLD), EditEffects());
    EXPECT_EQ(static_cast<DWORD>(CFE_ITALIC | CFE_BOLD), m_pSetting->m_dwChatFontEffects);
    // From italic and bold, underline adds its bit and the second click on bold takes only bold
    // away, which leaves italic and underline.
    Command(IDC_FONT_UNDERLINE);
    Command(IDC_FONT_BOLD);
    EXPECT_EQ(static_cast<DWORD>(CFE_ITALIC | CFE_UNDERLINE), EditEffects());
    EXPECT_EQ(static_cast<DWORD>(CFE_ITALIC | CFE_UNDERLINE), m_pSetting->m_dwChatFontEffects);
    EXPECT_FALSE(m_bar->m_bBold);
    EXPECT_TRUE(m_bar->m_bUnderline);
}

TEST_F(FontBar, MissingFaceLeavesTheListUnselectedButReachesTheEdit)
{
    m_pSetting->SetChatFontFace(L"没有这种字体");
    OpenBar();
    // The face list is filled some time after the bar opens. An empty list has no selection
    // either, so the check below means something only once the list is full.
    ASSERT_TRUE(PumpUntil([&] { return m_bar->m_cboFace.m_bFilled != FALSE; }));
    EXPECT_EQ(-1, m_bar->m_cboFace.GetCurSel());
    std::wstring text;
    // Nothing was typed, yet the header carries the stored face: the box takes the name as it is,
    // whether or not the list knows it.
    m_edit.GetEncodeUBB(text, 0, -1);
    EXPECT_EQ(std::wstring(L"没有这种字体"), ReadChatTextHeader(text).szFaceName);
}

// The skin's pictures give the buttons their sizes and a toggle that is on
// its plate: bold on, italic and underline off, the colour button.
TEST_F(FontBar, BarOnTheScreen)
{
    m_pSetting->m_dwChatFontEffects = CFE_BOLD;
    m_pSetting->m_nChatFontHeight = 180;
    OpenBar();
    // The skin is loaded before the buttons are updated, so that bold, already on from the stored
    // effects, is drawn with its plate.
    m_bar->LoadSkin(g_AppResources.hVeneer);
    m_bar->UpdateButtons();
    m_bar->MoveWindow(0, 0, 460, 28);
    m_bar->ShowWindow(SW_SHOW);
    for (CFreeUIButton* pButton : {&m_bar->m_btnBold, &m_bar->m_btnItalic, &m_bar->m_btnUnderline}) {
        CRect rc;
        pButton->GetClientRect(&rc);
        EXPECT_EQ(CSize(27, 20), rc.Size()) << pButton->GetDlgCtrlID();
    }
    // The picture waits for the face list as well, or it could be taken before the box shows its
    // face.
    ASSERT_TRUE(PumpUntil([&] { return m_bar->m_cboFace.m_bFilled != FALSE; }));
    CSettledCapture capture;
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(m_bar->m_hWnd); }));
    EXPECT_TRUE(MatchesReference(capture.Shot(), L"FontBar_bold", {8, 40}));
}

// The notice, driven from inside its modal loop.
class CDrivenNotice : public CCloseChatNotifyDlg {
public:
    CDrivenNotice(std::function<void(CCloseChatNotifyDlg&)> act) : CCloseChatNotifyDlg(nullptr), m_act(std::move(act)) {}
    BOOL OnInitDialog() override
    {
        // The base class runs first, so the controls are there before the timer can lead to any
        // action on them.
        CCloseChatNotifyDlg::OnInitDialog();
        ::SetTimer(m_hWnd, kActTimer, 10, nullptr);
        return TRUE;
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // Every other message, including other timers, goes on to the dialog, which behaves as
        // usual while it is driven.
        if (message != WM_TIMER || wParam != kActTimer)
            return CCloseChatNotifyDlg::OnWndMsg(message, wParam, lParam, pResult);
        // Each tick tries the capture again, and until it has settled the timer simply keeps
        // running. The picture is therefore taken before the action and shows the notice
        // untouched.
        const bool bGoOn = m_capture.Settle(m_hWnd);
        m_shot = m_capture.Shot();
        if (!bGoOn)
            return TRUE;
        ::KillTimer(m_hWnd, kActTimer);
        // The timer is already stopped here, so the action runs once even if it pumps messages
        // itself.
        m_act(*this);
        // Ends the modal loop if the action did not. A command the action posted stands earlier in
        // the queue, so its OK still decides the result.
        if (m_hWnd)
            PostMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    std::function<void(CCloseChatNotifyDlg&)> m_act;
    CSettledCapture m_capture;
    CPixelBuffer m_shot;
};

TEST(CloseChatNotice, NoAskIsStoredOnlyWithOk)
{
    LoadAppResources();
    CCommonDlgManager::NewInstance();
    CTestLogon logon(BuiltSkinFolder());
    CMainCharacter* pSelf = CMainCharacter::NewInstance();
    // A reference into the main character, so it reads what the dialog stores there and is valid
    // only until RemoveInstance below.
    stSysBaseSetInfoExtra& settings = pSelf->m_sysSet.baseSetExtra;
    settings.byNoAskOnChatClose = 0;

    CDrivenNotice cancelled([](CCloseChatNotifyDlg& d) {
        // The click is sent and the cancel posted, so the box is ticked before the dialog closes.
        // The setting must still read 0 afterwards, because a tick counts only with OK.
        d.m_chkNoAsk.SendMessage(BM_CLICK);
        d.PostMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    EXPECT_EQ(0, settings.byNoAskOnChatClose);
    EXPECT_FALSE(CCloseChatNotifyDlg::IsSuppressed());
    EXPECT_EQ(322, cancelled.m_shot.Width());
    EXPECT_EQ(151, cancelled.m_shot.Height());
    EXPECT_TRUE(MatchesReference(cancelled.m_shot, L"CloseChatNotify", {8, 40}));

    // The same tick, now closed with OK: the setting becomes 1 and the notice reports itself as
    // suppressed.
    CDrivenNotice accepted([](CCloseChatNotifyDlg& d) {
        d.m_chkNoAsk.SendMessage(BM_CLICK);
        d.PostMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, accepted.DoModal());
    EXPECT_EQ(1, settings.byNoAskOnChatClose);
    EXPECT_TRUE(CCloseChatNotifyDlg::IsSuppressed());

    CMainCharacter::RemoveInstance();
    CCommonDlgManager::RemoveInstance();
}

} // namespace
