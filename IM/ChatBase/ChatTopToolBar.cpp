/*
 * Builds the flat picture bar with its colours and later gives it the skin's button backs.
 * CreateBar comes first: LoadSkin returns at once while the bar has no window.
 */
#include "IM/ChatBase/ChatTopToolBar.h"

#include "IM/Skin/AppResources.h"

#include <commctrl.h>

namespace {
const DWORD kStyle = 0x50001944;  // visible child, flat, list, tool tips, no divider, no resize
const COLORREF kFill = RGB(255, 255, 255);
const COLORREF kHover = RGB(188, 231, 236);
// The header under the bar is light: the buttons' texts stay dark.
const COLORREF kText = RGB(0, 0, 0);
}  // namespace

BOOL CChatTopToolBar::CreateBar(CWnd* pParent, UINT nID, const CRect& rc, std::initializer_list<UINT> icons)
{
    // Each colour goes into both m_clrBase and m_clr, so the two agree before RecolourColours
    // runs.
    m_clrBase[0] = m_clr[0] = kFill;
    m_clrBase[1] = m_clr[1] = kHover;
    m_clrBase[5] = m_clr[5] = kText;
    if (!Create(kStyle, rc, pParent, nID))
        return FALSE;
    SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
    m_images.Create(27, 25, ILC_COLOR32 | ILC_MASK, static_cast<int>(icons.size()), 0);
    // A picture's index is its icon's place in the list, so the first icon is image 0.
    for (UINT nIcon : icons)
        m_images.Add(::LoadIconW(g_AppResources.hPixbank, MAKEINTRESOURCEW(nIcon)));
    SetImageList(&m_images);
    RecolourColours();
    return TRUE;
}

void CChatTopToolBar::LoadSkin()
{
    if (!m_hWnd)
        return;
    HMODULE hSkin = g_AppResources.hVeneer;
    LoadSkinSet(m_vecHotBitmaps, hSkin, 142, 143, 144);
    LoadSkinSet(m_vecPressedBitmaps, hSkin, 139, 140, 141);
    LoadSkinSet(m_vecSplitHotBitmaps, hSkin, 145, 146, 147);
    LoadArrowIcons(g_AppResources.hPixbank);
    Invalidate();
}
