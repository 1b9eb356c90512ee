/*
 * Asks before a chat is closed and ties the check box to byNoAskOnChatClose in the logged-on
 * user's settings.
 */
#include "IM/ChatBase/CloseChatNotifyDlg.h"

#include "IM/ChatBase/ChatIds.h"
#include "IMLib/Logon/MainCharacter.h"

IMPLEMENT_DYNAMIC(CCloseChatNotifyDlg, CAskOnceDlg)

namespace {
const CAskOnceDlg::stLayout kLayout = {IDD_CLOSE_CHAT_NOTIFY, IDC_CLOSE_CHAT_QUESTION, IDC_CLOSE_CHAT_NO_ASK, 151, 62, 240, 12};

// Null while there is no main character, so both users of it test the pointer first.
stSysBaseSetInfoExtra* ExtraSettings()
{
    CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    return pSelf ? &pSelf->m_sysSet.baseSetExtra : nullptr;
}
} // namespace

CCloseChatNotifyDlg::CCloseChatNotifyDlg(CWnd* pParent) : CAskOnceDlg(kLayout, pParent)
{
}

bool CCloseChatNotifyDlg::IsSuppressed()
{
    const stSysBaseSetInfoExtra* pSettings = ExtraSettings();
    return pSettings && pSettings->byNoAskOnChatClose;
}

BOOL CCloseChatNotifyDlg::OnInitDialog()
{
    CAskOnceDlg::OnInitDialog();
    m_chkNoAsk.SetCheck(IsSuppressed() ? BST_CHECKED : BST_UNCHECKED);
    SetWindowText(L"关闭提示");
    return TRUE;
}

void CCloseChatNotifyDlg::OnOK()
{
    const bool bNoAsk = m_chkNoAsk.GetCheck() == BST_CHECKED;
    // EndDialog only marks the modal loop as finished, so the lines after it still run; without
    // settings the tick is dropped.
    EndDialog(IDOK);
    if (stSysBaseSetInfoExtra* pSettings = ExtraSettings())
        pSettings->byNoAskOnChatClose = bNoAsk ? 1 : 0;
}
