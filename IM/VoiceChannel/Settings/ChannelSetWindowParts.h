#pragma once
// What the settings windows of a channel and of a sub-channel share: their
// OK and Cancel buttons with the common look, placed in the bottom band;
// the vertical tab strip with the selected-tab picture; and the page
// switch. UI thread only.
#include "Platform/Afx/Afx.h"

class CChannelSetPageDlg;
class CFreeUIButton;
class CSkinTab;

namespace ChannelSetWindow {
// "确定" and "取消" (ids 1058 and 1089) made on the owner.
void CreateButtons(CWnd& owner, CFreeUIButton& ok, CFreeUIButton& cancel);
// Their pictures: normal, hover, pressed, disabled.
void LoadButtonImages(CFreeUIButton& ok, CFreeUIButton& cancel);
// Cancel 15 pixels left of the right margin, OK 15 pixels left of it, both
// in the middle of the bottom band.
void PlaceButtons(const CRect& rcClient, int nRightMargin, int nBottomMargin, CFreeUIButton& ok, CFreeUIButton& cancel);
// nCount tabs 20 pixels high from the texts, reaching nTabRight, the first
// selected, the strip drawn over the window's frame picture.
void InitTabs(CSkinTab& tab, const wchar_t* const* ppszTexts, int nCount, CBitmap* pFrame, int nTabRight = 128);
// The selected-tab picture of every tab again, after the skin changed.
void LoadTabSkins(CSkinTab& tab);
// The page in front at rcPage (made with the owner as its parent when it
// has no window yet), the current one hidden; nothing when it is current.
void SwitchToPage(CWnd& owner, CChannelSetPageDlg*& pCurrent, CChannelSetPageDlg& page, UINT nTemplate, const CRect& rcPage);

// The window of its kind, made once from make() on the parent, shown
// without taking the activation and brought forward; null when it could
// not be made.
template <class TDlg, class TMake>
TDlg* ShowSingleWindow(CWnd* pParent, TMake make)
{
    TDlg* pDlg = TDlg::GetSingleton();
    if (!pDlg) {
        pDlg = make();
        if (!pDlg->Create(TDlg::IDD, pParent)) {
            delete pDlg;
            return nullptr;
        }
    }
    if (!pDlg->GetSafeHwnd())
        return nullptr;
    pDlg->ShowWindow(SW_SHOWNOACTIVATE);
    pDlg->SetForegroundWindow();
    return pDlg;
}
} // namespace ChannelSetWindow
