#include "IM/VoiceChannel/Window/ChannelToolBar.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"

namespace {
const COLORREF kToolBarColour0 = RGB(255, 255, 255);
const COLORREF kToolBarColour1 = RGB(188, 231, 236);
const COLORREF kTextColour = RGB(0, 0, 0);
const int kIconSize = 20;
// Visible child, flat, list style, tool tips, no divider, not resized by
// the parent.
const DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE;

struct stToolButton {
    UINT nCommand;
    const wchar_t* pszText;
    UINT nIcon;
    BYTE byStyle;
    BYTE byState;
};
const stToolButton kButtons[] = {
    {CChannelToolBar::ID_RENAME, L"改名", 451, 0, 0},
    {CChannelToolBar::ID_FAVOURITES, L"收藏", 438, BTNS_DROPDOWN, 0},
    {CChannelToolBar::ID_CHANNEL_INFO, L"频道", 570, 0, 0},
    {CChannelToolBar::ID_VIEW, L"视图", 453, BTNS_DROPDOWN, TBSTATE_ELLIPSES},
    {CChannelToolBar::ID_HELP, L"帮助", 441, BTNS_WHOLEDROPDOWN, 0},
};
} // namespace

CRect CChannelToolBar::PlaceIn(CSize window, int nLeft, int nTop, int nRight, int nHeight)
{
    const int x = nLeft < 0 ? nLeft + window.cx : nLeft;
    const int y = nTop < 0 ? nTop + window.cy : nTop;
    return CRect(x, y, nRight, y + nHeight);
}

BOOL CChannelToolBar::CreateIn(CWnd* pParent, const CRect& rc)
{
    if (!Create(kToolBarStyle, rc, pParent, IDC_TOOLBAR))
        return FALSE;
    m_clrBase[0] = kToolBarColour0;
    m_clrBase[1] = kToolBarColour1;
    m_clrBase[5] = kTextColour;
    m_clr[0] = CFreeUIHelper::ColorizeColor(m_clrBase[0]);
    m_clr[1] = m_clr[2] = m_clr[3] = CFreeUIHelper::ColorizeColor(m_clrBase[1]);
    m_clr[5] = CFreeUIHelper::ColorizeColor(m_clrBase[5]);
    SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
    m_images.Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 5, 1);
    SetImageList(&m_images);
    int nImage = 0;
    for (const stToolButton& button : kButtons) {
        const HICON hIcon = static_cast<HICON>(
            ::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(button.nIcon), IMAGE_ICON, kIconSize, kIconSize, 0));
        const int nIndex = hIcon ? nImage++ : I_IMAGENONE;
        if (hIcon) {
            m_images.Add(hIcon);
            ::DestroyIcon(hIcon);
        }
        TBBUTTON tb = {nIndex, static_cast<int>(button.nCommand), static_cast<BYTE>(TBSTATE_ENABLED | button.byState),
                       static_cast<BYTE>(BTNS_SHOWTEXT | BTNS_AUTOSIZE | button.byStyle), {}, 0,
                       reinterpret_cast<INT_PTR>(button.pszText)};
        AddButtons(1, &tb);
    }
    LoadArrowIcons(g_AppResources.hPixbank);
    return TRUE;
}

void CChannelToolBar::ShowTexts(bool bShow)
{
    for (const stToolButton& button : kButtons) {
        TBBUTTONINFOW info = {};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_STYLE;
        info.fsStyle = static_cast<BYTE>(BTNS_AUTOSIZE | button.byStyle | (bShow ? BTNS_SHOWTEXT : 0));
        SetButtonInfo(static_cast<int>(button.nCommand), &info);
    }
    Invalidate();
}

int CChannelToolBar::ButtonsRight()
{
    CRect rc;
    const int nCount = GetButtonCount();
    return nCount > 0 && GetItemRect(nCount - 1, &rc) ? rc.right : 0;
}
