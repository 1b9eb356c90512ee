/*
 * Hosts the guild page object inside a settings page and passes creation, loading, saving, sizing
 * and recolouring on to it. The object exists from construction, but its window appears only in
 * CreatePage, so code that needs the window asks PageWindow first. A change notice from it marks
 * the settings window modified.
 */
#include "IM/Setting/SettingGuildPage.h"

#include "IMLib/Logon/MainCharacter.h"

BEGIN_MESSAGE_MAP(CSettingGuildPage, CSettingPage)
    ON_WM_SIZE()
    ON_MESSAGE(WM_CHANNEL_UNION_CHANGED, OnGuildChanged)
END_MESSAGE_MAP()

CSettingGuildPage::CSettingGuildPage() : CSettingPage(0), m_pGuild(MakeChannelUnionPage()) {}

BOOL CSettingGuildPage::CreatePage(CWnd* pParent)
{
    // The base got template id 0, so an empty dialog is built in memory.
    CDlgTemplateBuilder page(WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 100, 100, L"", L"宋体", 9);
    if (!CreateIndirect(page.GetTemplate(), pParent))
        return FALSE;
    m_pGuild->CreatePage(this);
    m_pGuild->ShowNickName();
    if (CWnd* pWnd = m_pGuild->PageWindow())
        pWnd->ShowWindow(SW_SHOW);
    // CreateIndirect already ran InitData through OnInitDialog, before the hosted page was
    // created, so the nickname is filled in again.
    InitData();
    return TRUE;
}

IChannelUnionPage* CSettingGuildPage::GuildPage()
{
    return m_pGuild->PageWindow() ? m_pGuild.get() : nullptr;
}

void CSettingGuildPage::InitData()
{
    if (const CMainCharacter* pMe = CMainCharacter::GetSingleton())
        m_pGuild->SetNickName(pMe->m_channelNickName);
}

// The nickname is checked when it is saved, not when another page is
// chosen: an empty box keeps the stored nickname.
bool CSettingGuildPage::SaveData()
{
    if (!m_pGuild->CheckResult())
        return false;
    m_pGuild->SaveResult();
    return true;
}

void CSettingGuildPage::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // Sizing can arrive while CreateIndirect runs, before the hosted window exists.
    if (CWnd* pWnd = m_pGuild->PageWindow()) {
        pWnd->MoveWindow(0, 0, cx, cy);
        m_pGuild->ShowNickName();
    }
}

LRESULT CSettingGuildPage::OnGuildChanged(WPARAM, LPARAM)
{
    NotifyModified();
    return 0;
}

void CSettingGuildPage::TakeScheme(const CColourChange& change)
{
    m_pGuild->TakeScheme(change);
    CSettingPage::TakeScheme(change);
}
