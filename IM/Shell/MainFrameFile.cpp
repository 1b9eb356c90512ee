/*
 * Turns file-transfer window messages into notices, panel updates and replies in the peer's
 * private chat. CMainFrame::OnFileTransEvent picks out the messages, FrameContext gathers the
 * program's managers and settings into a stFileTransContext, and a CFileTransNotices made for that
 * one event does the work. Progress and endings need a chat window that is already open; only an
 * offer may open one. An offer passes the blacklist, gets a window and a panel, and then has its
 * name cleaned and its extension judged, in that order.
 */
#include "IM/Shell/MainFrameFile.h"

#include "IM/Helpers/FileTransSecurityHelper.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/ServerWindowBudget.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Shell/IMApp.h"
#include "IM/Shell/MainFrame.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/P2P/WyP2PFileTransFacade.h"
#include "IMLib/Logon/IMStateManager.h"
#include "IMLib/Logon/MainCharacter.h"

#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserStateManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/AppCommand/AppEvents_Relation.h"
#include "WySystem/FileHelper.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cwchar>


namespace {
const uint16_t kGroupStrangers = 2;
const uint16_t kGroupBlackList = 3;
const uint16_t kStateOffline = 1;
const uint16_t kStateInvisible = 2;
const uint16_t kStateOnline = 6;

// One way a transfer can end: the line to show, its face, and the message that tells the chat
// window to drop the task from its send or receive side.
struct stEndNotice {
    UINT nMessage;
    const wchar_t* pszFormat;
    int nFace;
    UINT nDrop;
};

// The first "%s" takes the quoted name with its size, the second the server time. The row for a
// send the user cancelled has one place only, so its line carries no time.
const stEndNotice kEndNotices[] = {
    {WM_FILETRANS_SEND_LOCAL_CANCEL, L" 您取消了发送文件%s。", kFaceFailed, WM_CHAT_DROP_SEND_TASK},
    {WM_FILETRANS_RECV_LOCAL_CANCEL, L" 您取消了接收文件%s。 %s", kFaceFailed, WM_CHAT_DROP_RECV_TASK},
    {WM_FILETRANS_SEND_REMOTE_CANCEL, L" 对方取消了接收文件%s。 %s", kFaceFailed, WM_CHAT_DROP_SEND_TASK},
    {WM_FILETRANS_RECV_REMOTE_CANCEL, L" 对方取消了发送文件%s。 %s", kFaceFailed, WM_CHAT_DROP_RECV_TASK},
    {WM_FILETRANS_SEND_COMPLETE, L" 文件%s发送完毕。 %s", kFaceDone, WM_CHAT_DROP_SEND_TASK},
    {WM_FILETRANS_RECV_COMPLETE, L" 文件%s接收完毕。 %s", kFaceDone, WM_CHAT_DROP_RECV_TASK},
    {WM_FILETRANS_SEND_ERROR, L" 对方终止了发送文件或网络发生了错误 文件%s。 %s", kFaceFailed, WM_CHAT_DROP_SEND_TASK},
    {WM_FILETRANS_RECV_ERROR, L" 对方终止了发送文件或网络发生了错误 文件%s。 %s", kFaceFailed, WM_CHAT_DROP_RECV_TASK},
};

const wchar_t kRefusedNotice[] =
    L" 对方尝试向您发送文件%s，由于接受文件的安全设置的保护，文件发送请求被拒绝。 %s";
const wchar_t kRenamedNotice[] =
    L" 此文件类型存在安全风险，为防止误点击运行恶意程序，已在原文件名称后添加了“.重命名”，请确认来源可靠后再恢复文件名。%s %s";
const wchar_t kRenameSuffix[] = L".重命名";

// The notice with its "%s" places filled in order; a place beyond the two
// texts stays empty.
std::wstring Format(const wchar_t* pszFormat, const std::wstring& first, const std::wstring& second)
{
    std::wstring out;
    const std::wstring* texts[] = {&first, &second};
    size_t nNext = 0;
    for (const wchar_t* p = pszFormat; *p; ++p) {
        // Only pszFormat is scanned, not the inserted texts, so a file name that itself contains
        // "%s" is copied as it is and cannot take the place of the time. Both characters of the
        // mark are skipped, even when no text is left for it.
        if (p[0] == L'%' && p[1] == L's') {
            if (nNext < 2)
                out += *texts[nNext++];
            ++p;
            continue;
        }
        out += *p;
    }
    return out;
}

} // namespace

// "..\dir\run.exe. " becomes "run.exe. " at the last slash and then "run.exe". The result is empty
// for a null name, for one that ends in a slash and for one made of dots and blanks, and RuleFor
// turns an empty name into a refusal.
std::wstring CFileTransNotices::SafeOfferedName(const char* pszName)
{
    if (!pszName)
        return std::wstring();
    std::wstring name = appAnsiToWide(pszName, CP_OEMCP);
    const size_t nSlash = name.find_last_of(L"\\/");
    if (nSlash != std::wstring::npos)
        name.erase(0, nSlash + 1);
    // Windows drops trailing dots and blanks when it creates a file. Left in place, "run.exe."
    // would be judged by another extension than the one it is saved with.
    while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
        name.pop_back();
    // On NTFS a colon names a stream inside a file, as in "a.txt:b.exe". The test comes after the
    // cut, so the drive in "C:\a.txt" does not cause a refusal.
    if (name.find(L':') != std::wstring::npos || !appIsBareFileName(name))
        return std::wstring();
    return name;
}

LRESULT CFileTransNotices::OnEvent(UINT nMessage, const stFileTransEventInfo& info)
{
    switch (nMessage) {
    case WM_FILETRANS_SEND_START:
    case WM_FILETRANS_SEND_PROGRESS:
    case WM_FILETRANS_RECV_PROGRESS:
        return OnProgress(nMessage, info);
    case WM_FILETRANS_RECV_REQUEST:
        return OnFileTransRequest(info);
    // Whatever is not progress or an offer counts as an ending; a message without a row in
    // kEndNotices gets 0 there.
    default:
        return OnEnd(nMessage, info);
    }
}

std::wstring CFileTransNotices::NameText(const stFileTransEventInfo& info, const std::wstring& name) const
{
    wchar_t szSize[32] = {};
    CFileHelper::ConvertBinToString(info.dwFileSize, szSize, 32);
    return L"“" + name + L"”(" + szSize + L")";
}

LRESULT CFileTransNotices::OnProgress(UINT nMessage, const stFileTransEventInfo& info)
{
    // Progress never opens a window: if the user has closed the chat, the event is dropped with 0.
    IFileTransChatView* pChat = m_context.findChat(info.dwPeerID);
    if (!pChat || !pChat->GetChatWindow())
        return 0;
    const std::wstring name = info.pszFileName ? appAnsiToWide(info.pszFileName, CP_OEMCP) : std::wstring();
    // The start of a send takes the same path as send progress.
    if (nMessage == WM_FILETRANS_RECV_PROGRESS)
        pChat->SetRecvProgress(info, name);
    else
        pChat->SetSendProgress(info, name);
    return 1;
}

LRESULT CFileTransNotices::OnEnd(UINT nMessage, const stFileTransEventInfo& info)
{
    const stEndNotice* pNotice = nullptr;
    for (const stEndNotice& notice : kEndNotices) {
        if (notice.nMessage == nMessage)
            pNotice = &notice;
    }
    // The peer's chat is looked up only for a known ending, and without a window the ending leaves
    // no notice.
    IFileTransChatView* pChat = pNotice ? m_context.findChat(info.dwPeerID) : nullptr;
    HWND hChat = pChat ? pChat->GetChatWindow() : nullptr;
    if (!hChat)
        return 0;
    const std::wstring name = info.pszFileName ? appAnsiToWide(info.pszFileName, CP_OEMCP) : std::wstring();
    pChat->AddSysMsg(Format(pNotice->pszFormat, NameText(info, name), m_context.timeText()), pNotice->nFace);
    // The links go in before the drop message, while the window still has the task. SendMessageW
    // returns only when the window has handled the drop.
    if (nMessage == WM_FILETRANS_RECV_COMPLETE)
        pChat->AddReceivedFileLinks(info.dwTransID);
    ::SendMessageW(hChat, pNotice->nDrop, info.dwTransID, 0);
    return 1;
}

void CFileTransNotices::MarkPeerOnline(uint32_t dwUserID)
{
    CIMUser* pUser = m_context.pRelations ? m_context.pRelations->GetUser(dwUserID) : nullptr;
    if (!pUser || !m_context.pStates)
        return;
    // An offer shows that the peer is connected, so a user listed as offline or invisible becomes
    // online, gets a new tick entry, and the change is announced. In other states only the tick is
    // renewed, so that "busy" and the like are not overwritten.
    if (pUser->m_state == kStateOffline || pUser->m_state == kStateInvisible) {
        m_context.pStates->ChangeUserState(pUser, kStateOnline);
        m_context.pStates->AddUserTick(dwUserID);
        m_context.raise(APPCMD_MAINCHAR, MAINCHAREVT_USER_STATE, dwUserID, 0);
        return;
    }
    m_context.pStates->UpdateUserTick(dwUserID);
}

int CFileTransNotices::RuleFor(const std::wstring& name) const
{
    // Fails closed: a rejected name or a missing rule function refuses the offer.
    if (name.empty() || !m_context.checkFileExt)
        return kFileRuleRefuse;
    const std::string level = CFileTransSecurityHelper::LevelName(m_context.dwSecurityLevel);
    return m_context.checkFileExt(CFileTransSecurityHelper::ExtensionOf(name), level.c_str());
}

LRESULT CFileTransNotices::OnFileTransRequest(const stFileTransEventInfo& info)
{
    CRelationManager* pRelations = m_context.pRelations;
    if (!pRelations)
        return 0;
    const uint32_t dwPeer = info.dwPeerID;
    // A blacklisted peer is turned away before the relations, the windows or his state are
    // touched.
    if (pRelations->GetUserInGroup(dwPeer, kGroupBlackList))
        return 0;
    // A peer who is neither friend nor stranger yet joins the strangers first, so that he has a
    // relation entry and a loaded message index when his conversation is opened below.
    if (!pRelations->GetFriend(dwPeer) && !pRelations->GetUserInGroup(dwPeer, kGroupStrangers)) {
        static const std::string s_strangers = appWideToAnsi(L"陌生人", CP_OEMCP);
        pRelations->AddFriend(dwPeer, kGroupStrangers, s_strangers.c_str());
        if (m_context.loadMsgIndex)
            m_context.loadMsgIndex(dwPeer);
        m_context.raise(APPCMD_RELATION, RELATIONEVT_ADDED_TO_GROUP, dwPeer, kGroupStrangers);
    }
    {
        // The peer, not the user, opens this window: it counts against what
        // records may open.
        CServerWindowBudget::CByPeer byPeer;
        m_context.popMessages(dwPeer);
    }
    // Looked up only now, because popMessages may just have created the window.
    IFileTransChatView* pChat = m_context.findChat(dwPeer);
    if (!pChat) {
        // Held back by the budget, the peer waits in the tray; an offer
        // nobody sees would hold his side open.
        if (m_context.refuseOffer)
            m_context.refuseOffer(info.dwTransID);
        return 0;
    }
    // An offer that gets no panel could be neither taken nor refused by the
    // user: it is refused at once.
    if (!pChat->GetChatWindow() || !pChat->AddRecvTask(info) || !pChat->HasRecvTask(info.dwTransID)) {
        pChat->RefuseTask(info.dwTransID);
        return 1;
    }
    MarkPeerOnline(dwPeer);
    const std::wstring name = SafeOfferedName(info.pszFileName);
    // The peer's raw text is shown only when the name was rejected. RuleFor then refuses, so this
    // text reaches the refusal branch alone and is not used for a file that can be accepted.
    const std::wstring shown = name.empty() ? appAnsiToWide(info.pszFileName ? info.pszFileName : "", CP_OEMCP) : name;
    switch (RuleFor(name)) {
    case kFileRuleRefuse:
        pChat->ShowOfferedFile(info.dwTransID, shown);
        pChat->RefuseTask(info.dwTransID);
        pChat->AddSysMsg(Format(kRefusedNotice, NameText(info, shown), m_context.timeText()), kFaceFailed);
        pChat->AddSecuritySettingsLink();
        break;
    case kFileRuleRename:
        // The notice gives the original name while the panel gets the changed one: "run.exe" is
        // offered as "run.exe.重命名", which Windows does not start on a double click.
        pChat->AddSysMsg(Format(kRenamedNotice, NameText(info, name), m_context.timeText()), kFaceNotice);
        pChat->ShowOfferedFile(info.dwTransID, name + kRenameSuffix);
        break;
    default:
        pChat->ShowOfferedFile(info.dwTransID, name);
        break;
    }
    return 1;
}

namespace {
const uint8_t kMsgIndexStranger = 6;

IFileTransChatView* FindChatView(uint32_t dwUserID)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    return pChats ? dynamic_cast<IFileTransChatView*>(pChats->FindPrivateChatDlg(dwUserID)) : nullptr;
}

std::wstring ServerTimeText()
{
    CIMTimeManager* pTimeMgr = CIMTimeManager::GetSingleton();
    stIMDateTime now;
    // Without the time manager the notice still appears, with its time place left empty.
    if (!pTimeMgr) {
        appAssertReleaseReport("pTimeMgr", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return std::wstring();
    }
    pTimeMgr->GetServerLocalTime(now);
    wchar_t szTime[32] = {};
    // Two digits each: 9, 5 and 7 give "(09:05:07)".
    swprintf(szTime, 32, L"(%02d:%02d:%02d)", now.hour, now.minute, now.second);
    return szTime;
}

// Built anew for each event, so a changed security level or a replaced manager takes effect with
// the next one.
stFileTransContext FrameContext()
{
    stFileTransContext context;
    context.findChat = FindChatView;
    context.popMessages = CInfoManageHelper::PopPrivateChatMessage;
    context.raise = [](unsigned nCategory, unsigned nSubID, WPARAM wParam, LPARAM lParam) {
        if (CIMApp* pApp = GetIMApp())
            pApp->GetCommandBus().GetParser(nCategory)->Parse(nSubID, wParam, lParam);
    };
    context.checkFileExt = [](const std::string& ext, const char* pszLevel) {
        return CFileTransSecurityHelper::CheckFileExt(ext, pszLevel, false);
    };
    context.loadMsgIndex = [](uint32_t dwUserID) { LoadMsgIndexInfo(dwUserID, kMsgIndexStranger); };
    // Goes straight to the transfer library, as this refusal is for an offer that has no chat
    // window to refuse it.
    context.refuseOffer = [](uint32_t dwTransID) {
        if (CWyP2PFileTransFacade* pFacade = CWyP2PFileTransFacade::GetSingleton())
            pFacade->CancelFile(dwTransID);
    };
    context.timeText = ServerTimeText;
    context.pRelations = CRelationManager::GetSingleton();
    context.pStates = CIMStateManager::GetSingleton();
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    // Without a main character the level keeps its default of 2 from stFileTransContext.
    if (!pMainChar)
        appAssertReleaseReport("pMainChar", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    else
        context.dwSecurityLevel = pMainChar->m_sysSet.transFileSet.dwSecurityLevel;
    return context;
}
} // namespace

bool CMainFrame::OnFileTransEvent(UINT nMessage, WPARAM wParam, LRESULT* pResult)
{
    // The range test relies on the messages being numbered in one run. The two "connected" events
    // inside it are left to the caller, as false tells him.
    const bool bOurs = nMessage >= WM_FILETRANS_SEND_START && nMessage <= WM_FILETRANS_RECV_ERROR &&
                       nMessage != WM_FILETRANS_SEND_CONNECTED && nMessage != WM_FILETRANS_RECV_CONNECTED;
    if (!bOurs)
        return false;
    const stFileTransEventInfo* pInfo = reinterpret_cast<const stFileTransEventInfo*>(wParam);
    // The work is done before this returns, as the event data is valid only during the call. A
    // null pInfo still counts as handled, with result 0.
    const LRESULT lResult = pInfo ? CFileTransNotices(FrameContext()).OnEvent(nMessage, *pInfo) : 0;
    if (pResult)
        *pResult = lResult;
    return true;
}
