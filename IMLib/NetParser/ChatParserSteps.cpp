/*
 * Steps the parsers share when chat arrives: putting a command off until the session begins,
 * checking the font and file names in a text, finding or creating the sender, storing the message
 * and raising bus events. The steps work on the application's singletons and pass results through
 * return values, so their order is up to the caller. The sender must be resolved before his
 * message is stored or his presence raised, because both need the person's object.
 */
#include "IMLib/NetParser/ChatParserSteps.h"

#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/MsgIndexInfo.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserStateManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Chat.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/AppCommand/AppEvents_Relation.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/NetParser/RecordText.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

static_assert(int(CONVERSATION_USER) == int(MSGKIND_USER) && int(CONVERSATION_FLOCK) == int(MSGKIND_FLOCK) &&
                  int(CONVERSATION_DISCUSSGROUP) == int(MSGKIND_DISCUSSGROUP),
              "the conversation kinds are the history store's");

namespace {
// The font header of every chat text, and where its height field lies.
const unsigned kFontHeaderChars = 70;
// Counted from 0 in characters, not bytes: the field is characters 32 to 35.
const unsigned kHeightField = 32;
const unsigned kHeightFieldChars = 4;
// Both limits are themselves allowed.
const int kMinFontHeight = 165;
const int kMaxFontHeight = 405;

// Converted once, on first use, because AddFriend is given a narrow string.
const std::string& StrangerGroupName()
{
    static const std::string s_name = appWideToAnsi(L"陌生人");
    return s_name;
}

// The file name a URL starting at nStart gives: from its last "/" before
// the first pszExtension after it, up to and including that extension. False
// when the URL has no such extension or no path, and so names no file.
bool FileNameOfUrl(const std::wstring& text, size_t nStart, const wchar_t* pszExtension, std::wstring& name)
{
    const size_t nExt = text.find(pszExtension, nStart);
    if (nExt == std::wstring::npos)
        return false;
    // With the last slash at 10 and a 4-character extension at 12, nEnd is 16, and 16 - 10 - 1 = 5
    // characters are taken from 11 on, as in "b.swf".
    const size_t nEnd = nExt + wcslen(pszExtension);
    const size_t nSlash = text.rfind(L'/', nExt);
    // In a URL without a path the last slash found belongs to the scheme. It lies at nStart + 6,
    // below the limit of nStart + 7, so no host name is taken for a file.
    if (nSlash == std::wstring::npos || nSlash < nStart + wcslen(L"http://"))
        return false;
    name = text.substr(nSlash + 1, nEnd - nSlash - 1);
    return true;
}

// A URL that names no file passes, as there is no name to check.
bool IsBareUrlFileName(const std::wstring& text, size_t nStart, const wchar_t* pszExtension)
{
    std::wstring name;
    return !FileNameOfUrl(text, nStart, pszExtension, name) || appIsBareFileName(name);
}
} // namespace

// The report does not stop the caller, who must still test for null.
CMainCharBase* GetParserMainChar()
{
    CMainCharBase* pMainChar = GetHistoryMainChar();
    if (!pMainChar)
        appAssertReleaseReport("pMainChar", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    return pMainChar;
}

bool ShowsNickNames()
{
    const CUserParameter* pSettings = CUserParameter::GetSingleton();
    return pSettings && pSettings->ShowsNickName();
}

// False means either that there is no bus or that the category's parser returned false; a caller
// who must tell them apart has to test for the bus first.
bool RaiseParserEvent(unsigned nCategory, CAppSubId subId, WPARAM wParam, LPARAM lParam)
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    IAppCommandParserManager* pBus = pApp ? pApp->GetCommandBus() : nullptr;
    if (!pBus)
        return false;
    return pBus->GetParser(nCategory)->Parse(subId.Get(), wParam, lParam);
}

bool RaiseRecordEvent(unsigned nCategory, CAppSubId subId, const void* pRecord, size_t nLen, LPARAM lParam)
{
    // Lives on this stack frame, so a handler may use the pointer in WPARAM during the call but
    // must not keep it.
    stAppEventRecord record;
    record.pData = pRecord;
    record.nLen = nLen;
    return RaiseParserEvent(nCategory, subId, reinterpret_cast<WPARAM>(&record), lParam);
}

// True tells the caller to stop, whether or not the command was kept. It is parked if there is a
// delay queue with room; a full queue drops it with a log line, and without a queue it is dropped
// silently.
bool DelayUntilUserSession(const stNullUserCmd* pCmd, unsigned nLen)
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (pApp && pApp->IsUserSessionBegun())
        return false;
    if (pApp && pApp->HasDelayQueue() && !pApp->ParkDelayedCommand(pCmd, nLen))
        Release_WriteLogF("delayed queue full: command %u/%u of %u bytes dropped\n", pCmd ? pCmd->cmd : 0u,
                          pCmd ? pCmd->para : 0u, nLen);
    return true;
}

bool DelayUntilUserSession(const CRecordReader& in)
{
    return DelayUntilUserSession(reinterpret_cast<const stNullUserCmd*>(RecordStart(in)), static_cast<unsigned>(in.Size()));
}

// Reads the font height from the text's header and tests its range. " 180" gives 180 and passes,
// "0120" gives 120 and fails, and four spaces fail because bDigits stays false. Four digits at
// most keep nHeight below 10000, so it cannot overflow.
bool IsMsgFaceCodeInRange(const char* pszText, unsigned nTextLen)
{
    if (!pszText || nTextLen < kFontHeaderChars)
        return false;
    wchar_t header[kFontHeaderChars];
    // Bytes that are invalid in the code page make the conversion return 0, which the next test
    // refuses. Double-byte characters make nChars smaller than the byte count, so that test also
    // ensures the height field was really filled.
    const int nChars = MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, pszText, kFontHeaderChars, header,
                                           kFontHeaderChars);
    if (nChars < static_cast<int>(kHeightField + kHeightFieldChars))
        return false;
    int nHeight = 0;
    bool bDigits = false;
    for (unsigned i = kHeightField; i < kHeightField + kHeightFieldChars; ++i) {
        const wchar_t ch = header[i];
        if (ch == L' ')
            continue;
        if (ch < L'0' || ch > L'9')
            return false;
        nHeight = nHeight * 10 + (ch - L'0');
        bDigits = true;
    }
    return bDigits && nHeight >= kMinFontHeight && nHeight <= kMaxFontHeight;
}

// Checks each picture code in the text. In "【ia.gif?5】" the inner part is "a.gif?5" and the name
// "a.gif", which must be a bare file name. A code without "?" or with nothing before it has no
// name to check, and an unclosed code ends the search.
bool AreChatPictureNamesBare(const std::string& text)
{
    // Searched as wide text, so a bracket cannot match halfway through a double-byte character.
    const std::wstring wide = appAnsiToWide(text, CP_OEMCP);
    const std::wstring open = L"【i", close = L"】";
    size_t nPos = 0;
    for (;;) {
        const size_t nCode = wide.find(open, nPos);
        if (nCode == std::wstring::npos)
            return true;
        const size_t nInner = nCode + open.size();
        const size_t nEnd = wide.find(close, nInner);
        if (nEnd == std::wstring::npos)
            return true;
        const std::wstring inner = wide.substr(nInner, nEnd - nInner);
        const size_t nQuery = inner.find(L'?');
        const std::wstring name = nQuery == std::wstring::npos ? std::wstring() : inner.substr(0, nQuery);
        if (!name.empty() && !appIsBareFileName(name))
            return false;
        nPos = nEnd + close.size();
    }
}

// The first URL is checked for a .swf name and the second, if there is one, for a .gif name. A
// text without a URL passes.
bool AreMagicFaceFileNamesBare(const std::string& text)
{
    const std::wstring wide = appAnsiToWide(text, CP_OEMCP);
    const std::wstring scheme = L"http://";
    const size_t nMovie = wide.find(scheme);
    if (nMovie == std::wstring::npos)
        return true;
    if (!IsBareUrlFileName(wide, nMovie, L".swf"))
        return false;
    const size_t nThumb = wide.find(scheme, nMovie + scheme.size());
    return nThumb == std::wstring::npos || IsBareUrlFileName(wide, nThumb, L".gif");
}

// Looks for the sender among friends, then strangers, and otherwise adds him to the strangers. The
// result can still be null, when there is no relation manager or the new entry is not found, so
// callers test it.
CIMUser* ResolveChatSender(uint32_t dwSenderID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation) {
        appAssertReleaseReport("pRelation", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return nullptr;
    }
    if (CIMUser* pFriend = pRelation->GetFriend(dwSenderID))
        return pFriend;
    if (CIMUser* pStranger = pRelation->GetUserInGroup(dwSenderID, RELATIONGROUPID_SYSTEM_STRANGER))
        return pStranger;
    pRelation->AddFriend(dwSenderID, RELATIONGROUPID_SYSTEM_STRANGER, StrangerGroupName().c_str());
    CIMUser* pStranger = pRelation->GetUserInGroup(dwSenderID, RELATIONGROUPID_SYSTEM_STRANGER);
    // Done before the event is raised, so that its handlers meet a person whose message index has
    // been requested.
    LoadMsgIndexInfo(dwSenderID, CONVERSATION_USER);
    RaiseParserEvent(APPCMD_RELATION, RELATIONEVT_ADDED_TO_GROUP, dwSenderID, RELATIONGROUPID_SYSTEM_STRANGER);
    return pStranger;
}

// A message shows that its sender is there. Someone listed as offline or invisible is set online,
// gets a tick and is announced; for other states the existing tick is refreshed and no event is
// raised.
void BumpSenderPresence(CIMUser* pPerson)
{
    CUserStateManager* pState = GetHistoryStateManager();
    if (!pPerson || !pState)
        return;
    if (pPerson->m_state != IMSTATE_OFFLINE && pPerson->m_state != IMSTATE_INVISIBLE) {
        pState->UpdateUserTick(pPerson->m_id);
        return;
    }
    pState->ChangeUserState(pPerson, IMSTATE_ONLINE);
    pState->AddUserTick(pPerson->m_id);
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_USER_STATE, pPerson->m_id, 0);
}

stIMDateTime MessageLocalDate(uint32_t dwTime)
{
    stIMDateTime date;
    CIMTimeManager::TimeToLocal(dwTime, date);
    // Overwrites whatever the conversion gave, so the weekday of a message date must not be relied
    // on.
    date.weekday = 0;
    return date;
}

// Loads the conversation's index if needed before adding to it. The returned key is read from the
// last entry, which counts on AddMsg appending the new message at the end.
uint32_t BufferChatMessage(stMsgIndexInfo& index, uint32_t dwConversationID, uint8_t byKind,
                           const CChatMessageManager::stP2PChatMessage& msg)
{
    if (!index.IsLoaded())
        LoadMsgIndexInfo(dwConversationID, byKind);
    index.AddMsg(msg);
    return index.GetMessages().back().key;
}

bool AddAndDeliverSystemMessage(const CSystemMessageManager::SystemMessage& msg)
{
    CSystemMessageManager* pManager = CSystemMessageManager::GetSingleton();
    if (!pManager) {
        appAssertReleaseReport("pSysMsgMgr", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    pManager->AddSystemMessage(msg);
    // Delivers the manager's last entry rather than the argument, which counts on AddSystemMessage
    // putting the new message last.
    DeliverSystemMessage(pManager->GetMessages().back());
    return true;
}

// Takes one of two ways: with automatic pop-up on, the message itself goes out as an event;
// otherwise a notification is queued and the notice display is told to refresh.
void DeliverSystemMessage(const CSystemMessageManager::SystemMessage& msg)
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    CMainCharBase* pMainChar = GetHistoryMainChar();
    const bool bPopUp = pMainChar && pMainChar->m_sysSet.baseSet.byAutoPopChat;
    // The bus is tested here because RaiseParserEvent just returns false without one, and the
    // message would then be neither shown nor queued.
    if (bPopUp && pApp && pApp->GetCommandBus()) {
        RaiseParserEvent(APPCMD_CHAT, CHATEVT_SYSTEM_MESSAGE, reinterpret_cast<WPARAM>(&msg), 0);
        return;
    }
    // The queued item carries the message's type, not its text, so the text has to be found where
    // the message was stored.
    if (CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton())
        pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_SYSTEM, msg.type, kNotifyNoSource));
    RaiseParserEvent(APPCMD_CHAT, CHATEVT_REFRESH_NOTICES, 0, 0);
}
