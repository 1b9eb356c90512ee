/*
 * Composes the two heads, their frames and the skin's backdrop into one bitmap, m_bmpBack, and
 * paints the pane from it. LoadSkin reads positions and images, fetches the heads and then calls
 * BuildBackground, which also runs on each resize and scheme change. The level rows are child
 * controls that are handed the same bitmap as their parent background, so they have to get the new
 * handle whenever it is rebuilt. New heads show only after such a rebuild.
 */
#include "IM/Chat/PersonalShowDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/ChatBase/ChatPaneIds.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cwchar>

BEGIN_MESSAGE_MAP(CPersonalShowDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
const UINT kFrameID = 257;
const UINT kBackTopID = 243;
const UINT kBackMiddleID = 242;
const UINT kBackBottomID = 241;
const int kBigHeadSize = 3;
const int kTipWidth = 235;
const CRect kLevelStart(3, 157, 168, 173);

int SkinPos(const wchar_t* pszKey)
{
    return CCommonDlgManager::GetSkinPosValue(L"PersonalShow", pszKey);
}

void LoadSkinBitmap(CBitmap& bitmap, UINT nID)
{
    // Attach needs an empty object, so the former image goes first. If the skin module is missing
    // the bitmap stays empty, and DrawColorized then draws nothing.
    bitmap.DeleteObject();
    if (g_AppResources.hVeneer)
        bitmap.Attach(::LoadImageW(g_AppResources.hVeneer, MAKEINTRESOURCEW(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// The scheme's copy of a skin image drawn in place of the plain one.
void DrawColorized(CDC& dc, CBitmap& plain, int x, int y, int cx = -1, int cy = -1)
{
    if (!plain.GetSafeHandle())
        return;
    // The plain image is left untouched and coloured afresh on each call, so a scheme change needs
    // only a new background, not a reload.
    CBitmap copy;
    CFreeUIHelper::ColorizeBitmap(copy, plain);
    const SIZE size = CFreeUIHelper::GetBitmapSize(&copy);
    if (cx < 0)
        CFreeUIHelper::DrawImage(&dc, &copy, x, y);
    else
        CFreeUIHelper::StretchImage(&copy, &dc, x, y, x + cx, y + (cy < 0 ? size.cy : cy));
}

unsigned ShownLevel(unsigned nLevel)
{
    return std::max(nLevel, 1u);
}
} // namespace

CPersonalShowDlg::CPersonalShowDlg() : CDialog(IDD_PERSONAL_SHOW)
{
}

CPersonalShowDlg::~CPersonalShowDlg() = default;

std::wstring CPersonalShowDlg::LevelTipText(unsigned nLevel)
{
    // The longest text, with a ten-digit level, is 14 characters and fits with its terminator.
    wchar_t szText[32];
    swprintf(szText, 32, L"等级:%u级", nLevel);
    return szText;
}

BOOL CPersonalShowDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect rc;
    GetWindowRect(&rc);
    // Taken before the host resizes the pane, so it keeps the width of the dialog as created.
    m_nShowWidth = rc.Width();
    m_myLevel.Create(this, kLevelStart, IDC_MY_LEVEL);
    m_friendLevel.Create(this, kLevelStart, IDC_FRIEND_LEVEL);
    m_tooltip.Create(this);
    m_tooltip.SetMaxTipWidth(kTipWidth);
    m_tooltip.Activate(TRUE);
    // The tips start empty; PlaceLevel fills them in by control, so both controls must be
    // registered before LoadSkin runs.
    m_tooltip.AddTool(&m_myLevel, L"");
    m_tooltip.AddTool(&m_friendLevel, L"");
    LoadSkin();
    return TRUE;
}

void CPersonalShowDlg::LoadSkin()
{
    m_pos.nHeadX = SkinPos(L"HeadToShowFaceBkX");
    m_pos.nHeadY = SkinPos(L"HeadToShowFaceBkY");
    m_pos.nMyLevelY = SkinPos(L"MyLevelCtrlY");
    m_pos.nFriendLevelY = SkinPos(L"FriendLevelCtrlY");
    m_pos.nFriendX = SkinPos(L"FriendShowX");
    m_pos.nFriendY = SkinPos(L"FriendShowY");
    m_pos.nMyToBottom = SkinPos(L"MyShowYToBottom");
    m_crTabText = RGB(CCommonDlgManager::GetColorValue(L"TabWndTextClr", L"TabTextClrR"),
                      CCommonDlgManager::GetColorValue(L"TabWndTextClr", L"TabTextClrG"),
                      CCommonDlgManager::GetColorValue(L"TabWndTextClr", L"TabTextClrB"));
    LoadImages();
    // The heads must be fetched before BuildBackground, which draws them into the bitmap.
    SetMyShowFace();
    SetMyFriendShowFace();
    RefreshMyLevel();
    RefreshFriendLevel();
    BuildBackground();
}

void CPersonalShowDlg::LoadImages()
{
    LoadSkinBitmap(m_bmpFrame, kFrameID);
    LoadSkinBitmap(m_bmpTop, kBackTopID);
    LoadSkinBitmap(m_bmpMiddle, kBackMiddleID);
    LoadSkinBitmap(m_bmpBottom, kBackBottomID);
}

void CPersonalShowDlg::SetMyShowFace()
{
    CHeadImageManager* pHeadImageMrg = CHeadImageManager::GetSingleton();
    CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    // A missing head manager is reported; a missing own character or window just leaves the head
    // as it was.
    if (!WY_CHECK(pHeadImageMrg != nullptr, "pHeadImageMrg != NULL") || !pSelf || !m_hWnd)
        return;
    CClientDC dc(this);
    pHeadImageMrg->GetHeadBitmapByID(&dc, &m_bmpMyHead, pSelf->m_id, kBigHeadSize, false, true);
}

void CPersonalShowDlg::SetMyFriendShowFace()
{
    CHeadImageManager* pHeadImageMrg = CHeadImageManager::GetSingleton();
    if (!WY_CHECK(pHeadImageMrg != nullptr, "pHeadImageMrg") || !m_hWnd)
        return;
    CClientDC dc(this);
    pHeadImageMrg->GetHeadBitmapByID(&dc, &m_bmpFriendHead, friendId, kBigHeadSize, false, true);
}

void CPersonalShowDlg::PlaceLevel(CLevelPlayCtrl& ctrl, int y, unsigned nLevel)
{
    if (!ctrl.m_hWnd)
        return;
    // The control takes 16 bits, so the level is capped at 65535 instead of wrapping round; the
    // tip below still gets the uncapped number.
    ctrl.SetLevel(static_cast<unsigned short>(std::min(nLevel, 0xFFFFu)));
    CRect rcClient, rcCtrl;
    GetClientRect(&rcClient);
    ctrl.GetClientRect(&rcCtrl);
    // Only the position changes. A pane 181 wide with a control 165 wide puts it at x = 8.
    ctrl.SetWindowPos(nullptr, (rcClient.Width() - rcCtrl.Width()) / 2, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ctrl.SetParentBkBitmap(static_cast<HBITMAP>(m_bmpBack.GetSafeHandle()));
    m_tooltip.UpdateTipText(LevelTipText(nLevel).c_str(), &ctrl);
}

void CPersonalShowDlg::RefreshMyLevel()
{
    CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    if (!pSelf || !m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    // The skin value is added to the pane's height, so it counts from the bottom edge: with a
    // height of 400, -30 gives y = 370.
    PlaceLevel(m_myLevel, rc.Height() + m_pos.nMyLevelY, ShownLevel(pSelf->m_info.wLevel));
}

void CPersonalShowDlg::RefreshFriendLevel()
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const CIMUser* pFriend = pRelation ? pRelation->GetUser(friendId) : nullptr;
    if (pFriend && m_hWnd)
        PlaceLevel(m_friendLevel, m_pos.nFriendLevelY, ShownLevel(pFriend->m_info.wLevel));
}

void CPersonalShowDlg::DrawShow(CDC& dc, int y, CBitmap& head)
{
    // Both people share the frame's x and the head's offset inside the frame; only y differs
    // between them.
    DrawColorized(dc, m_bmpFrame, m_pos.nFriendX, y);
    if (head.GetSafeHandle())
        CFreeUIHelper::DrawImage(&dc, &head, m_pos.nFriendX + m_pos.nHeadX, y + m_pos.nHeadY);
}

void CPersonalShowDlg::BuildBackground()
{
    if (!m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    m_bmpBack.DeleteObject();
    if (rc.IsRectEmpty())
        return;
    CClientDC screen(this);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    m_bmpBack.CreateCompatibleBitmap(&screen, rc.Width(), rc.Height());
    CBitmap* pOld = dc.SelectObject(&m_bmpBack);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    // The backdrop is drawn only when its three parts are all there; otherwise the pane stays
    // white.
    if (m_bmpTop.GetSafeHandle() && m_bmpMiddle.GetSafeHandle() && m_bmpBottom.GetSafeHandle()) {
        const int nTop = CFreeUIHelper::GetBitmapSize(&m_bmpTop).cy;
        const int nBottom = CFreeUIHelper::GetBitmapSize(&m_bmpBottom).cy;
        DrawColorized(dc, m_bmpTop, 0, 0);
        DrawColorized(dc, m_bmpBottom, 0, rc.Height() - nBottom);
        // The middle part is stretched over what the other two leave: height 400, top 100 and
        // bottom 80 make it run from 100 to 320. In a pane too low for that it is left out.
        if (rc.Height() > nTop + nBottom)
            DrawColorized(dc, m_bmpMiddle, 0, nTop, rc.Width(), rc.Height() - nTop - nBottom);
    }
    const int nFrameHeight = CFreeUIHelper::GetBitmapSize(&m_bmpFrame).cy;
    DrawShow(dc, m_pos.nFriendY, m_bmpFriendHead);
    // Worked out from the bottom edge, so the own head follows it on a resize: 400 - 20 - 120 puts
    // a frame 120 high at 260.
    DrawShow(dc, rc.Height() - m_pos.nMyToBottom - nFrameHeight, m_bmpMyHead);
    // A bitmap can be selected into only one DC at a time, so it is released here before the level
    // controls are given its handle.
    dc.SelectObject(pOld);
    RefreshMyLevel();
    RefreshFriendLevel();
}

void CPersonalShowDlg::RedrawBackground()
{
    BuildBackground();
    if (m_hWnd)
        Invalidate(FALSE);
}

void CPersonalShowDlg::RefreshAll()
{
    // The heads come first because RedrawBackground paints them into the bitmap.
    SetMyShowFace();
    SetMyFriendShowFace();
    RefreshMyLevel();
    RefreshFriendLevel();
    RedrawBackground();
    // RDW_UPDATENOW repaints the pane and its level rows before this returns, not at the next
    // WM_PAINT.
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CPersonalShowDlg::OnPaint()
{
    CPaintDC dc(this);
    if (!m_bmpBack.GetSafeHandle())
        return;
    // Given again on each paint because RefreshFriendLevel passes nothing on while the peer is
    // unknown, and that row would keep the handle of a deleted bitmap.
    m_myLevel.SetParentBkBitmap(static_cast<HBITMAP>(m_bmpBack.GetSafeHandle()));
    m_friendLevel.SetParentBkBitmap(static_cast<HBITMAP>(m_bmpBack.GetSafeHandle()));
    CFreeUIHelper::DrawImage(&dc, &m_bmpBack, 0, 0);
}

BOOL CPersonalShowDlg::OnEraseBkgnd(CDC* pDC)
{
    if (m_bmpBack.GetSafeHandle())
        CFreeUIHelper::DrawImage(pDC, &m_bmpBack, 0, 0);
    // TRUE even without a bitmap, so the dialog's default background is not filled in.
    return TRUE;
}

void CPersonalShowDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message may come before OnInitDialog has made the level controls; PlaceLevel then
    // returns early, and LoadSkin builds the background again later.
    BuildBackground();
}

BOOL CPersonalShowDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip sees the mouse only through these relayed messages, and its window exists only
    // from OnInitDialog on.
    if (m_tooltip.m_hWnd && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
        m_tooltip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

void CPersonalShowDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd* pHost = GetParent();
    // Posted, not sent, so this handler finishes before the host acts on the press. A maximised
    // host gets nothing, and the point stays in this pane's client coordinates.
    if (pHost && !pHost->IsZoomed())
        pHost->PostMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}
