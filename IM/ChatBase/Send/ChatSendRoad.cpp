/*
 * Carries one press of the send button from the input to the target's SendRecord and on into the
 * local history. SendChat drives the steps: it asks the target for text, pictures and record, the
 * gate for the rate, and the world for clocks, identity and files, and leaves at the first step
 * that refuses. The steps up to SendRecord can stop the message; those after it report and
 * remember what went out. The limit helpers show their own refusal and return false, so SendChat
 * adds no second notice.
 */
#include "IM/ChatBase/Send/ChatSendRoad.h"

#include "IM/ChatBase/ChatClock.h"
#include "IM/ChatBase/Send/ChatSendRecord.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/MainWindowManager.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/NoticeFaces.h"
#include "WySystem/StringConv.h"

#include <cstdio>
#include <cstring>

namespace {
const size_t kCacheBatch = 10;
const wchar_t kOffline[] = L" 您目前处于离线状态，无法发送消息，请上线后再次尝试。";
const wchar_t kTooFast[] = L" 太快了吧，请休息一会儿。";
// The count comes before the clock text, so this format needs its own swprintf and cannot go
// through ChatTimedText.
const wchar_t kTooManyPictures[] = L" 一次发送的图片数量超过%u张，请减少数量。 %ls";
const wchar_t kPicturesTooBig[] = L" 您发送的图片超过1M，发送失败。 %ls";
const wchar_t kDayUsedUp[] = L"您今日的图片发送数量已达上限，图片发送失败。%ls";
const wchar_t kSendFailed[] = L"消息发送失败%ls";
const wchar_t kPicturesWait[] = L"图片发送需要时间，请稍后...%ls";
const wchar_t kNetworkBusy[] = L" 当前由于网络繁忙，消息发送可能失败，请稍后再试。";

class CClientSendWorld : public IChatSendWorld {
public:
    bool IsOffline() override
    {
        return im_context::IsOffline();
    }
    bool IsNetworkBusy() override
    {
        // Without a main character the network counts as not busy.
        const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
        return pSelf && pSelf->m_reconnectState == CMainCharacter::RECONNECT_RUNNING;
    }
    uint32_t NowMs() override { return im_context::NowMs(); }
    uint32_t ServerSeconds() override { return im_context::ServerTime(); }
    stIMDateTime ServerNow() override { return ChatServerNow(); }
    uint32_t MyID() override { return im_context::MyID(); }
    std::string OwnName() override
    {
        const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
        if (!pSelf)
            return std::string();
        // The bounded length keeps the read inside the array even when the nickname fills it
        // without a NUL.
        std::string name(pSelf->m_nickName, strnlen(pSelf->m_nickName, sizeof(pSelf->m_nickName) - 1));
        if (name.empty())
            name = pSelf->GetShowAccount();
        return name.empty() ? std::to_string(pSelf->m_id) : name;
    }
    // A file that cannot be read counts 0.
    uint64_t FileBytes(const std::wstring& path) override
    {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
            return 0;
        return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    bool IsOwnFace(const std::wstring& path) override
    {
        const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
        // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path
        // is taken as the file name.
        const std::string fileName = appWideToAnsi(path.substr(path.find_last_of(L'\\') + 1), CP_OEMCP);
        return pSelf && pSelf->HasUserFace(fileName.c_str());
    }
    void AddToLatest(uint8_t byKind, uint32_t dwID) override
    {
        CRelationManager* pRelations = CRelationManager::GetSingleton();
        if (pRelations && pRelations->AddToLatest(byKind, dwID))
            GetMainWindowManager().RefreshLatestTree();
    }
    // The leading :: picks the free function; without it the method would call itself.
    void CacheOwnChatMessage(uint8_t byKind, const stOwnChatMessage& msg) override { ::CacheOwnChatMessage(byKind, msg); }
};

// Returns false in both cases, so SendChat can return its result directly. A text without "%ls"
// passes through ChatTimedText unchanged, as the spare argument is ignored.
bool Refuse(IChatSendTarget& target, const stChatRefusal& refusal, const stIMDateTime& now)
{
    const std::wstring text = ChatTimedText(refusal.pszText, now);
    if (refusal.nFace)
        target.AddNotice(text, refusal.nFace);
    else
        target.ShowBox(text);
    return false;
}

bool PictureCountFits(IChatSendTarget& target, const stChatSendRules& rules, const ChatPictures& pictures,
                      const stIMDateTime& now)
{
    // The limit itself is allowed: with a limit of 1, one picture passes and two are refused.
    if (pictures.size() <= rules.nMaxPictures)
        return true;
    wchar_t szText[160] = {};
    swprintf(szText, 160, kTooManyPictures, static_cast<unsigned>(rules.nMaxPictures), ChatClockText(now).c_str());
    target.AddNotice(szText, kFaceFailed);
    return false;
}

// Added up in order, refused as soon as the sum passes the limit.
bool PictureBytesFit(IChatSendTarget& target, IChatSendWorld& world, const ChatPictures& pictures, const stIMDateTime& now)
{
    uint64_t nBytes = 0;
    for (const CWYIMSendRichEdit::stSendImageInfo& picture : pictures) {
        nBytes += world.FileBytes(picture.strPath);
        // Exactly 1048576 bytes still pass. Two pictures of 600000 bytes make 1200000 and are
        // refused at the second. A file that cannot be read adds 0 and so does not stop the
        // message here.
        if (nBytes > kChatMaxPictureBytes) {
            target.AddNotice(ChatTimedText(kPicturesTooBig, now), kFaceFailed);
            return false;
        }
    }
    return true;
}

// A message counts against the day by its first picture.
bool CountsToday(IChatSendTarget& target, IChatSendWorld& world, const ChatPictures& pictures)
{
    // The order matters: front() needs a picture to be there, and a target without a daily
    // allowance is spared the face lookup.
    return target.PictureDay() && !pictures.empty() && !world.IsOwnFace(pictures.front().strPath);
}

void Remember(IChatSendTarget& target, const stChatSendRules& rules, IChatSendWorld& world, const std::wstring& text,
              const stIMDateTime& now)
{
    // A row that remembers nothing, such as the channel's, returns before the target is asked for
    // names.
    if (rules.byLatestKind == kChatNoKind && rules.byHistoryKind == kChatNoKind)
        return;
    const stChatHistoryNames names = target.HistoryNames();
    if (rules.byLatestKind != kChatNoKind)
        world.AddToLatest(rules.byLatestKind, names.dwConversationID);
    if (rules.byHistoryKind == kChatNoKind)
        return;
    stOwnChatMessage msg;
    // The history takes the same converted bytes as the record, format header included.
    msg.text = ChatRecordText(text);
    msg.senderId = world.MyID();
    msg.receiverId = names.dwConversationID;
    msg.senderName = names.senderName.empty() ? world.OwnName() : names.senderName;
    msg.receiverName = names.receiverName.empty() ? std::to_string(names.dwConversationID) : names.receiverName;
    msg.localTime = now;
    world.CacheOwnChatMessage(rules.byHistoryKind, msg);
}
} // namespace

IChatSendWorld& GetChatSendWorld()
{
    // Built on first use and shared by the windows; it holds no state of its own.
    static CClientSendWorld world;
    return world;
}

std::wstring ChatTimedText(const wchar_t* pszFormat, const stIMDateTime& now)
{
    // The text with its clock must fit 255 characters and the NUL.
    wchar_t szText[256] = {};
    swprintf(szText, 256, pszFormat, ChatClockText(now).c_str());
    return szText;
}

bool SendChat(IChatSendTarget& target, const stChatSendRules& rules, CChatSendGate& gate, IChatSendWorld& world)
{
    if (world.IsOffline()) {
        target.AddNotice(kOffline, kFaceNotice);
        return false;
    }
    gate.NotePress(world.NowMs());
    ChatPictures pictures;
    const std::wstring text = target.ReadInput(pictures);
    if (text.size() <= kChatTextHeaderChars) {
        if (rules.bClearEmptyInput)
            target.ClearInput();
        return false;
    }
    if (!target.Admit(text, pictures))
        return false;
    // One reading of the server clock serves the refusals, the echo and the history, so they show
    // the same time for this message.
    const stIMDateTime now = world.ServerNow();
    if (!pictures.empty() && !target.TakesPictures())
        return Refuse(target, rules.noPictures, now);
    // Asked only after Admit and the target's picture ban, so a message refused by those uses up
    // no send. One refused further down has already been counted.
    switch (gate.Take(world.NowMs(), world.ServerSeconds())) {
    case CChatSendRate::REFUSE_SILENTLY:
        return false;
    case CChatSendRate::REFUSE_WITH_NOTICE:
        target.AddNotice(kTooFast, kFaceNotice);
        return false;
    case CChatSendRate::PASS:
        break;
    }
    if (!pictures.empty() && rules.nMaxPictures == 0)
        return Refuse(target, rules.noPictures, now);
    // Built before the input is emptied, so a text that is too long stays there for the user to
    // shorten.
    const std::vector<uint8_t> record = target.BuildRecord(text, world.MyID());
    if (record.empty())
        return Refuse(target, rules.tooLong, now);
    if (!PictureCountFits(target, rules, pictures, now))
        return false;
    // From here on a refusal in a row that clears early leaves the input empty; in the other rows
    // the text stays until the message went out.
    if (rules.bClearBeforeSend)
        target.ClearInput();
    if (!PictureBytesFit(target, world, pictures, now))
        return false;
    // Decided once and used again after the send, so the check against the allowance and the
    // report to the server agree. True also means that PictureDay() gave an object.
    const bool bCounted = CountsToday(target, world, pictures);
    if (bCounted && target.PictureDay()->UsedUp()) {
        target.AddNotice(ChatTimedText(kDayUsedUp, now), kFaceFailed);
        return false;
    }
    if (!target.SendRecord(record, pictures)) {
        // A refused send with pictures asks the user to wait; one without pictures is reported as
        // failed.
        target.AddNotice(ChatTimedText(pictures.empty() ? kSendFailed : kPicturesWait, now), kFaceFailed);
        return false;
    }
    if (bCounted)
        target.PictureCounted();
    if (rules.bShowOwn)
        target.ShowOwn(text, now);
    // The message has gone out by now, so this notice is a warning and the result stays true.
    if (world.IsNetworkBusy())
        target.AddNotice(kNetworkBusy, kFaceNotice);
    target.AfterSent();
    Remember(target, rules, world, text, now);
    if (!rules.bClearBeforeSend)
        target.ClearInput();
    return true;
}

void EmptyChatInput(CWYIMSendRichEdit& input)
{
    input.SetWindowText(L"");
    // Keeps an undo from bringing the sent text back into the input.
    input.EmptyUndoBuffer();
    input.SetFocus();
}

void CacheOwnChatMessage(uint8_t byKind, const stOwnChatMessage& msg)
{
    stMsgIndexInfo* pIndex = FindMsgIndexInfo(msg.receiverId, byKind);
    if (!pIndex)
        return;
    if (!pIndex->IsLoaded()) {
        LoadMsgIndexInfo(msg.receiverId, byKind);
        // Looked up again after the load, since the earlier pointer is not relied on across it; a
        // conversation that is no longer found is skipped.
        pIndex = FindMsgIndexInfo(msg.receiverId, byKind);
        if (!pIndex)
            return;
    }
    // Messages gather in the index and are written in batches: nine stay buffered, the tenth
    // triggers the save.
    if (pIndex->AddMsg(msg) >= kCacheBatch)
        SaveMsgCacheToLocalDB(msg.receiverId, byKind);
}
