/*
 * Gives the voice pages their common look and their way back to the chat window. A derived page
 * fills m_buttons in its constructor, OnInitDialog skins them, and the page then calls
 * LoadPeerHead once and PaintPeerCard on every paint. PlaceRow centres rows of controls whenever
 * the page is resized. The chat window is looked up by m_dwPeerID at each use and never stored, so
 * a closed chat is noticed.
 */
#include "IM/Chat/Talk/VoicePage.h"

#include "IM/Chat/Private/PrivateChatDlg.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Skin/AppResources.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WindowDrag.h"
#include "WySystem/Log.h"

BEGIN_MESSAGE_MAP(CVoicePage, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {
const int kCardFrame = 110;
const int kCardTop = 15;
// The inset on both sides leaves 110 - 2 * 5 = 100 pixels, matching the SIZE_100 head that
// LoadPeerHead asks for.
const int kCardInset = 5;
const int kIconW = 27;
const int kIconH = 25;
const int kIconGap = 30;
const UINT kCallIcon = 550;
} // namespace

BOOL CVoicePage::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplySkin();
    return TRUE;
}

void CVoicePage::ApplySkin()
{
    for (CFreeUIButton* pButton : m_buttons) {
        // ApplySkin is public and may run before the page has its window; such buttons are passed
        // over and get their pictures in OnInitDialog.
        if (!pButton->GetSafeHwnd())
            continue;
        pButton->SetImageID(g_AppResources.hVeneer, 333, 335, 334, 336, TRUE);
        pButton->RecalcContentPos();
    }
}

CPrivateChatMainDlg* CVoicePage::FindChat(const char* pszCaller) const
{
    CChatManager* pChats = CChatManager::GetSingleton();
    // A chat window of another type gives null from the cast and is reported just like a missing
    // one.
    CPrivateChatMainDlg* pChatDlg = pChats ? dynamic_cast<CPrivateChatMainDlg*>(pChats->FindPrivateChatDlg(m_dwPeerID)) : nullptr;
    if (!pChatDlg)
        appAssertReleaseReport("pChatDlg", pszCaller, "IM/Chat/VoicePage", __LINE__);
    return pChatDlg;
}

void CVoicePage::DragChatWindow(uint32_t dwPeerID)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    CWnd* pChat = pChats ? ChatWndOf(pChats->FindPrivateChatDlg(dwPeerID)) : nullptr;
    if (!pChat || !pChat->GetSafeHwnd())
        return;
    ::ReleaseCapture();
    // The mouse capture is released first, so that the dragged window can take over the pointer.
    DragWindowWithPointer(pChat->m_hWnd);
}

BOOL CVoicePage::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, kWhite);
    return TRUE;
}

void CVoicePage::OnLButtonDown(UINT nFlags, CPoint point)
{
    DragChatWindow(m_dwPeerID);
    CDialog::OnLButtonDown(nFlags, point);
}

HBRUSH CVoicePage::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    // The brush fills the control and the background colour goes behind its text; both must be
    // white or the text would stand in a differently coloured box.
    pDC->SetBkColor(kWhite);
    return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
}

void CVoicePage::LoadPeerHead()
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (!pHeads || !m_hWnd)
        return;
    CClientDC dc(this);
    pHeads->GetHeadBitmapByID(&dc, &m_bmpPeerHead, m_dwPeerID, CHeadImageManager::SIZE_100, false, true);
}

void CVoicePage::PaintPeerCard(CDC& dc)
{
    CRect rc;
    GetClientRect(&rc);
    const int x = (rc.Width() - kCardFrame) / 2;
    dc.FillSolidRect(&rc, kWhite);
    CBrush grey(kFrameGrey);
    CRect frame(x, kCardTop, x + kCardFrame, kCardTop + kCardFrame);
    dc.FrameRect(&frame, &grey);
    if (m_bmpPeerHead.GetSafeHandle())
        CFreeUIHelper::DrawImage(&dc, &m_bmpPeerHead, x + kCardInset, kCardTop + kCardInset);
    if (HICON hIcon = ::LoadIconW(g_AppResources.hPixbank, MAKEINTRESOURCEW(kCallIcon)))
        ::DrawIconEx(dc.GetSafeHdc(), (rc.Width() - 32) / 2, kCardTop + kCardFrame + kIconGap, hIcon, kIconW, kIconH, 0, nullptr, DI_NORMAL);
}

int CVoicePage::WidthOf(const stRowItem& item) const
{
    if (item.nWidth)
        return item.nWidth;
    CWnd* pItem = GetDlgItem(item.nID);
    if (!pItem)
        return 0;
    CRect rc;
    pItem->GetWindowRect(&rc);
    return rc.Width();
}

void CVoicePage::PlaceRow(int cx, int y, int nHeight, std::initializer_list<stRowItem> items, int nGap)
{
    // Starting at minus one gap leaves n - 1 gaps for n items. Widths 160 and 100 with gap 6 give
    // -6 + 166 + 106 = 266, so in a page 310 wide the row starts at 22.
    int nWidth = -nGap;
    for (const stRowItem& item : items)
        nWidth += WidthOf(item) + nGap;
    int x = (cx - nWidth) / 2;
    for (const stRowItem& item : items) {
        const int w = WidthOf(item);
        if (CWnd* pItem = GetDlgItem(item.nID)) {
            CRect rc;
            pItem->GetWindowRect(&rc);
            // A width of 0 keeps the control's present height as well, so nHeight applies just to
            // items with a fixed width.
            pItem->SetWindowPos(nullptr, x, y, w, item.nWidth ? nHeight : rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
        x += w + nGap;
    }
}
