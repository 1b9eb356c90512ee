/*
 * Gives a dialog its tray icons and tooltip and a background composed from eight frame parts, a
 * centre and a decoration. Each picture is held twice, as loaded and as a recoloured copy, and
 * ColorizeCopies names the pairs to recolour. LoadFrameParts and SetBkImage load the pictures;
 * RebuildBackground recolours the parts and then composes a coloured and a plain background of the
 * client area's size. The plain one serves as the source when only the finished background is to
 * be recoloured.
 */
#include "IM/Main/IMBaseDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/ShellServices/ShellServices.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cwchar>

namespace {
// Tray icons: six states for a user who is not female, then the same six
// for a female user. The first is also the window's drag icon.
const UINT kStateIconIDs[CIMBaseDlg::kStateIconCount] = {265, 227, 230, 226, 228, 229, 266, 233, 236, 232, 234, 235};

// A missing bitmap counts as 0 by 0, so Compose can calculate with its size without testing for
// it.
SIZE SizeOf(CBitmap& bitmap)
{
    return bitmap.GetSafeHandle() ? CFreeUIHelper::GetBitmapSize(&bitmap) : SIZE{0, 0};
}

// Draws the part unscaled. The old bitmap is selected back because a bitmap can be in only one
// device context at a time and must be out of it before it is deleted.
void Copy(CDC& target, CDC& source, CBitmap& part, int x, int y)
{
    if (!part.GetSafeHandle())
        return;
    const SIZE size = SizeOf(part);
    CBitmap* pOld = source.SelectObject(&part);
    target.BitBlt(x, y, size.cx, size.cy, &source, 0, 0, SRCCOPY);
    source.SelectObject(pOld);
}

// Stretches the part to the rectangle's width and repeats it downwards
// (bAcross false), or to its height and repeats it across.
void StretchRepeat(CDC& target, CDC& source, CBitmap& part, const CRect& rc, bool bAcross)
{
    if (!part.GetSafeHandle() || rc.IsRectEmpty())
        return;
    const SIZE size = SizeOf(part);
    CBitmap* pOld = source.SelectObject(&part);
    if (bAcross) {
        // The last piece is cut in the source as well as in the target, so it isn't squeezed. A
        // part 30 wide over a width of 100 gives three full pieces and one of 10.
        for (int x = rc.left; x < rc.right; x += size.cx)
            target.StretchBlt(x, rc.top, std::min<int>(size.cx, rc.right - x), rc.Height(), &source, 0, 0,
                              std::min<int>(size.cx, rc.right - x), size.cy, SRCCOPY);
    } else {
        for (int y = rc.top; y < rc.bottom; y += size.cy)
            target.StretchBlt(rc.left, y, rc.Width(), std::min<int>(size.cy, rc.bottom - y), &source, 0, 0, size.cx,
                              std::min<int>(size.cy, rc.bottom - y), SRCCOPY);
    }
    source.SelectObject(pOld);
}

void Stretch(CDC& target, CDC& source, CBitmap& part, const CRect& rc)
{
    if (!part.GetSafeHandle() || rc.IsRectEmpty())
        return;
    const SIZE size = SizeOf(part);
    CBitmap* pOld = source.SelectObject(&part);
    target.StretchBlt(rc.left, rc.top, rc.Width(), rc.Height(), &source, 0, 0, size.cx, size.cy, SRCCOPY);
    source.SelectObject(pOld);
}

void Tile(CDC& target, CDC& source, CBitmap& part, const CRect& rc)
{
    if (!part.GetSafeHandle() || rc.IsRectEmpty())
        return;
    const SIZE size = SizeOf(part);
    CBitmap* pOld = source.SelectObject(&part);
    CFreeUIHelper::TileBlt(&target, rc, &source, CRect(0, 0, size.cx, size.cy));
    source.SelectObject(pOld);
}
} // namespace

CIMBaseDlg::CIMBaseDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent)
{
    LoadColorizeParam();
}

CIMBaseDlg::~CIMBaseDlg()
{
    // The icons were loaded without LR_SHARED, so the dialog owns them and has to destroy them.
    // Slots whose load failed are null.
    for (HICON hIcon : m_hStateIcons)
        if (hIcon)
            ::DestroyIcon(hIcon);
}

// Turns a presence state into an index of the icon table; state 5 gives 2, which is icon 230
// there, and a female user gets the same state from the second half. States without an icon, such
// as 3, give -1, which has to be tested before indexing.
int CIMBaseDlg::TrayIconIndex(uint16_t wState, bool bFemale)
{
    int nIndex = -1;
    switch (wState) {
    case 6: nIndex = 0; break;
    case 7: nIndex = 1; break;
    case 5: nIndex = 2; break;
    case 4: nIndex = 3; break;
    case 2: nIndex = 4; break;
    case 1: nIndex = 5; break;
    default: return -1;
    }
    return bFemale ? nIndex + kFemaleIconOffset : nIndex;
}

// An index out of range becomes 0, the first decoration, and not the nearest valid one.
int CIMBaseDlg::ClampShaderIndex(int nIndex)
{
    return nIndex < 0 || nIndex >= kDecorationCount ? 0 : nIndex;
}

BOOL CIMBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HINSTANCE hExe = ::GetModuleHandleW(nullptr);
    for (int i = 0; i < kStateIconCount; ++i)
        m_hStateIcons[i] = static_cast<HICON>(::LoadImageW(hExe, MAKEINTRESOURCEW(kStateIconIDs[i]), IMAGE_ICON, 16, 16, 0));
    return TRUE;
}

void CIMBaseDlg::RefreshInfo()
{
    UpdateTrayTip();
    GetShellServices().Tray().ShowIcon();
}

void CIMBaseDlg::UpdateTrayTip()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar)
        return;
    std::wstring nick = appAnsiToWide(pMainChar->m_nickName);
    // The cut keeps the text far below the buffer's 128 characters: 6 for the prefix, 32 for the
    // name and at most 12 for the id in brackets make 50.
    if (nick.size() > 32)
        nick.resize(32);
    wchar_t szTip[128];
    swprintf(szTip, 128, L"Vorna:%ls(%u)", nick.c_str(), pMainChar->m_id);
    GetShellServices().Tray().SetTooltip(szTip);
    // The window lists of the system name the main window as the tray does.
    if (CWnd* pTop = GetParent())
        pTop->SetWindowText(szTip);
}

// Replaces the bitmap's picture. The old one is deleted first, since Attach needs an empty object.
// When loading fails the bitmap stays empty, and the drawing helpers then leave that part out.
void CIMBaseDlg::SetImage(CBitmap& bitmap, HMODULE hModule, UINT nID)
{
    bitmap.DeleteObject();
    HANDLE hLoaded = hModule ? ::LoadImageW(hModule, MAKEINTRESOURCEW(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION) : nullptr;
    if (!hLoaded) {
        appAssertReleaseReport("FALSE", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    bitmap.Attach(static_cast<HBITMAP>(hLoaded));
}

void CIMBaseDlg::SetBkImage(HMODULE hModule, UINT nID)
{
    // Only a replaced decoration rebuilds the background at once. After the first one is loaded,
    // the background waits for a later RebuildBackground.
    const bool bReplaced = m_bmpDecoration.GetSafeHandle() != nullptr;
    SetImage(m_bmpDecoration, hModule, nID);
    m_bmpDecorationCopy.DeleteObject();
    if (m_bmpDecoration.GetSafeHandle()) {
        CClientDC screen(nullptr);
        const SIZE size = SizeOf(m_bmpDecoration);
        // The copy is only given its size here; recolouring fills it.
        m_bmpDecorationCopy.CreateCompatibleBitmap(&screen, size.cx, size.cy);
    }
    if (bReplaced && GetSafeHwnd())
        RebuildBackground();
}

// The ids have to stand in the order of the PART_ constants, as they are stored by index.
void CIMBaseDlg::LoadFrameParts(HMODULE hModule, const UINT (&ids)[PART_COUNT])
{
    CClientDC screen(nullptr);
    for (int i = 0; i < PART_COUNT; ++i) {
        SetImage(m_bmpParts[i], hModule, ids[i]);
        m_bmpPartCopies[i].DeleteObject();
        if (m_bmpParts[i].GetSafeHandle()) {
            const SIZE size = SizeOf(m_bmpParts[i]);
            m_bmpPartCopies[i].CreateCompatibleBitmap(&screen, size.cx, size.cy);
        }
    }
    // ColorizeCopies reads this flag, so it is raised just for the one UpdateColorize that has to
    // fill the part copies. Left on, later recolouring would miss the finished background.
    m_bRecolourParts = true;
    UpdateColorize();
    m_bRecolourParts = false;
}

// Lists pairs of source and recoloured target, either all parts with the decoration or just the
// composed background. The derived class's extra pairs are added in both cases. The pointers lead
// to the dialog's members and are valid only as long as it lives.
std::vector<stColorizeCopy> CIMBaseDlg::ColorizeCopies()
{
    std::vector<stColorizeCopy> pairs;
    if (m_bRecolourParts) {
        for (int i = 0; i < PART_COUNT; ++i)
            pairs.push_back({&m_bmpParts[i], &m_bmpPartCopies[i]});
        pairs.push_back({&m_bmpDecoration, &m_bmpDecorationCopy});
    } else {
        pairs.push_back({&m_bmpBackgroundPlain, &m_bmpBackground});
    }
    for (const stColorizeCopy& extra : ExtraCopies())
        pairs.push_back(extra);
    return pairs;
}

void CIMBaseDlg::RebuildBackground()
{
    // The top left copy stands for the whole set: without it no frame has been loaded and there is
    // nothing to compose.
    if (!GetSafeHwnd() || !m_bmpPartCopies[PART_TOPLEFT].GetSafeHandle())
        return;
    // The part copies are recoloured before composing, because the coloured background is built
    // from them.
    m_bRecolourParts = true;
    UpdateColorize();
    m_bRecolourParts = false;
    CRect rc;
    GetClientRect(&rc);
    // With an empty client area, as when minimised, the previous backgrounds are kept.
    if (rc.IsRectEmpty())
        return;
    Compose(m_bmpBackground, m_bmpPartCopies, m_bmpDecorationCopy, rc.Width(), rc.Height());
    Compose(m_bmpBackgroundPlain, m_bmpParts, m_bmpDecoration, rc.Width(), rc.Height());
}

// Paints from the bottom up: edges and centre, then the corners, then the decoration over them
// all. The target must not be selected in another device context, as it is deleted and made anew.
void CIMBaseDlg::Compose(CBitmap& target, CBitmap (&parts)[PART_COUNT], CBitmap& decoration, int w, int h)
{
    CClientDC screen(nullptr);
    target.DeleteObject();
    target.CreateCompatibleBitmap(&screen, w, h);
    CDC dc, src;
    dc.CreateCompatibleDC(&screen);
    src.CreateCompatibleDC(&screen);
    // The default mode combines the dropped pixels with those kept, which spoils colours when a
    // picture shrinks; this one just leaves them out.
    dc.SetStretchBltMode(COLORONCOLOR);
    CBitmap* pOld = dc.SelectObject(&target);
    // White shows through wherever a part is missing.
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    const SIZE tl = SizeOf(parts[PART_TOPLEFT]), tr = SizeOf(parts[PART_TOPRIGHT]);
    const SIZE bl = SizeOf(parts[PART_BOTTOMLEFT]), br = SizeOf(parts[PART_BOTTOMRIGHT]);
    const SIZE top = SizeOf(parts[PART_TOP]), bottom = SizeOf(parts[PART_BOTTOM]);
    const SIZE left = SizeOf(parts[PART_LEFT]), right = SizeOf(parts[PART_RIGHT]);
    // The edges fill the space between the corners. With w = 800 and corners 20 and 30 wide, the
    // top edge runs from 20 to 770.
    StretchRepeat(dc, src, parts[PART_TOP], CRect(tl.cx, 0, w - tr.cx, top.cy), false);
    StretchRepeat(dc, src, parts[PART_LEFT], CRect(0, tl.cy, left.cx, h - bl.cy), true);
    StretchRepeat(dc, src, parts[PART_RIGHT], CRect(w - right.cx, tr.cy, w, h - br.cy), true);
    Stretch(dc, src, parts[PART_CENTRE], CRect(left.cx, tl.cy, w - right.cx, h - br.cy));
    Tile(dc, src, parts[PART_BOTTOM], CRect(bl.cx, h - bottom.cy, w - br.cx, h));
    Copy(dc, src, parts[PART_TOPLEFT], 0, 0);
    Copy(dc, src, parts[PART_TOPRIGHT], w - tr.cx, 0);
    Copy(dc, src, parts[PART_BOTTOMLEFT], 0, h - bl.cy);
    Copy(dc, src, parts[PART_BOTTOMRIGHT], w - br.cx, h - br.cy);
    // The decoration holds the window's head: a window wider than the
    // picture (maximised) gets it stretched across, not beside the frame.
    if (decoration.GetSafeHandle()) {
        const SIZE size = SizeOf(decoration);
        // A decoration 600 wide in a window of 800 is stretched to 800 at its own height. One 1000
        // wide is drawn from x = -200, so its right end meets the window's right edge and the left
        // 200 are cut off.
        if (size.cx < w)
            Stretch(dc, src, decoration, CRect(0, 0, w, size.cy));
        else
            Copy(dc, src, decoration, w - size.cx, 0);
    }
    // Releases the target so that it can be selected for painting or deleted at the next rebuild.
    dc.SelectObject(pOld);
}
