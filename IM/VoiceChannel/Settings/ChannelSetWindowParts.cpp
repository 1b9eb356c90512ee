/*
 * Creates, dresses and places the OK and Cancel buttons of a settings window, fills its vertical
 * tab strip and swaps the page in front. The functions keep no state: the caller owns the buttons,
 * the strip, the pages and the current-page pointer, and passes them in. CreateButtons has to run
 * before PlaceButtons, which takes the button size from the live Cancel window. LoadButtonImages
 * and LoadTabSkins can be run again whenever the pictures change.
 */
#include "IM/VoiceChannel/Settings/ChannelSetWindowParts.h"

#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/SkinTab.h"
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"

namespace ChannelSetWindow {

namespace {
const UINT kTabSkin = 414;
const UINT kButtonNormal = 333, kButtonPressed = 334, kButtonHover = 335, kButtonDisabled = 336;
const int kButtonGap = 15;
} // namespace

void CreateButtons(CWnd& owner, CFreeUIButton& ok, CFreeUIButton& cancel)
{
    const struct {
        CFreeUIButton* pButton;
        UINT nID;
        const wchar_t* pszText;
    } kButtons[] = {{&ok, IDC_SETMAIN_OK, L"确定"}, {&cancel, IDC_SETMAIN_CANCEL, L"取消"}};
    for (const auto& entry : kButtons) {
        entry.pButton->CreateFromImage(&owner, entry.nID, g_AppResources.hPixbank, kButtonNormal, 0, 0, FALSE);
        entry.pButton->SetWindowText(entry.pszText);
        entry.pButton->SetTextPos(20, 5);
        entry.pButton->m_pFont = g_pDefaultFont;
    }
}

void LoadButtonImages(CFreeUIButton& ok, CFreeUIButton& cancel)
{
    // A button that has no window yet is skipped, so a skin change may arrive before
    // CreateButtons.
    for (CFreeUIButton* pButton : {&ok, &cancel})
        if (pButton->GetSafeHwnd())
            pButton->SetImageID(g_AppResources.hPixbank, kButtonNormal, kButtonHover, kButtonPressed, kButtonDisabled, FALSE);
}

void PlaceButtons(const CRect& rcClient, int nRightMargin, int nBottomMargin, CFreeUIButton& ok, CFreeUIButton& cancel)
{
    CRect rcButton;
    cancel.GetWindowRect(&rcButton);
    // The second term centres the button inside the bottom band: a client height of 400, a band of
    // 40 and a button 24 high give 360 + 8 = 368.
    const int y = rcClient.Height() - nBottomMargin + (nBottomMargin - rcButton.Height()) / 2;
    // Both buttons take Cancel's size. With a client width of 500, a right margin of 10 and
    // buttons 70 wide, Cancel starts at 500 - 10 - 15 - 70 = 405 and OK at 405 - 15 - 70 = 320.
    const int xCancel = rcClient.Width() - nRightMargin - kButtonGap - rcButton.Width();
    cancel.MoveWindow(xCancel, y, rcButton.Width(), rcButton.Height());
    ok.MoveWindow(xCancel - kButtonGap - rcButton.Width(), y, rcButton.Width(), rcButton.Height());
}

void InitTabs(CSkinTab& tab, const wchar_t* const* ppszTexts, int nCount, CBitmap* pFrame, int nTabRight)
{
    tab.SetTabCount(nCount);
    for (int i = 0; i < nCount; ++i) {
        // The tabs touch without a gap: tab 0 covers y 4 to 24, tab 1 covers 24 to 44.
        tab.SetRect(i, CRect(2, 20 * i + 4, nTabRight, 20 * i + 24));
        tab.SetText(i, ppszTexts[i]);
    }
    // Reads the count back from the strip, so SetTabCount has to come first.
    LoadTabSkins(tab);
    tab.m_nSelectedTab = 0;
    tab.m_pParentBkBitmap = pFrame;
}

void LoadTabSkins(CSkinTab& tab)
{
    for (int i = 0; i < tab.GetTabCount(); ++i)
        tab.SetSkin(i, g_AppResources.hPixbank, 0, 0, kTabSkin);
}

void SwitchToPage(CWnd& owner, CChannelSetPageDlg*& pCurrent, CChannelSetPageDlg& page, UINT nTemplate, const CRect& rcPage)
{
    if (!page.GetSafeHwnd())
        page.Create(nTemplate, &owner);
    // Tested after the creation, so a page already recorded as current still gets its window if it
    // had none.
    if (pCurrent == &page)
        return;
    page.MoveWindow(rcPage);
    if (pCurrent)
        pCurrent->ShowWindow(SW_HIDE);
    page.ShowWindow(SW_SHOW);
    pCurrent = &page;
}
} // namespace ChannelSetWindow
