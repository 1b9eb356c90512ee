/*
 * Unpacks the channel owner's events from the record behind wParam and hands each to the window or
 * message that shows it. Parse picks the handler by sub-id, and a handler whose record cannot be
 * read shows nothing. Only the transfer notice can make Parse answer false. It uses the channel
 * cache, the server clock and the system messages, while the other two go straight to the panel or
 * a dialog.
 */
#include "IM/VoiceChannel/ChannelAdminEvents.h"

#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/ChannelCreateResult.h"
#include "IM/VoiceChannel/ChannelTransferDlgs.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/Protocol/VoiceAdminCmd.h"
#include "Voice/VoiceChannelInfoManager.h"

#include <cstring>
#include <string>

namespace {
// The cache's category of my own channels.
const uint32_t kOwnChannels = 2;

// The length stops at N, so a name that fills its array without a terminator is still read within
// bounds.
template <size_t N>
std::string NameField(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}
} // namespace

bool CChannelAdminEvents::Parse(unsigned nSubId, WPARAM wParam, LPARAM)
{
    switch (nSubId) {
    case VOICEEVT_CREATE_MAIN_CHANNEL:
        OnCreateMainChannel(wParam);
        return true;
    case VOICEEVT_TRANSFER_REQUEST:
        OnTransferRequest(wParam);
        return true;
    case VOICEEVT_TRANSFER_NOTICE:
        return OnTransferNotice(wParam);
    default:
        return true;
    }
}

void CChannelAdminEvents::OnCreateMainChannel(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stCreateMainChannelReplyCmd reply;
    if (!in.Read(reply))
        return;
    CVoiceChannelPanelDlg* pPanel = CVoiceChannelPanelDlg::GetSingleton();
    // Without a panel window the answer is still passed on, only with no parent to stand over.
    if (pPanel && pPanel->GetSafeHwnd())
        pPanel->CreateMainChannelReturn(reply);
    else
        CreateMainChannelReturnOver(nullptr, reply);
}

void CChannelAdminEvents::OnTransferRequest(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stTransferOfferedCmd offer;
    if (!in.Read(offer))
        return;
    OpenChannelTransferConfirm(offer.qwChannelID, NameField(offer.szReceiverName), offer.dwReceiverID);
}

bool CChannelAdminEvents::OnTransferNotice(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stTransferNoticeCmd notice;
    if (!in.Read(notice))
        return false;
    // A channel already cached as mine makes no message; without the cache that cannot be told,
    // and the message is made.
    const CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    if (pInfos && pInfos->IsChannelInCategory(notice.qwChannelID, kOwnChannels))
        return false;
    CSystemMessageManager::SystemMessage msg;
    msg.type = kTransferOfferMessage;
    msg.sourceId = notice.dwOwnerID;
    msg.text = NameField(notice.szOwnerName);
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    msg.localTime = MessageLocalDate(pTime ? pTime->GetServerTime() : 0);
    // The data holds the channel ID first and the local time behind it; whoever reads the message
    // has to keep to that order.
    msg.SetData(sizeof(notice.qwChannelID), &notice.qwChannelID);
    msg.AppendData(sizeof(msg.localTime), &msg.localTime);
    AddAndDeliverSystemMessage(msg);
    return true;
}
