#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"

#include "IM/Managers/FindWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelPanelDlg.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/ShellServices/ShellState.h"
#include "IM/VoiceChannel/Bus/ChannelCreateResult.h"
#include "IM/VoiceChannel/Admin/ChannelTransferDlgs.h"
#include "IM/VoiceChannel/Panes/LatestSpeakerList.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/Protocol/VoiceAdminCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"
#include "Voice/VoiceManager.h"

#include <cstring>

namespace {
const uint8_t kEnteredSubChannel = 1;
// The system message of a channel transfer.
const uint16_t kTransferMessage = 200;

CVoiceChannelChatMainWnd* Window()
{
    return dynamic_cast<CVoiceChannelChatMainWnd*>(UsableChannelWindow());
}

CVoiceChannelPanelDlg* UsablePanel()
{
    CVoiceChannelPanelDlg* pPanel = CVoiceChannelPanelDlg::GetSingleton();
    return pPanel && pPanel->GetSafeHwnd() ? pPanel : nullptr;
}

} // namespace

bool CVoiceEventWindows::IsChannelWindowUsable()
{
    return UsableChannelWindow() != nullptr;
}

bool CVoiceEventWindows::HasChannelWindow()
{
    return CVoiceChannelChatMainDlg::GetSingleton() != nullptr;
}

IVoicePanelEvents* CVoiceEventWindows::Panel()
{
    return UsablePanel();
}

IFindChannelEvents& CVoiceEventWindows::FindWindow()
{
    return GetFindWindowManager();
}

CChannelMemberTree* UsableMemberTree()
{
    CVoiceChannelChatMainWnd* pWnd = Window();
    return pWnd ? &pWnd->MemberTree() : nullptr;
}

CChannelMemberTree* CVoiceEventWindows::MemberTree()
{
    return UsableMemberTree();
}

static CLatestSpeakerList* UsableSpeakerList()
{
    return CLatestSpeakerList::InWindow(Window());
}

void CVoiceEventWindows::DeleteLatestSpeaker(uint32_t dwUserID)
{
    if (CLatestSpeakerList* pList = UsableSpeakerList())
        pList->DeleteSpeaker(dwUserID);
}

void CVoiceEventWindows::UpdateSpeakerItem(const ChannelMember& member)
{
    if (CLatestSpeakerList* pList = UsableSpeakerList())
        pList->UpdateSpeakerItem(member, true);
}

void CVoiceEventWindows::AddLatestSpeaker(const ChannelMember& member)
{
    if (CLatestSpeakerList* pList = UsableSpeakerList())
        pList->UpdateSpeakerItem(member, false);
}

void CVoiceEventWindows::AddNewUser(const ChannelMember& member)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->AddNewUser(member);
}

void CVoiceEventWindows::QueueChatMessage(const CChatMessageManager::stP2PChatMessage& msg, bool bShowNow)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->QueueChatMessage(msg, bShowNow);
}

void CVoiceEventWindows::RecvSecretChatMessage(uint32_t dwReceiver, const CChatMessageManager::stP2PChatMessage& msg)
{
    CVoiceChannelChatMainWnd* pWnd = Window();
    if (!pWnd)
        return;
    pWnd->RecvSecretChatMessage(dwReceiver, msg);
    if (!pWnd->IsIconic() && ::GetForegroundWindow() == pWnd->GetSafeHwnd())
        return;
    FLASHWINFO flash = {sizeof(flash), pWnd->GetSafeHwnd(), FLASHW_ALL, 6, 0};
    ::FlashWindowEx(&flash);
}

void CVoiceEventWindows::MemberEnterMyChannel(const ChannelMember* pMember, uint32_t dwUserID)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->EventLines().MemberEnterMyChannel(pMember, dwUserID);
}

void CVoiceEventWindows::MemberLeaveMyChannel(const ChannelMember* pMember, uint32_t dwUserID)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->EventLines().MemberLeaveMyChannel(pMember, dwUserID);
}

void CVoiceEventWindows::BeDispatchTips(uint32_t dwActor, uint16_t wTarget)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->EventLines().BeDispatchTips(dwActor, wTarget);
}

void CVoiceEventWindows::ChannelDispatchTips(uint32_t dwActor, uint16_t wCount)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->EventLines().ChannelDispatchTips(dwActor, wCount);
}

void CVoiceEventWindows::ShowSubChannelCreated(uint32_t dwCreator, const std::wstring& name)
{
    if (CVoiceChannelChatMainDlg* pDlg = UsableChannelWindow())
        pDlg->ShowSubChannelCreatedTips(dwCreator, name);
}

void CVoiceEventWindows::ExitVoiceChannel(bool bSendRequest)
{
    if (CVoiceChannelChatMainDlg* pDlg = UsableChannelWindow())
        pDlg->ExitVoiceChannel(bSendRequest);
}

void CVoiceEventWindows::ReturnFromEntry()
{
    if (CVoiceChannelChatMainDlg* pDlg = UsableChannelWindow()) {
        pDlg->HideEnterWaitBox();
        pDlg->EnableWindow(TRUE);
        pDlg->SetForegroundWindow();
    }
}

int CVoiceEventWindows::EngineType()
{
    const CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    return pVoice ? pVoice->GetEngineType() : -1;
}

void CVoiceEventWindows::SwitchEngine(int nEngine)
{
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->SwitchEngine(nEngine);
}

// The window's answer moves me in the member tree.
void CVoiceEventWindows::EnterSubChannelReturn(uint16_t wTarget, uint8_t byResult)
{
    CChannelMemberTree* pTree = MemberTree();
    if (pTree && byResult == kEnteredSubChannel)
        pTree->EnterChannelSucc(wTarget);
}

int CVoiceEventWindows::ShowBox(const std::wstring& text, int nIconKind)
{
    return SysMsgBox(text, nullptr, nIconKind, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

// The offer's dialog reads the channel and the time it came after the id.
void CVoiceEventWindows::AddTransferNotice(uint32_t dwUserID, const std::string& text, uint64_t qwChannelID)
{
    CSystemMessageManager::SystemMessage msg;
    msg.type = kTransferMessage;
    msg.sourceId = dwUserID;
    msg.text = text;
    const CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    msg.localTime = MessageLocalDate(pTime ? pTime->GetServerTime() : 0);
    msg.SetData(sizeof(qwChannelID), &qwChannelID);
    msg.AppendData(sizeof(msg.localTime), &msg.localTime);
    AddAndDeliverSystemMessage(msg);
}

void CVoiceEventWindows::ShowTransferConfirm(uint64_t qwChannelID, const std::string&, const std::string& receiverName,
                                             uint32_t dwReceiverID)
{
    OpenChannelTransferConfirm(qwChannelID, receiverName, dwReceiverID);
}

// Without a voice panel the answer's boxes stand over the desktop.
void CVoiceEventWindows::CreateMainChannelReturn(const void* pRecord, size_t nLen)
{
    stCreateMainChannelReplyCmd reply;
    if (!pRecord || nLen < sizeof(reply))
        return;
    memcpy(&reply, pRecord, sizeof(reply));
    if (IVoicePanelEvents* pPanel = Panel())
        pPanel->CreateMainChannelReturn(reply);
    else
        CreateMainChannelReturnOver(nullptr, reply);
}

void CVoiceEventWindows::SetChannelComment(const char* pszUtf8)
{
    if (CVoiceChannelChatMainDlg* pWindow = CVoiceChannelChatMainDlg::GetSingleton())
        pWindow->SetChannelComment(pszUtf8);
}

void CVoiceEventWindows::ShowCommentUpdated(uint32_t dwActor)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->EventLines().ShowCommentUpdatedTips(dwActor);
}

void CVoiceEventWindows::EnterVoiceChannel(uint64_t qwChannelID, uint8_t byFlags)
{
    ::EnterVoiceChannel(qwChannelID, byFlags);
}

uint64_t CVoiceEventWindows::PendingChannelID()
{
    return GetShellState().qwWantedChannelID;
}

// -- the voice panel's answers, with or without it ---------------------------------

void CVoiceEventWindows::CollectChannelReturn(uint64_t qwChannelID, uint8_t byResult)
{
    if (IVoicePanelEvents* pPanel = Panel())
        pPanel->CollectChannelReturn(qwChannelID, byResult);
    else
        ShowCollectChannelResult(byResult);
}
