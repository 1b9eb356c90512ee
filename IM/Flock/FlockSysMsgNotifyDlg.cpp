/*
 * Shows one flock system message as rich text with its buttons and turns the user's choice into a
 * group command. SetSysMsg has to hand over the message before the window is made, because
 * OnInitDialog has FillMsgContext decode it into m_content. From then on m_content and m_byKind
 * decide the layout, the targets of the links and what OnOK and OnCancel send. Accepting an
 * invitation either answers the server directly or goes on to the join-verify dialog, depending on
 * who invited.
 */
#include "IM/Flock/FlockSysMsgNotifyDlg.h"

#include "IM/Flock/FlockIds.h"
#include "IM/Flock/FlockNoticeOpeners.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/Log.h"

#include <cstring>

namespace {
const CRect kViewRect(57, 44, 57 + 265, 44 + 60);
// CHARFORMAT heights are in twips, twentieths of a point, so 180 is 9 points.
const int kTextTwips = 180;
const int kIconNotice = 4;

// The length is passed beside the command because the parameter has the base type: sizeof(cmd) in
// here would cover the header alone. With no net service the command is dropped without a report.
void Send(const stNullUserCmd& cmd, size_t nLength)
{
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        pNet->NetSendCommand(&cmd, static_cast<int>(nLength));
}

uint32_t OwnID()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // 0 stands for "no main character yet".
    return pMe ? pMe->m_id : 0;
}

bool IsOwnMember(uint32_t dwFlockID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // Without a relation manager the answer is false, so callers go on as for a non-member.
    return pRelation && pRelation->IsUserInFlock(OwnID(), dwFlockID);
}

size_t OwnFlockCount()
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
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

// Stores the message by assignment and keeps no pointer to the caller's. A null message changes
// nothing; m_bHasMsg then keeps its value, and FillMsgContext stops at its check if no message was
// ever set.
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
    m_richView.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, kViewRect, this, IDC_FLOCK_SYSMSG_VIEW);
    m_richView.Init(m_hWnd);
    m_richView.SetReadOnly(TRUE);
    m_richView.SetBackgroundColor(FALSE, RGB(255, 255, 255));
    m_richView.m_bMenuExtras = false;
    CHARFORMATW cf = {};
    cf.cbSize = sizeof(cf);
    // CFM_BOLD is in the mask while dwEffects stays zero, which switches bold off rather than
    // leaving it as it was.
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD;
    cf.yHeight = kTextTwips;
    wcscpy(cf.szFaceName, L"宋体");
    m_richView.SetDefaultCharFormat(cf);
    // Must come before PlaceWindow: bRefused and bTwoButtons, which choose the size and the
    // buttons, are filled in here.
    FillMsgContext();
    PlaceWindow(WIDTH, m_content.bRefused ? REFUSED_HEIGHT : HEIGHT, m_content.bTwoButtons);
    // The view grows by as much as the window does, so the space below it stays the same.
    if (m_content.bRefused)
        m_richView.MoveWindow(kViewRect.left, kViewRect.top, kViewRect.Width(), kViewRect.Height() + REFUSED_HEIGHT - HEIGHT);
    return TRUE;
}

void CFlockSysMsgNotifyDlg::InsertRun(const stFlockMsgRun& run)
{
    if (run.kind == stFlockMsgRun::PLAIN) {
        m_richView.InsertMsgText(run.text, RGB(0, 0, 0), false);
        // Text appended after a link takes the link's marks with it; the
        // run just written is still selected.
        CHARFORMAT2W cf = {};
        cf.cbSize = sizeof(cf);
        // Both bits are in the mask and dwEffects is zero, so the two marks are cleared and the
        // other formatting is left alone.
        cf.dwMask = CFM_LINK | CFM_PROTECTED;
        m_richView.SetSelectionCharFormat(cf);
        return;
    }
    CWYIMShowRichEdit::stLinkInfo link;
    link.strText = run.text;
    link.kind = CWYIMShowRichEdit::LINK_ACTION;
    // The id travels in dwParam and comes back as the action's second argument, so the lambdas
    // capture nothing and do not depend on this dialog. A run that is neither plain nor a user
    // link is treated as a flock link.
    if (run.kind == stFlockMsgRun::USER_LINK) {
        link.dwParam = m_content.dwUserID;
        link.action = [](const std::wstring&, uint32_t dwUserID) {
            if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
                pInfo->PopSeeInforDlgByID(dwUserID, 1);
        };
    } else {
        link.dwParam = m_content.dwFlockID;
        link.action = [](const std::wstring&, uint32_t dwFlockID) { OpenFlockSetting(dwFlockID); };
    }
    m_richView.InsertMsgText(run.text, CWYIMShowRichEdit::kLinkColor, false, true, &link);
}

void CFlockSysMsgNotifyDlg::FillMsgContext()
{
    if (!WY_CHECK(m_bHasMsg, "0"))
        return;
    m_content = ReadFlockSysMsg(m_msg, m_byKind);
    SetIcon(m_content.nIcon);
    m_btnOK.SetWindowText(m_content.okText.c_str());
    m_btnCancel.SetWindowText(m_content.cancelText.c_str());
    m_richView.BeginInsertMsg();
    m_richView.SetIndent(CWYIMShowRichEdit::kNoticeIndent);
    for (const stFlockMsgRun& run : m_content.runs)
        InsertRun(run);
    m_richView.EndInsertMsg(2);
    if (m_byKind == KIND_APPLY_RESULT && m_content.bAccepted) {
        // The new member asks for the flock's full member data at once.
        stRequestFlockMembersGroupUserCmd cmd;
        cmd.dwFlockID = m_content.dwFlockID;
        Send(cmd, sizeof(cmd));
    }
}

// The limit is tested before membership, so a user with MAX_FLOCKS flocks gets the box even for a
// flock he is already in. OnOK closes the dialog after each of these outcomes.
void CFlockSysMsgNotifyDlg::AcceptInvitation()
{
    if (OwnFlockCount() >= MAX_FLOCKS) {
        SysMsgBox(L"群已达上限，请退出一个群再进行申请。", this, kIconNotice, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
        return;
    }
    if (IsOwnMember(m_content.dwFlockID))
        return;
    // The role is compared as a whole value, not tested bit by bit.
    if (m_content.byInviterRole == FLOCKMASK_CREATOR || m_content.byInviterRole == FLOCKMASK_ADMIN) {
        stInviteAnswerGroupUserCmd cmd(protocol::GROUPUSER_PARA_INVITE_ACCEPT);
        cmd.dwFlockID = m_content.dwFlockID;
        cmd.dwUserID = m_content.dwUserID;
        cmd.dwInviterID = m_content.dwUserID;
        Send(cmd, sizeof(cmd));
        return;
    }
    // An ordinary member's invitation still needs the managers' consent.
    OpenFlockJoinVerify(m_content.dwFlockID, L"群邀请");
}

// A refusal goes out just for a live message, and not once the user has joined the flock;
// otherwise cancelling closes the dialog silently.
void CFlockSysMsgNotifyDlg::RefuseInvitation()
{
    if (!m_bLive || IsOwnMember(m_content.dwFlockID))
        return;
    stInviteAnswerGroupUserCmd cmd(protocol::GROUPUSER_PARA_INVITE_ANSWER);
    cmd.dwFlockID = m_content.dwFlockID;
    cmd.dwUserID = OwnID();
    cmd.dwInviterID = m_content.dwUserID;
    Send(cmd, sizeof(cmd));
}

void CFlockSysMsgNotifyDlg::OnOK()
{
    // Without decoded content there are no ids to send, so the button merely closes the dialog.
    // The same holds for kinds not named here.
    if (m_content.bFilled) {
        if (m_byKind == KIND_INVITATION) {
            AcceptInvitation();
        } else if (m_byKind == KIND_REMOVE_MEMBER) {
            stTwoIdsGroupUserCmd cmd;
            cmd.cmd = protocol::GROUPUSER_CMD;
            cmd.para = protocol::GROUPUSER_PARA_REMOVE_MEMBER;
            cmd.dwFirst = m_content.dwFlockID;
            cmd.dwSecond = m_content.dwUserID;
            Send(cmd, sizeof(cmd));
        } else if (m_byKind == KIND_DISMISS) {
            stOneIdGroupUserCmd cmd;
            cmd.cmd = protocol::GROUPUSER_CMD;
            cmd.para = protocol::GROUPUSER_PARA_DISMISS;
            cmd.dwID = m_content.dwFlockID;
            Send(cmd, sizeof(cmd));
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
    // Done here rather than in OnOK and OnCancel so that it covers each way the window can end. A
    // parent left disabled would take no input.
    if (m_byKind == KIND_REMOVE_MEMBER || m_byKind == KIND_DISMISS) {
        if (CWnd* pParent = GetParent())
            pParent->EnableWindow(TRUE);
    }
    CFlockNoticeBaseDlg::OnDestroy();
}
