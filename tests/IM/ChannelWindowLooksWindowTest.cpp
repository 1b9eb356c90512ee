// The channel window as the default skin lays it out: the status row once
// the voice link is up keeps its labels clear of the send button at every
// width, the title shows the caption's picture under it and takes the
// channel's line as soon as the base data are in, the mode bar leaves no
// unpainted corner, and a scheme change reaches every part of the left
// pane.
#include "IM/ChatBase/ChatIds.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceAccess.h"
#include "IM/VoiceChannel/Panes/LatestSpeakerList.h"
#include "IM/VoiceChannel/Window/VoiceChannelIds.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/FakeSoundSystem.h"
#include "Voice/ScriptedVoiceEngine.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceDeviceMgr.h"
#include "Voice/VoiceManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <memory>

namespace {

class ChannelWindowLooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        wcsncpy(Singleton<CSkinParameter>::NewInstance()->m_szCurSkinPath, BuiltSkinFolder().c_str(), 260);
        Singleton<CHeadImageManager>::NewInstance();
        CUserParameter* pUser = CUserParameter::NewInstance();
        pUser->m_nVoiceChannelPosX = 820;
        pUser->m_nVoiceChannelPosY = 650;
        CMainCharacter::NewInstance()->m_id = 10001;
        m_pModel = CMainVoiceChannel::NewInstance();
        m_pModel->m_hall.qwChannelID = 88001;
        strcpy(m_pModel->m_hall.szName, "\xD1\xDD\xCA\xBE");  // 演示
        m_pModel->m_byNetLine = 2;
        m_pVoice.reset(new CVoiceManager(m_devices, m_engines));
        m_pVoice->EnsureEngine();
        ASSERT_NE(nullptr, m_engines.m_pLast);
        m_pDlg = ShowReadyChannelWindow();
        ASSERT_TRUE(m_pDlg);
    }
    void TearDown() override
    {
        if (CVoiceChannelChatMainWnd* pDlg = CVoiceChannelChatMainWnd::Existing())
            pDlg->DestroyWindow();
        m_pVoice.reset();
        CMainVoiceChannel::RemoveInstance();
        CMainCharacter::RemoveInstance();
        CUserParameter::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
        Singleton<CSkinParameter>::RemoveInstance();
    }
    // The link comes up: the labels leave the connecting text.
    void LinkUp()
    {
        m_engines.m_pLast->m_nLinkDelay = 100;
        m_pDlg->SendMessage(WM_TIMER, CVoiceChannelChatMainWnd::TIMER_NET_ICON, 0);
    }
    CPixelBuffer Shot()
    {
        // Nothing of the window is hot under the pointer.
        ::SetCursorPos(0, 0);
        m_pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        CSettledCapture capture;
        EXPECT_TRUE(PumpUntil([&] { return capture.Take(m_pDlg->m_hWnd); }));
        return capture.Shot();
    }
    CRect ChildRect(CWnd& parent, UINT nID)
    {
        CRect rc;
        parent.GetDlgItem(nID)->GetWindowRect(&rc);
        m_pDlg->ScreenToClient(&rc);
        return rc;
    }
    CRect Rect(UINT nID) { return ChildRect(*m_pDlg, nID); }
    // Where the client area starts in the window's picture.
    CPoint ClientOrigin()
    {
        CRect rcWindow;
        m_pDlg->GetWindowRect(&rcWindow);
        CPoint pt(0, 0);
        m_pDlg->ClientToScreen(&pt);
        return pt - rcWindow.TopLeft();
    }
    std::wstring Title()
    {
        CString text;
        m_pDlg->GetDlgItem(IDC_CHANNEL_TITLE)->GetWindowText(text);
        return static_cast<LPCWSTR>(text);
    }

    CMainVoiceChannel* m_pModel = nullptr;
    CFakeSoundSystem m_system;
    CVoiceDeviceMgr m_devices{m_system};
    CScriptedEngineFactory m_engines;
    std::unique_ptr<CVoiceManager> m_pVoice;
    CVoiceChannelChatMainWnd* m_pDlg = nullptr;
};

// The part of a window's picture in the rectangle.
CPixelBuffer Crop(const CPixelBuffer& picture, const CRect& rc)
{
    CPixelBuffer part(rc.Width(), rc.Height());
    for (int y = 0; y < rc.Height(); ++y)
        for (int x = 0; x < rc.Width(); ++x)
            part.At(x, y) = picture.At(rc.left + x, rc.top + y);
    return part;
}

} // namespace

// The labels stand between the sound controls and the send button, also
// with the longest popularity text and at a width beyond the least.
TEST_F(ChannelWindowLooks, TheStatusRowLabelsStayClearOfTheSendButton)
{
    const struct {
        int nWidth;
        uint32_t dwRank;
    } kCases[] = {{820, CMainVoiceChannel::kDefaultPopularityRank}, {820, 100}, {1000, CMainVoiceChannel::kDefaultPopularityRank}};
    LinkUp();
    for (const auto& c : kCases) {
        m_pModel->m_dwPopularityRank = c.dwRank;
        m_pDlg->SetWindowPos(nullptr, 0, 0, c.nWidth, 650, SWP_NOMOVE | SWP_NOZORDER);
        m_pDlg->StatusRow().UpdateLivelyOrder();
        const CRect send = Rect(IDC_CHANNEL_SEND);
        const CRect popularity = Rect(CChannelStatusRow::IDC_POPULARITY);
        const CRect score = Rect(CChannelStatusRow::IDC_SCORE);
        const CRect icon = Rect(CChannelStatusRow::IDC_NET_ICON);
        const CRect settings = Rect(CChannelStatusRow::IDC_VOICE_SETTINGS);
        EXPECT_LE(popularity.right, send.left) << c.nWidth << " " << c.dwRank;
        EXPECT_LE(score.right, popularity.left) << c.nWidth;
        EXPECT_LE(icon.right, score.left) << c.nWidth;
        EXPECT_GE(icon.left, settings.right) << c.nWidth << ": the sound controls keep their row";
        EXPECT_EQ(send.top + 5, popularity.top) << "the labels on the send button's line";
    }
}

// The send button and its arrow lie whole inside the window and below the
// right pane with its input box, at any size and maximised.
TEST_F(ChannelWindowLooks, TheSendButtonLiesInsideTheWindowBelowTheInput)
{
    LinkUp();
    for (int nStep = 0; nStep < 3; ++nStep) {
        if (nStep < 2)
            m_pDlg->SetWindowPos(nullptr, 0, 0, nStep ? 1000 : 820, nStep ? 800 : 650, SWP_NOMOVE | SWP_NOZORDER);
        else
            m_pDlg->ShowWindow(SW_MAXIMIZE);
        PumpFor(300);
        CRect rcClient;
        m_pDlg->GetClientRect(&rcClient);
        CRect rcPane;
        m_pDlg->RightPane().GetWindowRect(&rcPane);
        m_pDlg->ScreenToClient(&rcPane);
        for (UINT nID : {static_cast<UINT>(IDC_CHANNEL_SEND), static_cast<UINT>(IDC_CHAT_SEND_KEY)}) {
            const CRect button = Rect(nID);
            EXPECT_TRUE(m_pDlg->GetDlgItem(nID)->IsWindowVisible()) << nID;
            EXPECT_GE(button.top, rcPane.bottom) << nStep << ": " << nID << " below the input";
            EXPECT_LE(button.bottom, rcClient.bottom) << nStep << ": " << nID;
            EXPECT_LE(button.right, rcClient.right) << nStep << ": " << nID;
        }
    }
    m_pDlg->ShowWindow(SW_RESTORE);
}

TEST_F(ChannelWindowLooks, TheStatusRowOnceTheLinkIsUp)
{
    LinkUp();
    Shot();
    // Laid out again after the messages ran: each control keeps its own place.
    m_pDlg->StatusRow().UpdateLivelyOrder();
    EXPECT_EQ(274, Rect(CChannelStatusRow::IDC_SPEAKER_SLIDER).left);
    EXPECT_EQ(363, Rect(CChannelStatusRow::IDC_MIC_SLIDER).left);
    const CPixelBuffer shot = Shot();
    const CRect send = Rect(IDC_CHANNEL_SEND);
    CRect row(CPoint(250, send.top - 12), CSize(send.right + 20 - 250, send.Height() + 24));
    row.OffsetRect(ClientOrigin());
    EXPECT_TRUE(MatchesReference(Crop(shot, row), L"ChannelWindowStatusRow", {8, 40}));
}

// In karaoke mode the box and its two buttons take the row's middle: the
// icon and the labels stand after them, shortened where the window is
// narrow, and never over them or the send button.
TEST_F(ChannelWindowLooks, TheStatusRowMakesRoomForTheKaraokeControls)
{
    m_pModel->m_hall.byVoiceFlag = 1;
    m_pModel->m_hall.byVoiceMode = 1;
    LinkUp();
    m_pDlg->UpdateChatDlgKaraOK();
    const auto shown = [&](UINT nID) { return (m_pDlg->GetDlgItem(nID)->GetStyle() & WS_VISIBLE) != 0; };
    ASSERT_TRUE(shown(CChannelStatusRow::IDC_RECORD));
    for (const int nWidth : {820, 900, 1100}) {
        m_pDlg->SetWindowPos(nullptr, 0, 0, nWidth, 650, SWP_NOMOVE | SWP_NOZORDER);
        const CRect record = Rect(CChannelStatusRow::IDC_RECORD);
        const CRect icon = Rect(CChannelStatusRow::IDC_NET_ICON);
        const CRect score = Rect(CChannelStatusRow::IDC_SCORE);
        const CRect popularity = Rect(CChannelStatusRow::IDC_POPULARITY);
        const CRect send = Rect(IDC_CHANNEL_SEND);
        EXPECT_GT(icon.left, record.right) << nWidth;
        EXPECT_LE(icon.right, score.left) << nWidth;
        EXPECT_TRUE(shown(CChannelStatusRow::IDC_SCORE)) << nWidth << ": the score keeps its label";
        const CRect& last = shown(CChannelStatusRow::IDC_POPULARITY) ? popularity : score;
        EXPECT_LE(last.right, send.left) << nWidth;
        if (shown(CChannelStatusRow::IDC_POPULARITY))
            EXPECT_LE(score.right, popularity.left) << nWidth;
    }
    EXPECT_TRUE(shown(CChannelStatusRow::IDC_POPULARITY)) << "a wide window shows the popularity whole";
    EXPECT_EQ(Rect(CChannelStatusRow::IDC_POPULARITY).Width(), [&] {
        m_pDlg->SetWindowPos(nullptr, 0, 0, 1400, 650, SWP_NOMOVE | SWP_NOZORDER);
        return Rect(CChannelStatusRow::IDC_POPULARITY).Width();
    }());

    m_pDlg->SetWindowPos(nullptr, 0, 0, 820, 650, SWP_NOMOVE | SWP_NOZORDER);
    const CPixelBuffer shot = Shot();
    const CRect send = Rect(IDC_CHANNEL_SEND);
    CRect row(CPoint(250, send.top - 12), CSize(send.right + 20 - 250, send.Height() + 24));
    row.OffsetRect(ClientOrigin());
    EXPECT_TRUE(MatchesReference(Crop(shot, row), L"ChannelWindowStatusRowKaraoke", {8, 40}));
}

// The title takes the caption's picture under it; a box of one colour
// taken from its middle would differ from the caption at its edges.
TEST_F(ChannelWindowLooks, TheTitleStandsOnTheCaption)
{
    const CPixelBuffer shot = Shot();
    const CRect title = Rect(IDC_CHANNEL_TITLE);
    const CPoint origin = ClientOrigin();
    CRect caption(0, 0, title.right + 40, title.bottom + 6);
    caption.OffsetRect(origin);
    EXPECT_TRUE(MatchesReference(Crop(shot, caption), L"ChannelWindowTitle", {8, 40}));
    const CPixelBuffer frame = CPixelBuffer::FromBitmap(static_cast<HBITMAP>(m_pDlg->m_bmpFrame.GetSafeHandle()));
    ASSERT_FALSE(frame.Empty());
    for (const CPoint& pt : {CPoint(title.left, title.top), CPoint(title.left, title.bottom - 1), CPoint(title.right - 1, title.top)})
        EXPECT_EQ(frame.Pixel(pt.x, pt.y), shot.Pixel(origin.x + pt.x, origin.y + pt.y)) << pt.x << "," << pt.y << ": the frame's own pixel";
}

// A channel entered by its id: the window opens before its base data and
// names the line as soon as they are in.
TEST_F(ChannelWindowLooks, TheTitleTakesTheLineWithTheBaseData)
{
    m_pModel->m_hall.qwChannelID = 88002;
    m_pModel->m_hall.szName[0] = 0;
    m_pModel->m_byNetLine = CMainVoiceChannel::kDefaultNetLine;
    m_pDlg->SetRoomName();
    EXPECT_EQ(L"[88002]", Title());
    strcpy(m_pModel->m_hall.szName, "Vorna");
    m_pModel->m_byNetLine = 0;
    CAppCommandParser_VoiceAccess parser;
    parser.Parse(VOICEACCESSEVT_ENTER_DONE, 0, 0);
    EXPECT_EQ(L"[88002]Vorna-(电信)", Title());
}

// A new name of the channel reaches the title and the member tree's hall,
// which is drawn again for it.
TEST_F(ChannelWindowLooks, ARenamedChannelRedrawsTheHallOfTheMemberTree)
{
    CChannelMemberTree& tree = m_pDlg->MemberTree();
    tree.InitMemberListTree(true);
    ASSERT_NE(nullptr, tree.FindChannelItem(0));
    Shot();
    strcpy(m_pModel->m_hall.szName, "Renamed");
    m_pDlg->UpdataChannelInfor(0);
    EXPECT_EQ(L"[88001]Renamed-(双线)", Title());
    EXPECT_EQ(0, wcsncmp(tree.FindChannelItem(0)->m_strText, L"Renamed", 7)) << static_cast<LPCWSTR>(tree.FindChannelItem(0)->m_strText);
    EXPECT_TRUE(::GetUpdateRect(tree.GetSafeHwnd(), nullptr, FALSE)) << "the hall's new text is painted";
}

// The compact view: the title, the tool bar (all five buttons) and the
// exit, menu and view buttons each keep a place of their own inside the
// narrow window; a real click on its view button brings the classic view
// back, and so does the tool bar's own.
TEST_F(ChannelWindowLooks, TheCompactViewFitsItsButtonsAndItsViewButtonReturnsToClassic)
{
    LinkUp();
    const CRect rcClassic = [&] { CRect rc; m_pDlg->GetWindowRect(&rc); return rc; }();
    m_pDlg->SwitchView(true);
    ASSERT_TRUE(m_pDlg->IsCompactView());
    CRect rcClient;
    m_pDlg->GetClientRect(&rcClient);
    CChannelToolBar& bar = m_pDlg->ToolBar();
    const CRect toolBar = Rect(CChannelToolBar::IDC_TOOLBAR);
    EXPECT_LE(bar.ButtonsRight(), toolBar.Width()) << "every tool button shows";
    EXPECT_GE(toolBar.left, 0);
    EXPECT_LE(toolBar.right, rcClient.right);
    const CRect title = Rect(IDC_CHANNEL_TITLE);
    EXPECT_TRUE(m_pDlg->GetDlgItem(IDC_CHANNEL_TITLE)->IsWindowVisible());
    CRect rcMin;
    m_pDlg->m_btnMin.GetWindowRect(&rcMin);
    m_pDlg->ScreenToClient(&rcMin);
    EXPECT_LE(title.right, rcMin.left) << "the caption buttons leave the title whole";
    for (UINT nID : {static_cast<UINT>(IDC_CHANNEL_EXIT), static_cast<UINT>(IDC_CHANNEL_MENU), static_cast<UINT>(IDC_CHANNEL_VIEW)}) {
        const CRect button = Rect(nID);
        EXPECT_TRUE(m_pDlg->GetDlgItem(nID)->IsWindowVisible()) << nID;
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(&button, &toolBar)) << nID << " lies clear of the tool bar";
        EXPECT_FALSE(overlap.IntersectRect(&button, &title)) << nID << " lies clear of the title";
        EXPECT_LE(button.right, rcClient.right) << nID;
    }

    m_pDlg->SetForegroundWindow();
    CRect rcView;
    m_pDlg->GetDlgItem(IDC_CHANNEL_VIEW)->GetWindowRect(&rcView);
    MouseClicksAt(rcView.CenterPoint(), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return !m_pDlg->IsCompactView(); })) << "the view button";
    CRect rcBack;
    m_pDlg->GetWindowRect(&rcBack);
    EXPECT_EQ(rcClassic.Size(), rcBack.Size());
    EXPECT_FALSE(m_pDlg->GetDlgItem(IDC_CHANNEL_VIEW)->IsWindowVisible());

    m_pDlg->SwitchView(true);
    m_pDlg->SendMessage(WM_COMMAND, CChannelToolBar::ID_VIEW, 0);
    EXPECT_FALSE(m_pDlg->IsCompactView()) << "the tool bar's view button";
}

TEST_F(ChannelWindowLooks, TheModeBarIsPaintedToItsCorner)
{
    CChannelManagerModeBar& bar = m_pDlg->LeftPane().m_modeBar;
    ::SetCursorPos(0, 0);
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CSettledCapture capture;
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(bar.m_hWnd); }));
    const CPixelBuffer& shot = capture.Shot();
    ASSERT_FALSE(shot.Empty());
    const RECT corner = {shot.Width() - 12, 0, shot.Width(), shot.Height()};
    EXPECT_EQ(0, shot.CountColour(corner, RGB(0, 0, 0))) << "no black left under the right cap";
    EXPECT_EQ(0, shot.CountColour(corner, RGB(255, 255, 255))) << "the right end is the bar's band, not the search box's field";
}

// The palette hands the window the scheme and then its children: the left
// pane passes it to its bars, tree and lists and to both upper panes (the
// manager list keeps its plain colours).
TEST_F(ChannelWindowLooks, TheColourSchemeReachesEveryPartOfTheLeftPane)
{
    CFreeUIDialog& dlg = *m_pDlg;
    dlg.SetShiftRGB(12, -8, 30);
    dlg.SetChildrenShiftRGB(12, -8, 30);
    CVoiceChannelChatLeftDlg& left = m_pDlg->LeftPane();
    CChannelMicListDlg* pMic = m_pDlg->MicPane();
    ASSERT_NE(nullptr, pMic);
    CWnd* pSpeakersWnd = CWnd::FromHandlePermanent(::GetDlgItem(left.m_hWnd, CLatestSpeakerList::IDC_LATEST_SPEAKERS));
    auto* pSpeakers = dynamic_cast<CLatestSpeakerList*>(pSpeakersWnd);
    ASSERT_NE(nullptr, pSpeakers);
    ExpectShiftReached({{"mode bar", left.m_modeBar.m_colorizeParam},
                        {"find bar", left.m_findBar.m_colorizeParam},
                        {"find button", left.m_findBar.m_btnFind.m_colorizeParam},
                        {"member tree", left.m_tree.m_colorizeParam},
                        {"recent speakers", pSpeakers->m_colorizeParam},
                        {"microphone queue", pMic->List().m_colorizeParam},
                        {"grab button", pMic->GrabButton().m_colorizeParam}},
                       12, -8, 30);
}
