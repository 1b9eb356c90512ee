/*
 * Gives a dialog its nine frame pictures, two caption buttons and caption label, and works out
 * where the next client window should open. The place is computed by pure arithmetic in
 * CascadeWindowRect; WriteCascadedPlace feeds it the real screen measures and hands the result to
 * CSysParameter.
 */
#include "IM/Logon/LogonFrame.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Logon/LogonIds.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Config/SysParameter.h"

namespace {
const int kFillStretch = 3;
const int kCascadeStep = 25;

int TaskbarHeight()
{
    RECT rcWork = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    // The screen height less the work area's height: 1080 - 1040 gives 40.
    return ::GetSystemMetrics(SM_CYSCREEN) - (rcWork.bottom - rcWork.top);
}
} // namespace

void DressLogonFrame(CFreeUIDialog& dlg)
{
    HMODULE hPanelset = g_AppResources.hPanelset;
    dlg.SetTopLeftImage(hPanelset, 137, kFillStretch);
    dlg.SetTopImage(hPanelset, 138, kFillStretch);
    dlg.SetTopRightImage(hPanelset, 139, kFillStretch);
    dlg.SetLeftImage(hPanelset, 134, kFillStretch);
    dlg.SetCenterImage(hPanelset, 135, kFillStretch);
    dlg.SetRightImage(hPanelset, 136, kFillStretch);
    dlg.SetBottomLeftImage(hPanelset, 131, kFillStretch);
    dlg.SetBottomImage(hPanelset, 132, kFillStretch);
    dlg.SetBottomRightImage(hPanelset, 133, kFillStretch);
    // The buttons and the label are child windows, so dlg must already have its own window when
    // this runs.
    dlg.m_btnClose.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &dlg, IDC_LOGON_CLOSE_BUTTON);
    dlg.m_btnMin.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &dlg, IDC_LOGON_MIN_BUTTON);
    dlg.SetCloseButton(hPanelset, 172, 173, 171, 172, -32, 0, FREEUI_KEY_COLOR);
    dlg.SetMinButton(hPanelset, 175, 176, 174, 175, -62, 0, FREEUI_KEY_COLOR);
    CString caption;
    caption.LoadString(IDS_VORNA);
    dlg.m_stcCaption.Create(caption, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOPREFIX, CRect(26, 5, 136, 25), &dlg,
                            0xFFFF);
    dlg.m_stcCaption.m_pFont = g_pDefaultFont;
    dlg.m_stcCaption.m_crText = RGB(255, 255, 255);
}

CRect CascadeWindowRect(const CRect& rc, int cxScreen, int cyWork)
{
    const int w = rc.Width(), h = rc.Height();
    // The bottom edge is tested first. With cyWork 1040, a window at (100, 700, 500, 1020) would
    // reach 1045, so it goes to the last return: (125, 10, 525, 330).
    if (rc.bottom + kCascadeStep < cyWork) {
        // At the right edge only the left side starts again at 10; the top still moves down by a
        // step.
        if (rc.right + kCascadeStep >= cxScreen)
            return CRect(10, rc.top + kCascadeStep, w + 10, rc.bottom + kCascadeStep);
        return CRect(rc.left + kCascadeStep, rc.top + kCascadeStep, rc.right + kCascadeStep, rc.bottom + kCascadeStep);
    }
    return CRect(rc.left + kCascadeStep, 10, rc.right + kCascadeStep, h + 10);
}

void WriteCascadedPlace(const CRect& rc)
{
    CSysParameter* pSys = CSysParameter::GetSingleton();
    if (!pSys)
        return;
    // Taking the taskbar's height off the screen height leaves the usable height that
    // CascadeWindowRect expects.
    const CRect next =
        CascadeWindowRect(rc, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN) - TaskbarHeight());
    pSys->SaveMainUIPosByRect(next);
}
