/*
 * Shows one flock system message as text with links and turns the pressed button into a command to
 * the server. SetSysMsg has to come before the window is created, because OnInitDialog decodes the
 * copied message into m_content, and that decides the text, the buttons and the height. Links and
 * buttons later work from m_content and the display kind. OnOK and OnCancel send their answer
 * first and then let the base class destroy the window.
 */
#include "IM/Flock/Notices/FlockSysMsgNotifyDlg.h"

#include "IM/Flock/FlockIds.h"
#include "IM/Flock/Notices/FlockNoticeOpeners.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/Log.h"


namespace {
// Starts right of the icon, which ends at x = 52, and ends at 322 inside the window's 340.
const CRect kViewRect(57, 44, 57 + 265, 44 + 60);
const int kNoticeIndent = 100;
const int kIconNotice = 4;

using im_context::SendToServer;
using im_context::MyID;

bool IsOwnMember(uint32_t dwFlockID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation && pRelation->IsUserInFlock(MyID(), dwFlockID);
}

size_t OwnFlockCount()
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // Without a relation manager the count is 0, so the flock limit does not hold an acceptance
    // back.
    return pRelation ? pRelation->GetFlocks().size() : 0;
}
} // namespace

BEGIN_MESSAGE_MAP(CFlockSysMsgNotifyDlg, CFlockNoticeBaseDlg)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CFlockSysMsgNotifyDlg::CFlockSysMsgNotifyDlg(CWnd* pParent) : CFlockNoticeBaseDlg(IDD_FLOCK_SYSMSG_NOTIFY, pParent)
{
}

CFlockSysMsgNotifyDlg::~CFlockSysMsgNotifyDlg() = default;

void CFlockSysMsgNotifyDlg::SetSysMsg(const CSystemMessageManager::SystemMessage* pMsg, bool bLive, uint8_t byKind)
{
    if (!pMsg)
        return;
    m_bLive = bLive;
    m_byKind = byKind;
    m_msg = *pMsg;
    m_bHasMsg = true;
}

BOOL CFlockSysMsgNotifyDlg::OnInitDialog()
{
    CFlockNoticeBaseDlg::OnInitDialog();
    m_pView = MakeNoticeTextView();
    m_pView->Create(this, kViewRect, IDC_FLOCK_SYSMSG_VIEW);
    // The view must exist by now, since this call writes the runs into it. PlaceWindow has to
    // follow, because it needs the decoded flags.
    FillMsgContext();
    PlaceWindow(WIDTH, m_content.bRefused ? REFUSED_HEIGHT : HEIGHT, m_content.bTwoButtons);
    // A refusal carries a reason, so the view grows by as much as the window does: 60 + 190 - 150
    // = 100 high.
    if (m_content.bRefused && m_pView->GetWnd()->GetSafeHwnd())
        m_pView->GetWnd()->MoveWindow(kViewRect.left, kViewRect.top, kViewRect.Width(),
                                      kViewRect.Height() + REFUSED_HEIGHT - HEIGHT);
    return TRUE;
}

void CFlockSysMsgNotifyDlg::ClickRun(size_t nRun)
{
    if (nRun >= m_content.runs.size())
        return;
    const stFlockMsgRun& run = m_content.runs[nRun];
    if (run.kind == stFlockMsgRun::USER_LINK) {
        if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
            pInfo->PopSeeInforDlgByID(m_content.dwUserID, 1);
    } else if (run.kind == stFlockMsgRun::FLOCK_LINK) {
        OpenFlockSetting(m_content.dwFlockID);
    }
}

void CFlockSysMsgNotifyDlg::FillMsgContext()
{
    // Without a message m_content keeps its defaults: the window opens with an empty view and its
    // buttons send nothing.
    if (!WY_CHECK(m_bHasMsg, "0"))
        return;
    m_content = ReadFlockSysMsg(m_msg, m_byKind);
    SetIcon(m_content.nIcon);
    m_btnOK.SetWindowText(m_content.okText.c_str());
    m_btnCancel.SetWindowText(m_content.cancelText.c_str());
    if (m_pView) {
        m_pView->Begin(kNoticeIndent);
        // Each link remembers its index among all runs, plain ones included. An invitation has the
        // runs role, user, text, flock, full stop, so its flock link calls ClickRun(3).
        for (size_t i = 0; i < m_content.runs.size(); ++i) {
            const stFlockMsgRun& run = m_content.runs[i];
            if (run.kind == stFlockMsgRun::PLAIN)
                m_pView->AddText(run.text, RGB(0, 0, 0));
            else
                m_pView->AddLink(run.text, [this, i] { ClickRun(i); });
        }
        m_pView->End();
    }
    // bAccepted is set only when the whole payload could be read, so a broken message asks for
    // nothing.
    if (m_byKind == KIND_APPLY_RESULT && m_content.bAccepted) {
        // The new member asks for the flock's full member data at once.
        stRequestFlockMembersGroupUserCmd cmd;
        cmd.dwFlockID = m_content.dwFlockID;
        SendToServer(&cmd, sizeof(cmd));
    }
}

void CFlockSysMsgNotifyDlg::AcceptInvitation()
{
    // A user in 19 flocks may still accept; with 20 the box appears and no answer goes out. OnOK
    // closes the notice in either case.
    if (OwnFlockCount() >= MAX_FLOCKS) {
        SysMsgBox(L"群已达上限，请退出一个群再进行申请。", this, kIconNotice, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
        return;
    }
    if (IsOwnMember(m_content.dwFlockID))
        return;
    // An invitation from the creator or an administrator is accepted directly, with no further
    // consent.
    if (m_content.byInviterRole == FLOCKMASK_CREATOR || m_content.byInviterRole == FLOCKMASK_ADMIN) {
        stInviteAnswerGroupUserCmd cmd(protocol::GROUPUSER_PARA_INVITE_ACCEPT);
        cmd.dwFlockID = m_content.dwFlockID;
        cmd.dwUserID = m_content.dwUserID;
        cmd.dwInviterID = m_content.dwUserID;
        SendToServer(&cmd, sizeof(cmd));
        return;
    }
    // An ordinary member's invitation still needs the managers' consent.
    OpenFlockJoinVerify(m_content.dwFlockID, L"群邀请");
}

void CFlockSysMsgNotifyDlg::RefuseInvitation()
{
    // Someone who has become a member since the invitation came sends no refusal either.
    if (!m_bLive || IsOwnMember(m_content.dwFlockID))
        return;
    stInviteAnswerGroupUserCmd cmd(protocol::GROUPUSER_PARA_INVITE_ANSWER);
    cmd.dwFlockID = m_content.dwFlockID;
    cmd.dwUserID = MyID();
    cmd.dwInviterID = m_content.dwUserID;
    SendToServer(&cmd, sizeof(cmd));
}

void CFlockSysMsgNotifyDlg::OnOK()
{
    // Unfilled content may hold a flock id of 0, so it must not reach a command. Kinds without a
    // branch here just close.
    if (m_content.bFilled) {
        if (m_byKind == KIND_INVITATION) {
            AcceptInvitation();
        } else if (m_byKind == KIND_REMOVE_MEMBER) {
            stTwoIdsGroupUserCmd cmd;
            cmd.cmd = protocol::GROUPUSER_CMD;
            cmd.para = protocol::GROUPUSER_PARA_REMOVE_MEMBER;
            cmd.dwFirst = m_content.dwFlockID;
            cmd.dwSecond = m_content.dwUserID;
            SendToServer(&cmd, sizeof(cmd));
        } else if (m_byKind == KIND_DISMISS) {
            stOneIdGroupUserCmd cmd;
            cmd.cmd = protocol::GROUPUSER_CMD;
            cmd.para = protocol::GROUPUSER_PARA_DISMISS;
            cmd.dwID = m_content.dwFlockID;
            SendToServer(&cmd, sizeof(cmd));
        }
    }
    CFlockNoticeBaseDlg::OnOK();
}

void CFlockSysMsgNotifyDlg::OnCancel()
{
    if (m_content.bFilled && m_byKind == KIND_INVITATION)
        RefuseInvitation();
    CFlockNoticeBaseDlg::OnCancel();
}

void CFlockSysMsgNotifyDlg::OnDestroy()
{
    // Done here so that it covers every way the window is destroyed. The handle is still valid
    // during WM_DESTROY, so GetParent works, which it no longer would in PostNcDestroy.
    if (m_byKind == KIND_REMOVE_MEMBER || m_byKind == KIND_DISMISS) {
        if (CWnd* pParent = GetParent())
            pParent->EnableWindow(TRUE);
    }
    CFlockNoticeBaseDlg::OnDestroy();
}
