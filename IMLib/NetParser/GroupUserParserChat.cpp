// The chat messages of flocks and discussion groups in category 6.
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_DiscussGroup.h"
#include "IMLib/AppCommand/AppEvents_Flock.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/NetParser/GroupUserParser.h"
#include "IMLib/NetParser/ParserPeople.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/NetParser/SystemMessageText.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/Log.h"

#include <string>

namespace {
// The flock's message prompt mode that blocks everything.
const int kBlockEverything = 4;

typedef CChatMessageManager::stP2PChatMessage ChatMessage;

// How a flock member is named in the flock's chat: his card name when he is
// no friend or his card name is to be shown, else as friends are named.
std::string FlockSenderName(const CFlock& flock, uint32_t dwSenderID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CIMUser* pFriend = pRelation ? pRelation->GetFriend(dwSenderID) : nullptr;
    if (!pFriend || flock.TestUserFlagBit1(dwSenderID))
        return flock.GetUserName(dwSenderID);
    return ShowsNickNames() ? FieldText(pFriend->m_nickName) : pFriend->GetShowAccount();
}

// Messages of a member the user shields, and every message of a flock set
// to block everything, are not shown.
bool IsFlockMessageBlocked(const CFlock& flock, uint32_t dwSenderID)
{
    return flock.TestUserFlagBit0(dwSenderID) || flock.GetFlockLevel() == kBlockEverything;
}

ChatMessage MakeGroupMessage(const stNullUserCmd& head, uint32_t dwSenderID, uint32_t dwGroupID, const std::string& text)
{
    ChatMessage msg;
    msg.time = head.dwTimestamp;
    msg.senderId = dwSenderID;
    msg.receiverId = dwGroupID;
    msg.text = text;
    msg.localTime = MessageLocalDate(head.dwTimestamp);
    return msg;
}

std::string OrDecimalId(const std::string& name, uint32_t dwID)
{
    return name.empty() ? FormatOemText(L"%d", dwID) : name;
}

// The chat text of a message record: wLength bytes, read up to a NUL.
bool ReadChatText(CRecordReader& in, const stGroupChatMsgGroupUserCmd& head, std::string& text)
{
    const char* pszText = reinterpret_cast<const char*>(in.Current());
    if (!in.Fits(head.wLength, 1))
        return in.Reject("group chat text length");
    if (!IsMsgFaceCodeInRange(pszText, head.wLength))
        return false;
    in.ReadText(text, head.wLength, head.wLength);
    // Picture names in the text become paths in the chat windows.
    if (!AreChatPictureNamesBare(text)) {
        Release_WriteLogF("group %u: chat message from %u names a picture outside its folder, dropped\n", head.dwGroupID,
                          head.dwSenderID);
        return false;
    }
    return true;
}
// The flock of a message its sender may send there: a held flock, a current
// member, and not one the user blocks. Anyone else is dropped (non-members
// with a log line).
CFlock* AcceptedFlockSender(uint32_t dwFlockID, uint32_t dwSenderID, const char* pszWhat)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CFlock* pFlock = pRelation ? pRelation->GetFlock(dwFlockID) : nullptr;
    if (!pFlock)
        return nullptr;
    if (!pFlock->HasUser(dwSenderID)) {
        Release_WriteLogF("flock %u: %s from %u, who is no member, dropped\n", dwFlockID, pszWhat, dwSenderID);
        return nullptr;
    }
    return IsFlockMessageBlocked(*pFlock, dwSenderID) ? nullptr : pFlock;
}

// Names the message as the flock window shows it and buffers it; the number given.
uint32_t BufferFlockMessage(CFlock& flock, uint32_t dwSenderID, ChatMessage& msg)
{
    msg.senderName = OrDecimalId(FlockSenderName(flock, dwSenderID), dwSenderID);
    msg.receiverName = FormatOemText(L"群：%s", FieldText(flock.m_name).c_str());
    return BufferChatMessage(flock.m_msgIndex, flock.m_id, MSGKIND_FLOCK, msg);
}
} // namespace

void CGroupUserParser::OnGroupChatMsgGroupUser(const stFlockChatMsgGroupUserCmd& head, CRecordReader& in)
{
    std::string text;
    if (!ReadChatText(in, head, text))
        return;
    CFlock* pFlock = AcceptedFlockSender(head.dwGroupID, head.dwSenderID, "chat message");
    if (!pFlock)
        return;
    ChatMessage msg = MakeGroupMessage(head, head.dwSenderID, head.dwGroupID, text);
    const uint32_t dwNumber = BufferFlockMessage(*pFlock, head.dwSenderID, msg);
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_MESSAGE_NEW, head.dwGroupID, dwNumber);
}

void CGroupUserParser::OnFlockPlayMagicFace(const stGroupChatMsgGroupUserCmd& head, CRecordReader& in)
{
    std::string text;
    in.ReadZText(text, in.Remaining());
    // The emoticon's file names become paths in the emoticon player.
    if (!AreMagicFaceFileNamesBare(text)) {
        in.Reject("file name");
        return;
    }
    CFlock* pFlock = AcceptedFlockSender(head.dwGroupID, head.dwSenderID, "emoticon");
    if (!pFlock)
        return;
    ChatMessage msg = MakeGroupMessage(head, head.dwSenderID, head.dwGroupID, text);
    msg.bGlimmer = 1;
    const uint32_t dwNumber = BufferFlockMessage(*pFlock, head.dwSenderID, msg);
    RaiseRecordEvent(APPCMD_FLOCK, FLOCKEVT_MAGIC_FACE, RecordStart(in), in.Size(), dwNumber);
}

void CGroupUserParser::OnDiscussGroupChatMsg(const stDisGrpChatMsgGroupUserCmd& head, CRecordReader& in)
{
    std::string text;
    if (head.wLength == 0 || !ReadChatText(in, head, text))
        return;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(head.dwGroupID) : nullptr;
    if (!pGroup) {
        appAssertReleaseReport("pGrp", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    if (pGroup->m_msgSetting == kBlockEverything)
        return;
    CIMUser* pSender = pRelation->GetUser(head.dwSenderID);
    if (!pSender)
        return;
    if (!pRelation->IsUserInDiscussGroup(head.dwSenderID, head.dwGroupID)) {
        Release_WriteLogF("discussion group %u: chat message from %u, who is no member, dropped\n", head.dwGroupID,
                          head.dwSenderID);
        return;
    }
    ChatMessage msg = MakeGroupMessage(head, head.dwSenderID, head.dwGroupID, text);
    msg.senderName = OrDecimalId(FieldText(pSender->m_nickName), head.dwSenderID);
    msg.receiverName = FormatOemText(L"讨论组：%s", FieldText(pGroup->m_name).c_str());
    const uint32_t dwNumber = BufferChatMessage(pGroup->m_msgIndex, head.dwGroupID, MSGKIND_DISCUSSGROUP, msg);
    RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_MESSAGE_NEW, head.dwGroupID, dwNumber);
}
