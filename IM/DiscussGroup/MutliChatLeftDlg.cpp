/*
 * Extends the base chat pane's middle tool bar with picture, capture and records buttons and
 * handles their commands. Picture and capture go straight to base class methods. A records click
 * only starts a timer; when it fires, OnTimer flips the button and calls m_toggleRecords, which
 * the owner sets. Tool tips and the capture drop-down are answered in OnNotify.
 */
#include "IM/DiscussGroup/MutliChatLeftDlg.h"

#include "IM/ChatBase/ChatIds.h"
#include "IM/DiscussGroup/DiscussGroupIds.h"
#include "IM/Skin/AppResources.h"

#include <iterator>

namespace {
const int kSeparatorWidth = 15;
// Indexes into the tool bar's image list. They count on the base class having put two images there
// first, at 0 and 1, before CreateMidToolBar appends its three.
const int kImagePicture = 2;
const int kImageCapture = 3;
const int kImageRecords = 4;

const stChatToolTip kToolTips[] = {
    {ID_CHAT_FONT, L"设置字体"},
    {ID_CHAT_FACE, L"发送表情"},
    {ID_DISGRP_RECORDS, L"查看聊天记录"},
    {ID_DISGRP_PICTURE, L"发送图片"},
};
} // namespace

BEGIN_MESSAGE_MAP(CMutliChatLeftDlg, CChatLeftBaseDlg)
    ON_WM_TIMER()
    ON_COMMAND(ID_DISGRP_PICTURE, OnPicture)
    ON_COMMAND(ID_DISGRP_CAPTURE, OnCapture)
    ON_COMMAND(ID_DISGRP_RECORDS, OnRecords)
END_MESSAGE_MAP()

CMutliChatLeftDlg::CMutliChatLeftDlg() : CChatLeftBaseDlg(IDD, nullptr) {}

CMutliChatLeftDlg::~CMutliChatLeftDlg() = default;

void CMutliChatLeftDlg::CreateMidToolBar()
{
    // The base class comes first: its images and buttons have to precede the ones added here.
    CChatLeftBaseDlg::CreateMidToolBar();
    for (UINT nIcon : {539u, 463u, 454u})
        m_midToolBarImages.Add(::LoadIconW(g_AppResources.hPixbank, MAKEINTRESOURCEW(nIcon)));
    const BYTE kAuto = BTNS_AUTOSIZE;
    TBBUTTON buttons[] = {
        {kSeparatorWidth, ID_DISGRP_SEPARATOR, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
        {kImagePicture, ID_DISGRP_PICTURE, TBSTATE_ENABLED, kAuto, {}, 0, 0},
        {kImageCapture, ID_DISGRP_CAPTURE, TBSTATE_ENABLED, static_cast<BYTE>(kAuto | BTNS_DROPDOWN), {}, 0, 0},
        {kSeparatorWidth, ID_DISGRP_SEPARATOR, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
        {kImageRecords, ID_DISGRP_RECORDS, TBSTATE_ENABLED, static_cast<BYTE>(kAuto | BTNS_SHOWTEXT), {}, 0,
         reinterpret_cast<INT_PTR>(L"聊天记录")},
    };
    m_midToolBar.AddButtons(static_cast<int>(std::size(buttons)), buttons);
    m_midToolBar.SendMessage(TB_AUTOSIZE);
}

// Each click starts the wait afresh, so quick clicks make one toggle: clicks at 0 and 150 ms fire
// once, at about 350 ms.
void CMutliChatLeftDlg::OnRecordsCommand()
{
    KillTimer(TIMER_RECORDS);
    SetTimer(TIMER_RECORDS, kRecordsDelayMs, nullptr);
}

void CMutliChatLeftDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_RECORDS) {
        CChatLeftBaseDlg::OnTimer(nIDEvent);
        return;
    }
    // A Windows timer repeats until it is killed, so this makes it fire once per wait. The pressed
    // state and the callback then change together, which keeps the button in step with the records
    // view. An empty callback is allowed.
    KillTimer(TIMER_RECORDS);
    m_bRecordsPressed = !m_bRecordsPressed;
    m_midToolBar.PressButton(ID_DISGRP_RECORDS, m_bRecordsPressed);
    m_midToolBar.Invalidate();
    if (m_toggleRecords)
        m_toggleRecords();
}

BOOL CMutliChatLeftDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHeader = reinterpret_cast<NMHDR*>(lParam);
    // Each helper answers true when it took the notification; what neither takes goes on to the
    // base class.
    if (pHeader && pHeader->code == TTN_NEEDTEXTW && FillToolTip(pHeader, ID_DISGRP_CAPTURE, kToolTips, std::size(kToolTips)))
        return TRUE;
    if (pHeader && DropCaptureMenu(pHeader, ID_DISGRP_CAPTURE, pResult))
        return TRUE;
    return CChatLeftBaseDlg::OnNotify(wParam, lParam, pResult);
}
