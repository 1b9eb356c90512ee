#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChatWindows.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/VoiceManager.h"
#include "WySystem/Log.h"

namespace {
const int kPeerRequestPage = 1;

// Who may ring me: one the client knows (a ring alone would open a window
// for any id), not one on my black list, not one whose invitations I
// ignore, and a friend when I take invitations from friends only; but for
// the first, the rules a channel invitation passes.
bool AdmitsCaller(uint32_t dwCaller)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (!pRelations || pRelations->GetUserInGroup(dwCaller, RELATIONGROUPID_SYSTEM_BLACKLIST))
        return false;
    const CIMUser* pUser = pRelations->GetUser(dwCaller);
    if (!pUser) {
        Release_WriteLogF("talk request of unknown user %u dropped\n", dwCaller);
        return false;
    }
    if (pUser->m_blockInvite)
        return false;
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return !(pMe && pMe->m_byFriendsOnly && !pRelations->GetFriend(dwCaller));
}

// False: the request went unanswered.
bool ForgetTalkRequest(uint32_t dwRequester)
{
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->ForgetP2PTalkRequest(dwRequester);
    return false;
}

using im_context::NowMs;
} // namespace

// A refused caller hears nothing back: he learns neither the black list
// nor the setting that keeps him out. The connection id he offered is
// dropped with his request.
bool CAppCommandParser_Voice::OnRecvP2PTalkRequest(uint32_t dwRequester)
{
    if (!AdmitsCaller(dwRequester))
        return ForgetTalkRequest(dwRequester);
    if (!m_talkThrottle.Admit(dwRequester, NowMs())) {
        Release_WriteLogF("talk request of %u dropped: too many\n", dwRequester);
        return ForgetTalkRequest(dwRequester);
    }
    if (m_pWindows->IsInVoiceCall()) {
        const CMainCharacter* pMe = CMainCharacter::GetSingleton();
        if (pMe && pMe->m_state == IMSTATE_INVISIBLE)
            return ForgetTalkRequest(dwRequester);
        if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
            pVoice->AckP2PTalkRequest(protocol::P2P_TALK_REFUSED, dwRequester);
        return true;
    }
    ResolveChatSender(dwRequester);
    m_pWindows->PopPrivateChat(dwRequester);
    if (CPrivateChatDlg2* pChat = m_pWindows->PrivateChat(dwRequester))
        pChat->SetVoiceStatus(kPeerRequestPage, 1);
    return true;
}

bool CAppCommandParser_Voice::OnRecvP2PTalkAnswer(uint8_t byAnswer, uint32_t dwPeer)
{
    m_pWindows->PopPrivateChat(dwPeer);
    if (CPrivateChatDlg2* pChat = m_pWindows->PrivateChat(dwPeer))
        pChat->AnswerVoiceInvite(byAnswer);
    return true;
}

bool CAppCommandParser_Voice::OnRecvP2PTalkNotify(uint32_t dwPeer, int nKind)
{
    CPrivateChatDlg2* pChat = m_pWindows->PrivateChat(dwPeer);
    if (!pChat)
        return true;
    pChat->ShowVoiceNotify(nKind);
    m_pWindows->BringChatForward(*pChat);
    return true;
}
