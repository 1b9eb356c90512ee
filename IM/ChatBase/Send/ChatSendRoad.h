#pragma once
// The one send road of every conversation window. In this order: offline
// refuses with a notice; the press is noted for a gap rate; the input is
// read once; a header-only text is no message; the conversation's own gate
// (IChatSendTarget::Admit); the target's picture ban; the rate; the row's
// picture ban (so a picture the row bans has used up a send of the rate,
// one the target bans has not); the record, refused when its text is too
// long; the picture count; the input emptied when the row empties it
// before the send; the picture bytes; the conversation's picture day; the
// send, then the counted picture told; the echo; the busy-network notice; the latest contacts; the
// history; the emptied input. Every refusal before the input is emptied
// keeps it and shows nothing as sent. UI thread only.
#include "IM/ChatBase/Send/ChatPictureDay.h"
#include "IM/ChatBase/Send/ChatSendRules.h"
#include "IM/ChatBase/WYIMSendRichEdit.h"
#include "IMBaseLib/ChatMessage.h"
#include "IMBaseLib/IMDateTime.h"

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<CWYIMSendRichEdit::stSendImageInfo> ChatPictures;
typedef CChatMessageManager::stP2PChatMessage stOwnChatMessage;

// Who the sent message is remembered under, and by which names: an empty
// sender name takes the world's own name, an empty receiver name the
// conversation's id in decimal.
struct stChatHistoryNames {
    uint32_t dwConversationID = 0;
    std::string senderName;
    std::string receiverName;
};

// What a conversation window lends the road.
class IChatSendTarget {
public:
    virtual ~IChatSendTarget() = default;
    // The input's chat text and the pictures it holds.
    virtual std::wstring ReadInput(ChatPictures& pictures) = 0;
    virtual void ClearInput() = 0;
    // The conversation's own refusals, each shown by the target; true lets
    // the message on to the rate.
    virtual bool Admit(const std::wstring& text, const ChatPictures& pictures)
    {
        (void)text;
        (void)pictures;
        return true;
    }
    // false bans pictures from this conversation now: a message with one is
    // refused with the row's noPictures before the rate.
    virtual bool TakesPictures() { return true; }
    // The conversation's daily allowance of pictures, or null for none. A
    // message whose first picture is not one of the sender's own custom
    // faces counts against it.
    virtual CChatPictureDay* PictureDay() { return nullptr; }
    // A counted picture went out: the target tells the server.
    virtual void PictureCounted() {}
    // The record through BuildChatRecord, dwMe the own id; empty when the
    // text is too long.
    virtual std::vector<uint8_t> BuildRecord(const std::wstring& text, uint32_t dwMe) = 0;
    // Hands the record over; false when it was refused.
    virtual bool SendRecord(const std::vector<uint8_t>& record, const ChatPictures& pictures) = 0;
    virtual void ShowOwn(const std::wstring& text, const stIMDateTime& now) = 0;
    // After a message went out: what the conversation adds (strangers).
    virtual void AfterSent() {}
    virtual stChatHistoryNames HistoryNames() = 0;
    virtual void AddNotice(const std::wstring& text, int nFace) = 0;
    virtual void ShowBox(const std::wstring& text) = 0;
};

// What the road reads of the client and changes outside the window. The
// default, GetChatSendWorld(), reads the main character, the chat clock,
// the relation manager and the history.
class IChatSendWorld {
public:
    virtual ~IChatSendWorld() = default;
    virtual bool IsOffline() = 0;
    virtual bool IsNetworkBusy() = 0;
    virtual uint32_t NowMs() = 0;
    virtual uint32_t ServerSeconds() = 0;
    virtual stIMDateTime ServerNow() = 0;
    virtual uint32_t MyID() = 0;
    // The own nickname, else the own account, else the own id in decimal.
    virtual std::string OwnName() = 0;
    virtual uint64_t FileBytes(const std::wstring& path) = 0;
    // The picture at path is one of the own custom faces, by its file name.
    virtual bool IsOwnFace(const std::wstring& path) = 0;
    virtual void AddToLatest(uint8_t byKind, uint32_t dwID) = 0;
    virtual void CacheOwnChatMessage(uint8_t byKind, const stOwnChatMessage& msg) = 0;
};

IChatSendWorld& GetChatSendWorld();

// One press of the send button. true when the message went out.
bool SendChat(IChatSendTarget& target, const stChatSendRules& rules, CChatSendGate& gate,
              IChatSendWorld& world = GetChatSendWorld());

// The sender's own message into its conversation's history buffer (kinds 6
// to 8): the conversation's numbering is loaded first when it is not yet,
// and ten or more buffered messages are written to the history. Nothing for
// a conversation the model does not hold.
void CacheOwnChatMessage(uint8_t byKind, const stOwnChatMessage& msg);

// The input emptied as after a send: text, undo buffer and objects; the
// focus goes into it.
void EmptyChatInput(CWYIMSendRichEdit& input);

// A notice whose "%ls" is the "(hh:mm:ss)" of now.
std::wstring ChatTimedText(const wchar_t* pszFormat, const stIMDateTime& now);
