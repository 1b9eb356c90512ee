/*
 * Loads a plain picture, keeps a recoloured copy and draws that copy, either on the window or into
 * the background bitmap of a list standing on it. Until a Load has succeeded there is nothing to
 * draw.
 */
#include "IM/Skin/SettingListCtrl.h"

bool CSettingListBack::Load(HMODULE hModule, UINT nID)
{
    LoadColorizeParam();
    m_bmpPlain.DeleteObject();
    HANDLE hBitmap = hModule ? AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(nID)) : nullptr;
    if (!hBitmap)
        return false;
    m_bmpPlain.Attach(static_cast<HBITMAP>(hBitmap));
    CreateColorizeBitmaps();
    UpdateColorize();
    return true;
}

void CSettingListBack::Draw(CDC* pDC, const CRect& rc)
{
    if (!m_bmpCopy.GetSafeHandle())
        return;
    const SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpCopy);
    if (size.cx == rc.Width() && size.cy == rc.Height())
        CFreeUIHelper::DrawImage(pDC, &m_bmpCopy, rc.left, rc.top);
    else
        CFreeUIHelper::StretchImage(&m_bmpCopy, pDC, rc.left, rc.top, rc.right, rc.bottom);
}

void CSettingListBack::GiveTo(CSkinSelectList& list, const CRect& rc)
{
    // The old bitmap goes first, so without a picture the list ends up with none.
    list.m_bmpBack.DeleteObject();
    if (GetSize().cx <= 0 || !list.GetSafeHwnd())
        return;
    CClientDC screen(nullptr);
    // For rc (3, 30, 123, 400) the bitmap is 123 x 400 and the picture starts at (3, 30) in it.
    list.m_bmpBack.CreateCompatibleBitmap(&screen, rc.right, rc.bottom);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* pOld = dc.SelectObject(&list.m_bmpBack);
    Draw(&dc, rc);
    // The bitmap has to leave this DC, because Windows does not let the list select it into
    // another one meanwhile.
    dc.SelectObject(pOld);
    list.Invalidate();
}

void CSettingListCtrl::SetTabRect(const RECT* rect, wyTabWnd* pTabWnd)
{
    FreeUIPlaceTabPage(this, rect, pTabWnd);
}
