/*
 * Joins the basic, hot key and guild pages into one settings sheet and gives the rest of the
 * client free functions to open, refresh or reach it. OK saves the first two pages; the guild page
 * instead works through requests, and showing its tab asks the server for the user's guild list.
 * The outside functions find the sheet through its singleton and check for a window before using
 * it, so they can be called when it isn't open.
 */
#include "IM/VoiceChannel/Personal/ChannelUserInforSetDlg.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/GuildRequestCmd.h"

namespace {
const CChannelSheetDlg::stLayout kLayout = {L"设置", CChannelSheetDlg::EColumn::OnWindow, 0, CChannelSheetDlg::COLUMN_WIDTH};
} // namespace

// The base class is constructed before the page members, so the addresses it receives here point
// at pages that don't exist yet. Its constructor may keep them but must not use the pages.
CChannelUserInforSetDlg::CChannelUserInforSetDlg(IWYNetworkIO* pNet, CChannelUserHotKeySetDlg::HolderFn holder)
    : CChannelSheetDlg(IDD, kLayout,
                       {{L"基本设置", &m_basePage, CChannelUserBaseInforSetDlg::IDD},
                        {L"热键设置", &m_hotKeyPage, CChannelUserHotKeySetDlg::IDD},
                        {L"所属公会", &m_unionPage, CChannelUnionInfo::IDD}}),
      m_hotKeyPage(std::move(holder)), m_unionPage(pNet), m_pNet(pNet)
{
    // Every change here is the user's own: OK waits for the first one.
    SetEditing(true);
}

// -- pages -----------------------------------------------------------------------------------

void CChannelUserInforSetDlg::ShowBasePage()
{
    ShowTab(TAB_BASE);
    Invalidate();
    // Comes after ShowTab so that the page is showing; its own focus handler then moves on to the
    // nickname box.
    m_basePage.SetFocus();
}

void CChannelUserInforSetDlg::SendGuildRequest()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!pMe)
        return;
    stGuildOfUserCmd cmd;
    cmd.dwUserID = pMe->m_id;
    // A network given to the constructor wins over the client's service; with neither, the request
    // is dropped silently.
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(&cmd, static_cast<int>(sizeof(cmd)));
}

void CChannelUserInforSetDlg::OnTabShown(int nTab, bool bNewPage)
{
    // Focus moves only for a page made just now; going back to an existing one leaves it alone.
    if (bNewPage)
        CurrentPage()->SetFocus();
    if (nTab != TAB_GUILD)
        return;
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // The icon set is chosen before the list is requested, so that it is in place when the reply
    // builds the rows.
    if (pMe && m_unionPage.GetSafeHwnd())
        m_unionPage.SetIconSet(pMe->m_info.bySex);
    SendGuildRequest();
}

// -- buttons -----------------------------------------------------------------------------------

bool CChannelUserInforSetDlg::SaveOnOK()
{
    // Offline, the user gets the message and nothing is saved, yet the result is true and the OK
    // button stays as it was.
    if (im_context::IsOffline()) {
        SysMsgBox(L"您目前处于离线状态，请上线后再次尝试。", this, 4, L"Vorna提示", 0);
        return true;
    }
    // A failed save leaves OK enabled, so the user can correct the entry and press it again.
    if (!SaveInOrder(m_basePage, m_hotKeyPage))
        return false;
    m_btnOK.EnableWindow(FALSE);
    return true;
}

// -- the window as the other areas reach it ------------------------------------------------

void ShowChannelUserInforSetDlg()
{
    ShowSingleSheet<CChannelUserInforSetDlg>(CWnd::GetDesktopWindow(), [] { return new CChannelUserInforSetDlg; });
}

void ShowChannelUserBasePage()
{
    ShowChannelUserInforSetDlg();
    if (CChannelUserInforSetDlg* pDlg = CChannelUserInforSetDlg::GetSingleton())
        if (pDlg->GetSafeHwnd())
            pDlg->ShowBasePage();
}

// Overwrites unsaved edits on an open sheet. A page without a window yet is skipped by its own
// load method.
void ReloadChannelUserSettings()
{
    CChannelUserInforSetDlg* pDlg = CChannelUserInforSetDlg::GetSingleton();
    if (!pDlg || !pDlg->GetSafeHwnd())
        return;
    pDlg->m_basePage.LoadSettings();
    pDlg->m_hotKeyPage.LoadHotKeys();
}

// Null until the guild page has its window, so callers must test the result.
IChannelUnionPage* ChannelUserUnionPage()
{
    CChannelUserInforSetDlg* pDlg = CChannelUserInforSetDlg::GetSingleton();
    return pDlg && pDlg->m_unionPage.GetSafeHwnd() ? &pDlg->m_unionPage : nullptr;
}
