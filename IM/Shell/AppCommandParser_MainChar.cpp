/*
 * Applies events about the logged-on user and single contacts to the stored character and to
 * whatever windows are open. Parse picks a row of s_rows, whose function turns WPARAM and LPARAM
 * into the arguments of a static handler. Handlers that parse a record themselves do so through
 * CRecordReader, starting at byte 6, and those that change CMainCharacter check the fields they
 * need first and refresh the windows afterwards. Panels, trees and dialogs are looked up anew for
 * each event and may be absent, in which case that part is skipped.
 */
#include "IM/Shell/AppCommandParser_MainChar.h"

#include "IM/ChatBase/NoteBook.h"
#include "IM/Games/NetGameInfoManager.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/HeadImage/UserDefHeadDlg.h"
#include "IM/HeadImage/UserDefHeadResult.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Managers/ChannelUnionPage.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Search/FindUserDlg.h"
#include "IM/Setting/BaseInfoSettingDlg.h"
#include "IM/Setting/SettingDlg.h"
#include "IM/Shell/HeadChooser.h"
#include "IM/Shell/IMApp.h"
#include "IM/Shell/MainFrame.h"
#include "IMBaseLib/FixedText.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/RecordReader.h"


namespace {
const wchar_t kCaption[] = L"Vorna提示";
// The largest built-in head number OnChangeHeadResult accepts: 62 passes, 63 is dropped and the
// old head stays.
const uint32_t kLastSystemHead = 62;

void Box(const wchar_t* pszText, int nIconKind)
{
    SysMsgBox(pszText, nullptr, nIconKind, kCaption, 0);
}

// The tree is a member of the panel, so the pointer is good only as long as the panel is; take it
// anew for each event.
CRichFriendTree* FriendTreeWithWindow()
{
    CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
    CRichFriendTree* pTree = pPanel ? &pPanel->m_friendPage.m_friendTree : nullptr;
    return pTree && pTree->GetSafeHwnd() ? pTree : nullptr;
}

CLatestTree* LatestTreeWithWindow()
{
    CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
    CLatestTree* pTree = pPanel ? &pPanel->m_latestPage.m_latestTree : nullptr;
    return pTree && pTree->GetSafeHwnd() ? pTree : nullptr;
}

const void* RecordOf(WPARAM wParam)
{
    return reinterpret_cast<const void*>(wParam);
}

size_t LengthOf(LPARAM lParam)
{
    // LPARAM is signed. A negative length cast straight to size_t would become a huge bound, so -1
    // gives 0.
    return lParam > 0 ? static_cast<size_t>(lParam) : 0;
}

// The single find window, when it has a window and a record came.
CFindUserDlg* FindWindowWithWindow(WPARAM wRecord)
{
    CFindUserDlg* pFind = CFindUserDlg::GetInstance();
    return pFind && pFind->GetSafeHwnd() && wRecord ? pFind : nullptr;
}
} // namespace

typedef CAppCommandParser_MainChar Self;

namespace {
// Events with a record whose handler reads it: WPARAM the record, LPARAM
// its length.
template <void (*Handler)(const void*, size_t), bool bAnswer>
bool RecordRow(Self&, WPARAM wParam, LPARAM lParam)
{
    // The answer is fixed by the row at compile time and says nothing about whether the handler
    // could read the record. The head events answer false, the other record rows true.
    Handler(RecordOf(wParam), LengthOf(lParam));
    return bAnswer;
}

template <void (*Handler)(uint32_t)>
bool UserRow(Self&, WPARAM wParam, LPARAM)
{
    Handler(static_cast<uint32_t>(wParam));
    return true;
}
} // namespace

const stAppEventRow<CAppCommandParser_MainChar> CAppCommandParser_MainChar::s_rows[] = {
    {MAINCHAREVT_STATE_CHANGE,
     [](Self&, WPARAM w, LPARAM l) {
         OnMainCharStateChange(static_cast<uint16_t>(w), static_cast<uint16_t>(l));
         return true;
     }},
    {MAINCHAREVT_HEAD_CHANGE, &RecordRow<&Self::OnChangeHeadResult, false>},
    {MAINCHAREVT_USERDEF_HEAD, &RecordRow<&Self::OnUserDefHeadResult, false>},
    {MAINCHAREVT_USERDEF_HEAD_DELETED, &RecordRow<&Self::OnDelUserDefHeadResult, false>},
    {MAINCHAREVT_OWN_DATA,
     [](Self&, WPARAM, LPARAM) {
         if (CSettingDlg* pSettings = CSettingDlg::GetInstance())
             if (pSettings->GetSafeHwnd())
                 pSettings->RefreshAllPages();
         return true;
     }},
    {MAINCHAREVT_USER_STATE,
     [](Self&, WPARAM w, LPARAM) {
         // A single change asks for the delayed rebuild at once; OnUsersStateChange passes false
         // and asks once for the whole batch.
         OnUserStateChange(static_cast<uint32_t>(w), true);
         return true;
     }},
    // A length of 1 or less is the empty note: the box keeps what it has.
    {MAINCHAREVT_NOTE_TEXT,
     [](Self&, WPARAM w, LPARAM l) {
         // The copy is bounded by the length that came with the record, so a note without a
         // terminator is not read past its end. A length of 5 yields at most 5 characters.
         const char* pszNote = static_cast<const char*>(RecordOf(w));
         if (pszNote && LengthOf(l) > 1)
             CNoteBook::SetNoteText(std::string(pszNote, strnlen(pszNote, LengthOf(l))));
         return true;
     }},
    // Saved while the notebook is closed: the box says which note.
    {MAINCHAREVT_NOTE_SAVED,
     [](Self&, WPARAM, LPARAM) {
         if (CNoteBook::GetNoteBook() && CNoteBook::GetNoteBook()->GetSafeHwnd())
             CNoteBook::OnSaveResult();
         else
             SysMsgBox(L"记事本保存至服务器成功。", CWnd::GetDesktopWindow(), 3, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
         return true;
     }},
    {MAINCHAREVT_CHANNEL_USER_INFO,
     [](Self&, WPARAM w, LPARAM l) {
         // This handler returns bool, so it does not fit RecordRow; its result is dropped and the
         // event is answered true either way.
         OnChannelUserInfo(RecordOf(w), LengthOf(l));
         return true;
     }},
    {MAINCHAREVT_HEAD_QUEUE,
     [](Self&, WPARAM, LPARAM) {
         if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
             pHeads->ProcessDownloadQueue();
         return true;
     }},
    {MAINCHAREVT_HEAD_DROP,
     [](Self&, WPARAM w, LPARAM) {
         if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
             pHeads->RemoveFromDownloadQueue(static_cast<uint32_t>(w));
         return true;
     }},
    {MAINCHAREVT_USER_NAME, &UserRow<&Self::OnUserNameChange>},
    {MAINCHAREVT_USER_SIGN, &UserRow<&Self::OnUserSignChange>},
    {MAINCHAREVT_USER_INFO, &UserRow<&Self::OnUserInfoChange>},
    {MAINCHAREVT_RESIDENT_GUILD, &RecordRow<&Self::OnSetResidentGuildResult, true>},
    {MAINCHAREVT_LEVEL_INFO,
     [](Self&, WPARAM, LPARAM) {
         OnLevelInfo();
         return true;
     }},
    {MAINCHAREVT_WEB_GAMES, &RecordRow<&Self::OnWebGameList, true>},
    {MAINCHAREVT_GROUPS_CHANGED,
     [](Self&, WPARAM, LPARAM) {
         if (CLatestTree* pTree = LatestTreeWithWindow())
             pTree->UpdateTree();
         return true;
     }},
    {MAINCHAREVT_USERS_STATE, &RecordRow<&Self::OnUsersStateChange, true>},
    // Found users go to the find window while it is open.
    {MAINCHAREVT_USER_SEARCH,
     [](Self&, WPARAM w, LPARAM l) {
         // FindWindowWithWindow returns null for a null record too, so the result list is called
         // only with a record. The two rows below differ only in the find page they feed.
         if (CFindUserDlg* pFind = FindWindowWithWindow(w))
             pFind->GetBaseFind().m_result.OnRecvSearchResult(RecordOf(w), LengthOf(l));
         return true;
     }},
    {MAINCHAREVT_CONDITION_SEARCH,
     [](Self&, WPARAM w, LPARAM l) {
         if (CFindUserDlg* pFind = FindWindowWithWindow(w))
             pFind->GetAdvancedFind().m_result.OnRecvSearchResult(RecordOf(w), LengthOf(l));
         return true;
     }},
    {MAINCHAREVT_FRIEND_SEARCH,
     [](Self&, WPARAM w, LPARAM l) {
         if (CFindUserDlg* pFind = FindWindowWithWindow(w))
             pFind->GetJiaoyouFind().m_result.OnRecvSearchResult(RecordOf(w), LengthOf(l));
         return true;
     }},
};

// The other search results and the notebook text come with their windows;
// the rest is absorbed.
bool CAppCommandParser_MainChar::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    return DispatchAppEvent(s_rows, *this, nSubId, wParam, lParam);
}

void CAppCommandParser_MainChar::OnMainCharStateChange(uint16_t wNewState, uint16_t wOldState)
{
    if (CIMDlg* pBuddy = GetBuddyListWindow())
        pBuddy->UpdateMyState(wNewState, wOldState);
    CIMApp* pApp = GetIMApp();
    if (!pApp)
        return;
    GUID guid;
    pApp->GetInstanceGUID(guid);
    // States 0 and 1 make the slot not ready, all others ready: a change to 1 writes 0, a change
    // from 1 to 6 writes 1. The guid names this instance's slot.
    pApp->GetInstanceTable().SetInstanceSlotReady(wNewState == 1 || wNewState == 0 ? 0 : 1, guid);
}

void CAppCommandParser_MainChar::OnChangeHeadResult(const void* pRecord, size_t nLen)
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    CRecordReader in(pRecord, nLen);
    uint32_t dwHead = 0;
    uint8_t byCustom = 0;
    std::string fileName;
    // Skips the first 6 bytes, then takes the head number and the custom flag. A record too short
    // for these leaves the head unchanged and shows no message.
    if (!pMe || !in.Seek(6) || !in.Read(dwHead) || !in.Read(byCustom))
        return;
    if (byCustom) {
        // The name is checked before anything is stored, so a missing or empty one ends here with
        // the old head still in place.
        if (!in.ReadText(fileName, 65, 65) || fileName.empty()) {
            Box(L"修改头像失败，请重试！", 1);
            return;
        }
        pMe->m_headType = 1;
        pMe->SetHeadNumber(dwHead);
        appCopyText(pMe->m_userDefHead, fileName.c_str());
    } else {
        if (dwHead > kLastSystemHead)
            return;
        pMe->m_headType = 0;
        pMe->SetHeadNumber(dwHead);
    }
    // The type and number are set by now, so the image, the tray tip and the face are refreshed
    // only after a change was accepted.
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
        pHeads->UpdateHeadImageByUserID(pMe->m_id);
    if (CIMDlg* pBuddy = GetBuddyListWindow()) {
        pBuddy->UpdateTrayTip();
        pBuddy->UpdateFace();
    }
}

void CAppCommandParser_MainChar::OnUserDefHeadResult(const void* pRecord, size_t nLen)
{
    stUserDefHeadAnswer answer;
    CMainFrame* pFrame = CMainFrame::GetMainFrame();
    // An answer that cannot be read, or one that comes while there is no frame, is dropped without
    // a message.
    if (!pFrame || !ReadUserDefHeadAnswer(pRecord, nLen, answer))
        return;
    pFrame->OnUserDefHeadResult(answer.fileName.c_str(), answer.pData, answer.dwUserID, answer.nLength, answer.byType,
                                answer.byKind);
}

void CAppCommandParser_MainChar::OnDelUserDefHeadResult(const void* pRecord, size_t nLen)
{
    CRecordReader in(pRecord, nLen);
    uint8_t byResult = 0;
    std::string fileName;
    if (!in.Seek(6) || !in.Read(byResult))
        return;
    // 1 is success and 2 failure; any other result passes silently. On success the head leaves
    // CMainCharacter before the chooser reloads its list.
    if (byResult == 1) {
        in.ReadZText(fileName, 64);
        if (CMainCharacter* pMe = CMainCharacter::GetSingleton())
            pMe->DelUserDefHead(fileName);
        if (CUserDefHeadDlg* pDlg = GetHeadChooser()) {
            pDlg->ReloadHeadList();
            pDlg->InvalidatePreview();
        }
        Box(L"删除自定义头像成功！", 3);
    } else if (byResult == 2) {
        Box(L"删除自定义头像失败！", 3);
    }
}

// The trees while the panel has them, then the open windows of a
// conversation with him, which show his state beside his name.
void CAppCommandParser_MainChar::OnUserStateChange(uint32_t dwUserID, bool bDelayRebuild)
{
    // Only the trees need the panel; the chat windows below are updated even when it has no
    // window.
    if (CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow()) {
        if (CRichFriendTree* pTree = FriendTreeWithWindow())
            pTree->UpdateState(dwUserID, false);
        if (CLatestTree* pTree = LatestTreeWithWindow())
            pTree->UpdateState(dwUserID, false);
        if (bDelayRebuild)
            pPanel->DelayUpdateTrees();
    }
    if (CChatManager* pChats = CChatManager::GetSingleton())
        pChats->UpdateUserInfo(dwUserID);
}

void CAppCommandParser_MainChar::OnUsersStateChange(const void* pRecord, size_t nLen)
{
    CIMFriendDlg* pPanel = CIMFriendDlg::WithWindow();
    if (!pRecord || !pPanel)
        return;
    CRecordReader in(pRecord, nLen);
    uint16_t wCount = 0;
    if (in.Seek(6) && in.Read(wCount)) {
        // Each entry is 6 bytes, a 4-byte id and a 2-byte state. The announced count is not
        // trusted alone: with a count of 3 and 14 bytes left, two entries are handled and the loop
        // stops at the remaining 2.
        for (uint16_t i = 0; i < wCount && in.Fits(1, 6); ++i) {
            uint32_t dwUserID = 0;
            uint16_t wState = 0;
            in.Read(dwUserID);
            // Read to step over the state; OnUserStateChange takes only the id.
            in.Read(wState);
            OnUserStateChange(dwUserID, false);
        }
    }
    // One rebuild for the whole batch, also when the count could not be read.
    pPanel->DelayUpdateTrees();
}

bool CAppCommandParser_MainChar::OnChannelUserInfo(const void* pRecord, size_t nLen)
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    CRecordReader in(pRecord, nLen);
    std::string nickName;
    uint16_t wValue = 0;
    uint64_t qwGuild = 0;
    // All fields are read before the first is stored, so a short record changes nothing and
    // m_bChannelInfoPending stays as it was.
    if (!pMe || !in.Seek(6) || !in.ReadText(nickName, 33, 33) || !in.Read(wValue) || !in.Read(qwGuild))
        return false;
    pMe->m_channelUserValue = wValue;
    pMe->m_guildID = qwGuild;
    // An empty channel name falls back to the user's own nickname.
    appCopyText(pMe->m_channelNickName, nickName.empty() ? pMe->m_nickName : nickName.c_str());
    pMe->m_bChannelInfoPending = false;
    if (CIMDlg* pBuddy = GetBuddyListWindow())
        pBuddy->RegisterAllHotKeys();
    GetVoiceChannelWindows().ReloadUserSettings();
    return true;
}

// The trees, then the open windows of a conversation with him.
void CAppCommandParser_MainChar::OnUserNameChange(uint32_t dwUserID)
{
    if (CRichFriendTree* pTree = FriendTreeWithWindow())
        pTree->UpdateUserName(dwUserID);
    if (CLatestTree* pTree = LatestTreeWithWindow())
        pTree->UpdateUserName(dwUserID, 1);
    if (CChatManager* pChats = CChatManager::GetSingleton())
        pChats->UpdateUserInfo(dwUserID);
}

// The trees and his private window; the signature shows in no other.
void CAppCommandParser_MainChar::OnUserSignChange(uint32_t dwUserID)
{
    if (CRichFriendTree* pTree = FriendTreeWithWindow())
        pTree->UpdateSign(dwUserID);
    if (CLatestTree* pTree = LatestTreeWithWindow())
        pTree->UpdateSign(dwUserID);
    CChatManager* pChats = CChatManager::GetSingleton();
    if (CPrivateChatDlg2* pDlg = pChats ? pChats->FindPrivateChatDlg(dwUserID) : nullptr)
        pDlg->UpdateUserInfo();
}

void CAppCommandParser_MainChar::OnUserInfoChange(uint32_t dwUserID)
{
    if (CRichFriendTree* pFriends = FriendTreeWithWindow())
        pFriends->RefreshUserItem(dwUserID, false);
    CLatestTree* pTree = LatestTreeWithWindow();
    if (!pTree)
        return;
    // The friend tree refreshes the whole item in one call; the latest tree takes state, name and
    // signature one by one.
    pTree->UpdateState(dwUserID, false);
    pTree->UpdateUserName(dwUserID, 1);
    pTree->UpdateUserName(dwUserID, 4);
    pTree->UpdateSign(dwUserID);
}

void CAppCommandParser_MainChar::OnLevelInfo()
{
    CSettingDlg* pSettings = CSettingDlg::GetInstance();
    if (!pSettings || !pSettings->GetSafeHwnd() || !pSettings->IsWindowVisible())
        return;
    // dynamic_cast yields null both for a missing page and for one of another type, so the test
    // below covers both.
    CBaseInfoSettingDlg* pBase = dynamic_cast<CBaseInfoSettingDlg*>(pSettings->GetPage(0, 0));
    if (pBase && pBase->GetSafeHwnd())
        pBase->UpdateLevelInfo();
}

void CAppCommandParser_MainChar::OnSetResidentGuildResult(const void* pRecord, size_t nLen)
{
    CRecordReader in(pRecord, nLen);
    uint8_t byResult = 0;
    uint64_t qwGuild = 0;
    if (!pRecord || !in.Seek(6) || !in.Read(byResult))
        return;
    // Success needs result 1 and a readable guild id. A result of 1 with the id cut off falls
    // through to the failure message, like any other result.
    if (byResult == 1 && in.Read(qwGuild)) {
        if (CMainCharacter* pMe = CMainCharacter::GetSingleton())
            pMe->m_guildID = qwGuild;
        IChannelUnionPage* pChannelPage = GetVoiceChannelWindows().UserUnionPage();
        // Either page may be missing, and each is tested on its own, so one that exists gets the
        // new guild without the other.
        for (IChannelUnionPage* pPage : {pChannelPage, GetSettingWindowManager().GuildPage()})
            if (pPage)
                pPage->SetResidentGuild(qwGuild);
        Box(L"设置常驻公会成功。", 4);
        return;
    }
    Box(L"设置常驻公会失败！\n离上次修改不到一天。", 4);
}

// The pointer and length go on unparsed, so the manager does its own reading. The row answers true
// even when the list is dropped for a null record or a missing manager.
void CAppCommandParser_MainChar::OnWebGameList(const void* pRecord, size_t nLen)
{
    // The server's list is taken quietly: a repeated 3/42 asks nothing.
    if (CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton())
        if (pRecord)
            pGames->OnRecvWebGames(pRecord, nLen);
}
