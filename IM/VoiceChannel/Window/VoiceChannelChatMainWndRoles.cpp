// The channel window brings the model and its panes in line when a role is
// given or taken, a member leaves his resident guild, is kicked or has his
// speech or typing banned, and tells the user in an event line.
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"

#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMultiSelMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Admin/ChannelDisciplineDlgs.h"
#include "IM/VoiceChannel/Settings/ChannelSetMainDlg.h"
#include "IM/VoiceChannel/Window/ChannelRoleRules.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
using channel_context::ChannelModel;
using im_context::MyID;

// Visitors and guests without a staff kind are not told of others' roles.
bool SeesOthersRoles(CMainVoiceChannel& model)
{
    // A smaller byPower ranks higher, so only values below POWER_GUEST pass by rank. Without a
    // record of my own the answer is yes.
    const ChannelMember* pMe = model.GetMyMember();
    return !pMe || pMe->byStaffKind != STAFF_NONE || pMe->byPower < POWER_GUEST;
}

} // namespace

// Applies the server's answer to a role removal in a fixed order: model first, then the member's
// tree item, then the event line. RoleRemovalOutcome decides what changes and which line is told.
void CVoiceChannelChatMainWnd::ReturnDelMemberPower(uint32_t dwActor, uint32_t dwUserID, uint8_t byResult, uint16_t wSubChannelID)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    ChannelMember* pMember = pModel->FindMember(dwUserID);
    if (!pMember) {
        pModel->SetMemberPower(dwUserID, wSubChannelID, POWER_VISITOR, true);
        return;
    }
    if (byResult != protocol::POWER_RESULT_DONE) {
        // A member with an empty nickname is named by his user id instead.
        const std::wstring nick = appFieldToWide(pMember->szNickName, ChannelMember::kNickBytes - 1, CP_OEMCP);
        ShowNotice((L"删除用户 " + (nick.empty() ? std::to_wstring(dwUserID) : nick) + L" 的权限失败！").c_str());
        return;
    }
    const SubChannel* pRecord = pModel->FindSubChannel(wSubChannelID);
    if (!pRecord)
        return;
    // The decision weighs the power he shows now, the sub-channel the role belonged to, the one he
    // is in and the power recorded for him there. It must be taken before any of these is changed
    // below.
    const stRoleRemoval outcome = RoleRemovalOutcome(pMember->byPower, wSubChannelID, pMember->wSubChannelID, pRecord->GetPower(dwUserID));
    if (outcome.bStop)
        return;
    if (outcome.bRevoke) {
        pModel->RevokeAllPowers(dwUserID);
        if (dwUserID == MyID())
            if (CMainCharacter* pMainChar = CMainCharacter::GetSingleton())
                pMainChar->SetCurrentChannel("", 0);
    } else {
        // Zero leaves the power he shows as it is, while the sub-channel's record is set to member
        // in either case.
        if (outcome.byNewPower)
            pMember->byPower = outcome.byNewPower;
        pModel->SetMemberPower(dwUserID, wSubChannelID, POWER_MEMBER, false);
    }
    // The tree is updated before the test of who may be told, so users who get no event line still
    // see the new role.
    m_tree.UpdateMemberItem(*pMember, true);
    const bool bMine = dwUserID == MyID();
    if (!bMine && !SeesOthersRoles(*pModel))
        return;
    if (outcome.byLine && CMainCharacter::GetSingleton()) {
        // My own rights have changed, so the comment pane's edit button has to be worked out
        // again.
        if (bMine && m_right.GetSafeHwnd())
            m_right.m_comment.UpdateEditButton();
        const ChannelMember* pMe = pModel->GetMyMember();
        // Another's sub-channel role is told only in my sub-channel or to its actor.
        const bool bTold = outcome.byLine != 3 || bMine || dwActor == MyID() || (pMe && pMe->wSubChannelID == wSubChannelID);
        if (bTold)
            m_lines.ShowPowerRemovedLine(dwActor, dwUserID, outcome.byLine);
    }
    m_tree.ResetMicItemSpeakState(dwUserID);
}

void CVoiceChannelChatMainWnd::NotifySetMemberPower(uint32_t dwActor, const stChannelMaster& master, uint8_t byResult)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    if (byResult != protocol::POWER_RESULT_DONE) {
        // An empty text means that this failure is passed over in silence.
        const std::wstring text = GrantFailureText(master.byPower, byResult);
        if (!text.empty())
            ShowNotice(text.c_str());
        return;
    }
    ChannelMember* pMember = pModel->FindMember(master.dwUserID);
    // The grant changes the record of a member who is present; for anyone else there is neither a
    // tree item to update nor a line to show.
    if (!pMember)
        return;
    pMember->byPower = master.byPower;
    m_tree.UpdateMemberItem(*pMember, true);
    if (!CMainCharacter::GetSingleton())
        return;
    const bool bMine = master.dwUserID == MyID();
    if (bMine && m_right.GetSafeHwnd())
        m_right.m_comment.UpdateEditButton();
    if (bMine || SeesOthersRoles(*pModel))
        m_lines.ShowPowerGivenLine(dwActor, master.dwUserID, master.byPower);
}

void CVoiceChannelChatMainWnd::ReturnExitResidentGuild(uint32_t dwUserID)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    ChannelMember* pMember = pModel->FindMember(dwUserID);
    // The powers are revoked before the null test, so a user who is not in the channel loses them
    // as well. Only the visible part needs him present.
    pModel->RevokeAllPowers(dwUserID);
    if (!pMember)
        return;
    pMember->byPower = POWER_VISITOR;
    m_tree.UpdateMemberItem(*pMember, true);
    m_tree.ResetMicItemSpeakState(dwUserID);
}

void CVoiceChannelChatMainWnd::MemberBeKicked(uint32_t dwActor, uint32_t dwUserID, uint16_t wSubChannelID, const std::string& reason,
                                               uint32_t dwBanSeconds)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    // The line is shown only if the one who kicked is still known to the model; the kicked user is
    // not looked up here.
    if (!pModel->FindMember(dwActor))
        return;
    const SubChannel* pRecord = pModel->FindSubChannel(wSubChannelID);
    // An unknown sub-channel gives an empty place name, and the line is still shown.
    const std::wstring place = pRecord ? appFieldToWide(pRecord->szName, SubChannel::kNameBytes - 1, CP_OEMCP) : std::wstring();
    m_lines.ShowKickLine(dwActor, dwUserID, place, appAnsiToWide(reason, CP_OEMCP), dwBanSeconds);
}

void CVoiceChannelChatMainWnd::OnMemberStateChange(const ChannelMember* pMember, uint32_t dwActor, uint8_t byNew, uint8_t byOld)
{
    if (!pMember) {
        // The report is followed by a return, as the member is dereferenced below.
        appAssertReleaseReport("pMemberInfor", "OnMemberStateChange", "IM/VoiceChannelChatMainWndRoles", __LINE__);
        return;
    }
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    // A change to myself is told whatever my role; a change to others only to those who may see
    // roles.
    if (pMember->dwUserID == MyID() || SeesOthersRoles(*pModel))
        m_lines.ShowStateChangeLine(dwActor, *pMember, byNew, byOld);
}

void CVoiceChannelChatMainWnd::OnLockIDAndMacFail()
{
    ShowNotice(L"冻结用户ID和MAC地址操作失败！");
}

void CVoiceChannelChatMainWnd::OnKickByTimeFail()
{
    ShowNotice(L"将用户踢出频道(带时间)操作失败(该用户可能已经离开频道)。");
}

// A full black list offers to tidy it (in the settings window's black-list
// page) or to freeze the user's id and machine instead.
void CVoiceChannelChatMainWnd::OnAddUserToBlackListReturn(uint32_t dwUserID, uint8_t byResult)
{
    switch (byResult) {
    case 1: {
        // The window may be gone by the time the user chooses.
        const HWND hWnd = GetSafeHwnd();
        // The callback takes copies of the handle and the user id rather than this, so it holds
        // nothing that the window's end would invalidate.
        AskTwoChoiceBox(L"黑名单人数已达上限，建议您整理频道黑名单（点击下面“整理”按钮）或者冻结该Vorna号（点击下方“冻结”按钮）！",
                        L"整理", L"冻结", kPromptCaption, "channel black list full", [hWnd, dwUserID](int nChoice) {
                            // Tidying needs the channel model but not this window, so it works
                            // even after the window has closed. The settings singleton is used
                            // only once ShowChannelSetMainDlg has succeeded.
                            if (nChoice == CSysMultiSelMsgDlg::IDFIRSTCHOICE && WY_CHECK(ChannelModel(), "pVoiceChannel") &&
                                ShowChannelSetMainDlg(3, CWnd::GetDesktopWindow()))
                                CChannelSetMainDlg::GetSingleton()->ShowBlackListPage(ChannelModel()->GetChannelID());
                            // FromHandlePermanent finds only windows that MFC already has an
                            // object for and gives null once ours is gone. The cast also rejects a
                            // handle that now belongs to another kind of window.
                            auto* pWnd = dynamic_cast<CVoiceChannelChatMainWnd*>(CWnd::FromHandlePermanent(hWnd));
                            if (nChoice == CSysMultiSelMsgDlg::IDSECONDCHOICE && WY_CHECK(ChannelModel(), "pVoiceChannel") && pWnd)
                                pWnd->MemberTree().LockMemberIDAndMAC(dwUserID);
                        });
        break;
    }
    case 2:
        ShowLockIDNotice(dwUserID);
        break;
    case 3:
        ShowNotice(L"操作失败，用户已离开频道！");
        break;
    // Any other result, success included, shows nothing.
    default:
        break;
    }
}
