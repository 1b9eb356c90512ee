/*
 * Shows the channel's icon as an owner-drawn button and finds the place of the tip beside it. Once
 * CreateIn has made the window, UpdateChannelHead turns the model into an information record,
 * loads its icon and builds four bitmaps from it: plain for normal and disabled, framed for hover
 * and down.
 */
#include "IM/VoiceChannel/Window/ChannelHeadButton.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/VoiceChannel/Window/ChannelLeave.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"

namespace {
const CRect kHeadRect(8, 7, CChannelHeadButton::kRight, 53);
const int kTipWidth = 265;
const int kTipHeight = 145;

// The icon with a one-pixel frame in the skin's colour around its inner
// part.
bool MakeFramedCopy(CDC& dc, CBitmap& icon, CBitmap& framed)
{
    BITMAP bm = {};
    // Below three pixels a side the inner rectangle would be empty: a width of 2 gives 1 to 1. On
    // false the caller uses the plain icon for each state.
    if (!icon.GetBitmap(&bm) || bm.bmWidth < 3 || bm.bmHeight < 3)
        return false;
    framed.CreateCompatibleBitmap(&dc, bm.bmWidth, bm.bmHeight);
    CDC src, dst;
    src.CreateCompatibleDC(&dc);
    dst.CreateCompatibleDC(&dc);
    CBitmap* pOldSrc = src.SelectObject(&icon);
    CBitmap* pOldDst = dst.SelectObject(&framed);
    dst.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &src, 0, 0, SRCCOPY);
    CBrush frame(CFreeUIHelper::ColorizeColor(CChannelHeadButton::kFrameColour));
    CRect rcInner(1, 1, bm.bmWidth - 1, bm.bmHeight - 1);
    dst.FrameRect(&rcInner, &frame);
    src.SelectObject(pOldSrc);
    dst.SelectObject(pOldDst);
    return true;
}
} // namespace

CRect CChannelHeadButton::TipPlaceFor(const CRect& rcHead)
{
    const int nLeft = rcHead.left < kTipWidth ? rcHead.right : rcHead.left - kTipWidth;
    return CRect(nLeft, rcHead.top, nLeft + kTipWidth, rcHead.top + kTipHeight);
}

BOOL CChannelHeadButton::CreateIn(CWnd* pParent)
{
    m_bHoverNotify = true;
    return Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, kHeadRect, pParent, IDC_HEAD);
}

void CChannelHeadButton::UpdateChannelHead(const CMainVoiceChannel& model)
{
    if (!GetSafeHwnd())
        return;
    // The icon is loaded through the record, not the model. If nothing loads, the button keeps the
    // images it had and is just repainted.
    const VoiceChannelInfo info = ChannelInfoOf(model);
    CBitmap icon;
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
        pHeads->LoadChannelHeadBitmap(&info, &icon);
    if (!icon.GetSafeHandle()) {
        Invalidate();
        return;
    }
    CClientDC dc(this);
    CBitmap framed;
    const bool bFramed = MakeFramedCopy(dc, icon, framed);
    CBitmap normal, disabled, hover, down;
    // Each state gets a handle of its own, because icon and framed delete theirs when this method
    // returns. The zero sizes keep the icon's width and height.
    normal.Attach(::CopyImage(icon.GetSafeHandle(), IMAGE_BITMAP, 0, 0, 0));
    disabled.Attach(::CopyImage(icon.GetSafeHandle(), IMAGE_BITMAP, 0, 0, 0));
    CBitmap& lit = bFramed ? framed : icon;
    hover.Attach(::CopyImage(lit.GetSafeHandle(), IMAGE_BITMAP, 0, 0, 0));
    down.Attach(::CopyImage(lit.GetSafeHandle(), IMAGE_BITMAP, 0, 0, 0));
    SetImage(normal, hover, down, disabled, FALSE);
    Invalidate();
}
