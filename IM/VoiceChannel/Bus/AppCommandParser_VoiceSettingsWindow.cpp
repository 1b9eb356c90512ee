// The handlers of the voice category that open the settings windows: the
// answer to the channel-information request of my channel's hall or of one
// of its sub-channels (13/125) and the information of another channel
// (28/17).
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"

#include "IM/Helpers/ImContext.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IM/VoiceChannel/Chat/ChannelCommentRules.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsRules.h"
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cstring>

namespace {
// The buffer is cleared first, so a shorter text does not leave the tail of the old one behind.
// The copy stops at kMaxBytes.
void StoreAnnouncement(SubChannel& room, const std::string& text)
{
    memset(room.szAnnouncement, 0, sizeof(room.szAnnouncement));
    memcpy(room.szAnnouncement, text.data(), std::min(text.size(), ChannelComment::kMaxBytes));
}
} // namespace

bool CAppCommandParser_Voice::OnReturnChannelComment(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stChannelCommentAnswerHead head;
    std::string text;
    // The head is read first because it carries the length of the text that follows. A record that
    // fails either read is rejected before the model is touched.
    if (!in.Read(head) || !in.ReadText(text, head.wLen, SubChannel::kAnnouncementBytes)) {
        in.Reject("13/125 channel information");
        return true;
    }
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel) {
        appAssertReleaseReport("pVoiceChannel", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    // The user may have changed channels since the request, so an answer for another channel is
    // dropped.
    if (head.qwChannelID != pModel->GetChannelID())
        return true;
    SubChannel* pRoom = pModel->FindSubChannel(head.wSubChannelID);
    if (!pRoom)
        return true;
    // Stored before any window opens, so that the settings can show the new text, and kept even
    // when no window is opened.
    StoreAnnouncement(*pRoom, text);
    // Id 0 is the hall, whose answer opens the settings of the whole channel instead.
    if (head.wSubChannelID != 0)
        return OpenSubChannelSettings(*pModel, *pRoom);
    const ChannelSettings::stOpening opening =
        ChannelSettings::OpeningForAnnouncement(*pModel, im_context::MyID(), pModel->GetMyMember());
    if (opening.bOpen)
        m_pWindows->OpenChannelSettings(opening.nLevel, opening.bEditing);
    return true;
}

// Managers of the sub-channel and staff of kind 1 see its managers; they
// edit it unless they only watch.
bool CAppCommandParser_Voice::OpenSubChannelSettings(CMainVoiceChannel& model, const SubChannel& room)
{
    const ChannelMember* pMe = model.GetMyMember();
    if (!pMe)
        return true;
    // Editing requires seeing the managers: a restricted viewer who passes this test gets true and
    // false, anyone failing it gets false twice.
    const bool bWithManagers = model.IsSubChannelManagerOf(room.wID, pMe) || pMe->byStaffKind == STAFF_SUPER_ADMIN;
    m_pWindows->OpenSubChannelSettings(room, bWithManagers, bWithManagers && !model.IsViewerRestricted(pMe));
    return true;
}

bool CAppCommandParser_Voice::OnRecvChannelSettings(WPARAM wParam)
{
    const stAppEventRecord* pRec = reinterpret_cast<const stAppEventRecord*>(wParam);
    // The bytes are handed on raw, so the fixed part must be complete first. A longer record is
    // accepted and passed with its full length.
    if (!pRec || pRec->nLen < sizeof(stChannelInfoReplyCmd)) {
        Release_WriteLogF("28/17 channel information: a short record");
        return true;
    }
    m_pWindows->OpenChannelSettingsFromReply(pRec->pData, pRec->nLen);
    return true;
}
