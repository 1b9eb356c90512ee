#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Managers/FindWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelPanelDlg.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/ShellServices/ShellState.h"
#include "IM/VoiceChannel/Bus/ChannelCreateResult.h"
#include "IM/VoiceChannel/Admin/ChannelTransferDlgs.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Mic/ChannelMicListDlg.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/Protocol/VoiceAdminCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"
#include "Voice/VoiceManager.h"

#include <cstring>
#include <utility>

namespace {
// The system message of a channel transfer.
const uint16_t kTransferMessage = 200;

CVoiceChannelPanelDlg* UsablePanel()
{
    CVoiceChannelPanelDlg* pPanel = CVoiceChannelPanelDlg::GetSingleton();
    return pPanel && pPanel->GetSafeHwnd() ? pPanel : nullptr;
}

} // namespace

IChannelWindowEvents* CVoiceEventWindows::ChannelWindow()
{
    return UsableChannelWindowEvents();
}

bool CVoiceEventWindows::HasChannelWindow()
{
    return GetVoiceChannelWindow() != nullptr;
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
    IChannelWindowEvents* pWnd = UsableChannelWindowEvents();
    return pWnd ? &pWnd->MemberTree() : nullptr;
}

CChannelMemberTree* CVoiceEventWindows::MemberTree()
{
    IChannelWindowEvents* pWnd = ChannelWindow();
    return pWnd ? &pWnd->MemberTree() : nullptr;
}

CChannelEventLines* CVoiceEventWindows::EventLines()
{
    IChannelWindowEvents* pWnd = ChannelWindow();
    return pWnd ? &pWnd->EventLines() : nullptr;
}

IChannelMicEvents* CVoiceEventWindows::MicPane()
{
    IChannelWindowEvents* pWnd = ChannelWindow();
    CChannelMicListDlg* pPane = pWnd ? pWnd->MicPane() : nullptr;
    return pPane && pPane->GetSafeHwnd() ? pPane : nullptr;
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

int CVoiceEventWindows::ShowBox(const std::wstring& text, int nIconKind)
{
    return SysMsgBox(text, nullptr, nIconKind, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

void CVoiceEventWindows::AskBox(const std::wstring& text, int nIconKind, const std::string& kind, std::function<void(int nAnswer)> onAnswer)
{
    AskSysMsgBox(text, nIconKind, kPromptCaption, CSysMsgDlg::BUTTONS_OK, kind, std::move(onAnswer));
}

// The offer's dialog reads the channel and the time it came after the id.
void CVoiceEventWindows::AddTransferNotice(uint32_t dwUserID, const std::string& text, uint64_t qwChannelID)
{
    CSystemMessageManager::SystemMessage msg;
    msg.type = kTransferMessage;
    msg.sourceId = dwUserID;
    msg.text = text;
    msg.localTime = MessageLocalDate(im_context::ServerTime());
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
