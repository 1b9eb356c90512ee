/*
 * Turns the records of the chat category into stored messages and chat events. ParaseCommand looks
 * the para up in s_rows and dispatches to a typed handler, which checks the record before it
 * changes the model. Handlers that store a chat message share one path: NewMessage fills the
 * common fields, the sender is looked up as a person, BufferChatMessage stores the message and
 * returns its number, and the event is raised last, so that whoever handles it finds the message
 * in place.
 */
#include "IMLib/NetParser/ChatParser.h"

#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_Chat.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/NetParser/SystemMessageText.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/UserInfoRequestCmd.h"
#include "WySystem/Log.h"

#include <cstring>

namespace {
typedef CChatMessageManager::stP2PChatMessage Message;

// The longest text a record can carry: its length field is 16 bits wide.
const size_t kAnyText = 0xFFFF;

std::string NickNameOf(const CCharBase& person)
{
    return FieldText(person.m_nickName);
}

// The own nickname, else the own full name, else the own id.
std::string OwnShownName(const CMainCharBase& self)
{
    // Each fallback is tried when the one before gives an empty string, so the result is never
    // empty: the id always yields at least one digit.
    std::string name = FieldText(self.m_nickName);
    if (name.empty())
        name = FieldText(self.m_info.szName);
    if (name.empty())
        name = std::to_string(self.m_id);
    return name;
}

// A temporary chat starts from a flock the sender is an active member of,
// or from a discussion group he belongs to.
bool IsMemberOfChatGroup(const CRelationManager& relation, uint32_t dwUserID, uint8_t byChatType, uint32_t dwGroupID)
{
    if (byChatType == TEMPCHAT_FROM_FLOCK)
        return relation.IsUserInFlock(dwUserID, dwGroupID);
    if (byChatType == TEMPCHAT_FROM_DISCUSS)
        return relation.IsUserInDiscussGroup(dwUserID, dwGroupID);
    return false;
}

// Leaves senderName and receiverName to the caller, because the handlers choose them differently:
// by the nickname setting, by account, or by OwnShownName.
Message NewMessage(uint32_t dwTime, uint32_t dwSenderID, const std::string& text, const CMainCharBase& self)
{
    Message msg;
    msg.time = dwTime;
    msg.senderId = dwSenderID;
    msg.text = text;
    msg.localTime = MessageLocalDate(dwTime);
    msg.receiverId = self.m_id;
    return msg;
}
} // namespace

// One row pairs a para with a dispatcher built for that para and handler: CHAT_ROW(NOTICE,
// OnNotice) joins CHAT_PARA_NOTICE to CChatParser::OnNotice.
#define CHAT_ROW(NAME, Handler)                                                                         \
    {                                                                                                   \
        protocol::CHAT_PARA_##NAME, &DispatchListed<protocol::CHAT_CMD, protocol::CHAT_PARA_##NAME, &CChatParser::Handler> \
    }
// The _2 paras share the handler of their plain form. The handler tells them apart by head.para,
// and raises its extra "received" event for the plain form alone.
const stRecordRow<CChatParser> CChatParser::s_rows[] = {
    CHAT_ROW(MESSAGE, OnChatMessage),         CHAT_ROW(MESSAGE_2, OnChatMessage),
    CHAT_ROW(INPUT_NOTIFY, OnInputNotify),    CHAT_ROW(SYSTEM_TEXT, OnSystemText),
    CHAT_ROW(SHAKE_WINDOW, OnShackFriendWindow), CHAT_ROW(MAGIC_FACE, OnPlayMagicFace),
    CHAT_ROW(NOTICE, OnNotice),               CHAT_ROW(TEMP_MESSAGE, ProcessTempChatMsg),
    CHAT_ROW(TEMP_MESSAGE_2, ProcessTempChatMsg),
};
#undef CHAT_ROW

bool CChatParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    stNullUserCmd head;
    if (!in.Peek(head)) {
        in.Reject("chat header");
        return false;
    }
    // A para without a row is passed over silently; it is not reported through Reject.
    if (const stRecordRow<CChatParser>* pRow = FindRecordRow(s_rows, head.para))
        pRow->pfnDispatch(*this, in);
    return false;
}

// Without a relation manager nobody counts as blacklisted, so callers that need the manager test
// for it themselves.
bool CChatParser::IsBlackListed(uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation && pRelation->GetUserInGroup(dwUserID, RELATIONGROUPID_SYSTEM_BLACKLIST);
}

// Accepts a private message in stages: session, text length, font header and blacklist,
// friendship, picture names. A malformed record is reported through Reject, while one that is
// merely unwanted is dropped in silence.
void CChatParser::OnChatMessage(const stSendChatMsgChatUserCmd& head, CRecordReader& in)
{
    // Comes first because it hands over the whole record: once it returns true, nothing here may
    // act on the message as well.
    if (DelayUntilUserSession(in))
        return;
    // Taken before the text is read, because the font check works on the bytes as received. That
    // check runs after ReadText has accepted wTextLen for this record.
    const char* pszText = reinterpret_cast<const char*>(in.Current());
    std::string text;
    if (!in.ReadText(text, head.wTextLen, kAnyText)) {
        in.Reject("text");
        return;
    }
    if (!IsMsgFaceCodeInRange(pszText, head.wTextLen) || IsBlackListed(head.dwPeerID))
        return;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // A message marked as coming from a non-friend is kept if the sender is a friend here after
    // all. With any other mark the sender need not be known, and ProcessChatMsg may add him to the
    // strangers.
    if (head.byRelation == protocol::CHAT_RELATION_NOT_FRIEND && !(pRelation && pRelation->GetFriend(head.dwPeerID)))
        return;
    if (!AreChatPictureNamesBare(text)) {
        in.Reject("picture name");
        return;
    }
    // Raised after CHATEVT_MESSAGE_NEW, and not at all when the message could not be stored.
    if (ProcessChatMsg(head.dwTimestamp, head.dwPeerID, text) && head.para == protocol::CHAT_PARA_MESSAGE)
        RaiseParserEvent(APPCMD_CHAT, CHATEVT_PRIVATE_RECEIVED, head.dwPeerID, 0);
}

bool CChatParser::ProcessChatMsg(uint32_t dwTime, uint32_t dwSenderID, const std::string& text)
{
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return false;
    Message msg = NewMessage(dwTime, dwSenderID, text, *pMainChar);
    // May add the sender to the stranger group, so this step changes the model. It stands after
    // the test for the own user, without whom no message is built.
    CIMUser* pSender = ResolveChatSender(dwSenderID);
    if (!pSender)
        return false;
    // The setting affects the sender's name alone; the receiver is shown by nickname in either
    // case.
    msg.senderName = ShowsNickNames() ? NickNameOf(*pSender) : pSender->GetShowAccount();
    msg.receiverName = NickNameOf(*pMainChar);
    const uint32_t dwNumber = BufferChatMessage(pSender->m_msgIndex, dwSenderID, CONVERSATION_USER, msg);
    BumpSenderPresence(pSender);
    RaiseParserEvent(APPCMD_CHAT, CHATEVT_MESSAGE_NEW, dwSenderID, dwNumber);
    return true;
}

void CChatParser::OnInputNotify(const stInputNotifyChatUserCmd& rec, CRecordReader&)
{
    RaiseParserEvent(APPCMD_CHAT, CHATEVT_INPUT_NOTIFY, rec.dwSenderID, rec.byTyping);
}

// The text is read for every type, so a record with a bad text length is refused even where the
// event carries the raw record and the text goes unused. Types 304 and 305 go to their own events,
// from the record's first byte; other types become system messages.
void CChatParser::OnSystemText(const stSysMsgChatUserCmd& head, CRecordReader& in)
{
    if (DelayUntilUserSession(in))
        return;
    std::string text;
    if (!in.ReadText(text, head.wTextLen, protocol::kMaxChatNoticeText)) {
        in.Reject("text");
        return;
    }
    if (head.wType == protocol::CHAT_SYSTEXT_RECORD_304)
        RaiseRecordEvent(APPCMD_CHAT, CHATEVT_SYSTEXT_304, RecordStart(in), in.Size());
    else if (head.wType == protocol::CHAT_SYSTEXT_RECORD_305)
        RaiseRecordEvent(APPCMD_CHAT, CHATEVT_SYSTEXT_305, RecordStart(in), in.Size());
    else
        QueueSystemText(head.wType, text);
}

void CChatParser::QueueSystemText(uint16_t wType, const std::string& text)
{
    AddAndDeliverSystemMessage(MakeSystemMessage(wType, text, 0));
}

void CChatParser::OnShackFriendWindow(const stShakeWindowChatUserCmd& rec, CRecordReader&)
{
    CMainCharBase* pMainChar = GetParserMainChar();
    // The user's own setting to ignore shakes is honoured before anything is looked up or logged.
    if (!pMainChar || pMainChar->m_sysSet.baseSet.byIgnoreShake || IsBlackListed(rec.dwSenderID))
        return;
    // A shake alone makes nobody known: it would open a window for any id.
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation || !pRelation->GetUser(rec.dwSenderID)) {
        Release_WriteLogF("window shake of unknown user %u dropped\n", rec.dwSenderID);
        return;
    }
    // Being known to GetUser is not the same as being a friend: a user who is neither friend nor
    // stranger is added to the strangers here.
    CIMUser* pSender = ResolveChatSender(rec.dwSenderID);
    if (!pSender)
        return;
    BumpSenderPresence(pSender);
    RaiseParserEvent(APPCMD_CHAT, CHATEVT_SHAKE_WINDOW, rec.dwSenderID, 0);
}

// Stores an animated emoticon as a message of the conversation with its sender, like a private
// message but with its own event. The record has no font header to check; its text must instead
// end in a NUL and name its files without a path.
void CChatParser::OnPlayMagicFace(const stPlayMagicFaceChatUserCmd& head, CRecordReader& in)
{
    std::string text;
    // The text runs to its NUL whatever the length field says; one whose
    // NUL was not received is cut short.
    if (!memchr(in.Current(), 0, in.Remaining()) || !in.ReadZText(text, protocol::kMaxChatNoticeText)) {
        in.Reject("text");
        return;
    }
    if (IsBlackListed(head.dwSenderID))
        return;
    if (!AreMagicFaceFileNamesBare(text)) {
        in.Reject("file name");
        return;
    }
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    CIMUser* pSender = ResolveChatSender(head.dwSenderID);
    if (!pSender)
        return;
    Message msg = NewMessage(head.dwTimestamp, head.dwSenderID, text, *pMainChar);
    // Sets this message apart from ordinary text in the same conversation.
    msg.bGlimmer = 1;
    msg.senderName = pSender->GetShowAccount();
    msg.receiverName = NickNameOf(*pMainChar);
    const uint32_t dwNumber = BufferChatMessage(pSender->m_msgIndex, head.dwSenderID, CONVERSATION_USER, msg);
    BumpSenderPresence(pSender);
    RaiseParserEvent(APPCMD_CHAT, CHATEVT_RECV_GLIMMER, head.dwSenderID, dwNumber);
}

void CChatParser::OnNotice(const stNoticeChatUserCmd& head, CRecordReader& in)
{
    if (DelayUntilUserSession(in))
        return;
    std::string text;
    if (!in.ReadText(text, head.wTextLen, protocol::kMaxChatNoticeText)) {
        in.Reject("text");
        return;
    }
    // The text has been checked for every kind by now. Text and web notices go out as the raw
    // record, a system-message notice is stored under one fixed type, and other kinds are ignored.
    switch (head.byKind) {
    case protocol::CHAT_NOTICE_TEXT:
    case protocol::CHAT_NOTICE_WEB:
        RaiseRecordEvent(APPCMD_CHAT, CHATEVT_NOTICE, RecordStart(in), in.Size());
        break;
    case protocol::CHAT_NOTICE_SYSTEM_MESSAGE:
        QueueSystemText(protocol::CHAT_NOTICE_MESSAGE_TYPE, text);
        break;
    default:
        break;
    }
}

// Accepts a message from someone met in a flock or discussion group. Membership is tested when the
// temporary chat is opened; once it exists, later messages just update its type and group. A
// sender from flock 7, for instance, must be an active member of it for the first message, but not
// for the second.
void CChatParser::ProcessTempChatMsg(const stTempChatMsgChatUserCmd& head, CRecordReader& in)
{
    if (DelayUntilUserSession(in))
        return;
    const char* pszText = reinterpret_cast<const char*>(in.Current());
    std::string text;
    if (!in.ReadText(text, head.wTextLen, kAnyText)) {
        in.Reject("text");
        return;
    }
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation || !IsMsgFaceCodeInRange(pszText, head.wTextLen) || IsBlackListed(head.dwSenderID))
        return;
    if (!AreChatPictureNamesBare(text)) {
        in.Reject("picture name");
        return;
    }
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    const uint32_t dwSender = head.dwSenderID;
    if (pRelation->IsTempChat(dwSender)) {
        pRelation->UpdateTempChat(dwSender, head.byChatType, head.dwGroupID);
    } else {
        if (!IsMemberOfChatGroup(*pRelation, dwSender, head.byChatType, head.dwGroupID))
            return;
        pRelation->AddUserToTempChat(dwSender, head.dwGroupID, head.byChatType);
    }
    // Looked up after the add or update, so a chat opened just above is found too. If that add did
    // not take, a null shows up here and the message is dropped.
    stTempChatInfo* pChat = pRelation->GetTempChatGroup().GetTempChat(dwSender);
    CIMUser* pSender = pRelation->GetUser(dwSender);
    if (!pChat || !pSender)
        return;
    pChat->dwLastReceiveTime = head.dwTimestamp;
    // The message does not wait for the reply. As long as the profile is not loaded, each further
    // message asks again.
    if (!pSender->m_infoLoaded)
        RequestUserInfo(dwSender);
    Message msg = NewMessage(head.dwTimestamp, dwSender, text, *pMainChar);
    msg.senderName = pSender->GetShowAccount();
    msg.receiverName = OwnShownName(*pMainChar);
    const uint32_t dwNumber = BufferChatMessage(pSender->m_msgIndex, dwSender, CONVERSATION_USER, msg);
    BumpSenderPresence(pSender);
    // The record goes along so that the handler can read the chat type and group, and LPARAM
    // carries the number of the stored message.
    RaiseRecordEvent(APPCMD_CHAT, CHATEVT_TEMP_MESSAGE_NEW, RecordStart(in), in.Size(), dwNumber);
    if (head.para == protocol::CHAT_PARA_TEMP_MESSAGE)
        RaiseRecordEvent(APPCMD_CHAT, CHATEVT_TEMP_RECEIVED, RecordStart(in), in.Size());
}

// Without a network service the request is dropped; the next message from the same user tries
// again, as m_infoLoaded is still false.
void CChatParser::RequestUserInfo(uint32_t dwUserID)
{
    CClientNetService* pNet = CClientNetService::GetSingleton();
    if (!pNet)
        return;
    stRequestUserInfoCmd rec;
    rec.dwUserID = dwUserID;
    pNet->NetSendCommand(&rec, sizeof(rec));
}
