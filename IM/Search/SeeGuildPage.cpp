/*
 * Hosts a guild page made in the constructor, creates its window along with the dialog and keeps
 * it stretched over the whole client area.
 */
#include "IM/Search/SeeGuildPage.h"

#include "IM/Search/SeeInfoIds.h"

BEGIN_MESSAGE_MAP(CSeeGuildPage, CSeeInfoPage)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CSeeGuildPage::CSeeGuildPage() : CSeeInfoPage(IDD_SEE_GUILD_PAGE), m_pGuild(MakeChannelUnionPage()) {}

BOOL CSeeGuildPage::OnInitDialog()
{
    CSeeInfoPage::OnInitDialog();
    m_pGuild->CreatePage(this);
    if (CWnd* pWnd = m_pGuild->PageWindow()) {
        CRect rc;
        GetClientRect(&rc);
        pWnd->MoveWindow(rc);
        pWnd->ShowWindow(SW_SHOW);
        m_pGuild->ShowNickName();
    }
    return TRUE;
}

void CSeeGuildPage::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message can arrive while the dialog is still being created, before the hosted page
    // has a window.
    if (CWnd* pWnd = m_pGuild->PageWindow()) {
        pWnd->MoveWindow(0, 0, cx, cy);
        m_pGuild->ShowNickName();
    }
}
