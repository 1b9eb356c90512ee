/*
 * Fits the channel settings windows onto the general settings sheet and adds the rule for when OK
 * can be pressed. The constructor converts one page list twice: into the rows the sheet works
 * with, and into channel page pointers kept for the skin change. While editing, OK starts greyed
 * and a WM_CHANNELSET_PAGE_CHANGED message enables it.
 */
#include "IM/VoiceChannel/Settings/ChannelSheetDlg.h"

#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"

namespace {
const UINT kColumnPicture = 411, kTabPicture = 414;

// The base class finds its controls by its own ids, so a mismatch with the channel ids has to stop
// the build.
static_assert(IDC_SETMAIN_TAB == CSettingSheetDlg::IDC_SHEET_TAB && IDC_SETMAIN_OK == CSettingSheetDlg::IDC_SHEET_OK &&
                  IDC_SETMAIN_CANCEL == CSettingSheetDlg::IDC_SHEET_CANCEL,
              "the channel templates and the sheet agree on the strip and the buttons");

CSettingSheetDlg::stSheetLayout SheetLayout(const CChannelSheetDlg::stLayout& layout)
{
    return {layout.pszCaption,
            {CChannelSheetDlg::WIDTH, CChannelSheetDlg::HEIGHT},
            layout.column,
            kColumnPicture,
            kTabPicture,
            CChannelSheetDlg::COLUMN_WIDTH,
            layout.nStripTop,
            2,
            layout.nTabRight};
}

std::vector<CSettingSheetDlg::stSheetPage> SheetPages(const std::vector<CChannelSheetDlg::stPage>& pages)
{
    std::vector<CSettingSheetDlg::stSheetPage> rows;
    for (const CChannelSheetDlg::stPage& page : pages)
        rows.push_back({page.pszText, page.pPage, page.nTemplate});
    return rows;
}

// Only pointers are copied; the pages have to live as long as the sheet, which uses them at each
// skin change.
std::vector<CChannelSetPageDlg*> ChannelPages(const std::vector<CChannelSheetDlg::stPage>& pages)
{
    std::vector<CChannelSetPageDlg*> channelPages;
    for (const CChannelSheetDlg::stPage& page : pages)
        channelPages.push_back(page.pPage);
    return channelPages;
}
} // namespace

BEGIN_MESSAGE_MAP(CChannelSheetDlg, CSettingSheetDlg)
    ON_MESSAGE(WM_CHANNELSET_PAGE_CHANGED, OnPageChanged)
END_MESSAGE_MAP()

CChannelSheetDlg::CChannelSheetDlg(UINT nIDTemplate, const stLayout& layout, std::vector<stPage> pages, int nTabs)
    : CSettingSheetDlg(nIDTemplate, SheetLayout(layout), SheetPages(pages), nTabs), m_channelPages(ChannelPages(pages))
{
}

BOOL CChannelSheetDlg::OnInitDialog()
{
    CSettingSheetDlg::OnInitDialog();
    ModifyStyle(0, WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    // SetEditing may have run before the button had a window and then only stored the flag, so the
    // state is applied here.
    m_btnOK.EnableWindow(!m_bEditing);
    return TRUE;
}

// Answers Close in every case. A derived window can act in OnDismiss but cannot keep the window
// open from there.
CSettingSheetDlg::ECancel CChannelSheetDlg::CancelChoice()
{
    OnDismiss();
    return ECancel::Close;
}

LRESULT CChannelSheetDlg::OnPageChanged(WPARAM, LPARAM)
{
    if (m_btnOK.GetSafeHwnd())
        m_btnOK.EnableWindow(TRUE);
    return 0;
}

void CChannelSheetDlg::LoadSkinImage()
{
    CSettingSheetDlg::LoadSkinImage();
    // Pages without a window are passed over, as they have nothing on screen to refresh.
    for (CChannelSetPageDlg* pPage : m_channelPages)
        if (pPage->GetSafeHwnd())
            pPage->LoadSkin();
}
