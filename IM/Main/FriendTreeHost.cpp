/*
 * Connects the friend tree to the rest of the client: it answers the tree's questions from the
 * application's singletons, with a neutral value where one does not exist, and opens menus,
 * message boxes and other windows for it. A context menu is read from its resource into a tree of
 * stFriendMenuEntry, which can be changed freely, and is built back into a native and then a
 * skinned menu when it is shown.
 */
#include "IM/Main/FriendTreeHost.h"

#include "FreeUI/SkinMenu.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/Main/ContactTreeSupport.h"
#include "IM/Main/ContextMenu.h"
#include "IM/Main/FriendRequestRecords.h"
#include "IM/Main/ModifyRemarkDlg.h"
#include "IM/Managers/FindWindowManager.h"
#include "IM/Managers/RecordsManagerWindow.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"

#include <cstring>
#include <set>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const int kIconQuestion = 2;
const int kIconNotice = 4;

std::vector<stFriendMenuEntry> ReadEntries(HMENU hMenu)
{
    std::vector<stFriendMenuEntry> entries;
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        stFriendMenuEntry e;
        // Holds 127 characters and the NUL; a longer menu text is cut.
        wchar_t szText[128] = {};
        ::GetMenuStringW(hMenu, i, szText, 128, MF_BYPOSITION);
        e.text = szText;
        // Only an entry without a submenu gets an id, because GetMenuItemID has none to give for a
        // popup. For a separator it returns 0, which AppendEntries turns back into a separator.
        if (HMENU hSub = ::GetSubMenu(hMenu, i))
            e.children = ReadEntries(hSub);
        else
            e.nID = ::GetMenuItemID(hMenu, i);
        entries.push_back(std::move(e));
    }
    return entries;
}

void AppendEntries(HMENU hMenu, const std::vector<stFriendMenuEntry>& entries)
{
    for (const stFriendMenuEntry& e : entries) {
        // Children are tested before the id, since a submenu may carry no id and would otherwise
        // end up as a separator.
        if (!e.children.empty()) {
            // Appending with MF_POPUP hands the submenu to hMenu, which destroys it together with
            // itself.
            HMENU hSub = ::CreatePopupMenu();
            AppendEntries(hSub, e.children);
            ::AppendMenuW(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), e.text.c_str());
        } else if (e.nID == 0) {
            ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
        } else {
            ::AppendMenuW(hMenu, MF_STRING, e.nID, e.text.c_str());
        }
    }
}

void CollectDisabled(const std::vector<stFriendMenuEntry>& entries, std::set<UINT>& disabled)
{
    for (const stFriendMenuEntry& e : entries) {
        // Id 0 is left out because separators carry it. The search goes on below a disabled entry,
        // so its children are judged by their own flags.
        if (e.nID && !e.bEnabled)
            disabled.insert(e.nID);
        CollectDisabled(e.children, disabled);
    }
}

// Searches depth first and returns the first entry without children that has the id. TEntry is
// named by the caller, so one body serves both the const and the changeable Find. The pointer is
// good only until the entries are added to or removed.
template <class TEntry, class TList>
TEntry* FindIn(TList& entries, UINT nID)
{
    for (auto& e : entries) {
        if (e.nID == nID && e.children.empty())
            return &e;
        if (TEntry* p = FindIn<TEntry>(e.children, nID))
            return p;
    }
    return nullptr;
}

// Gives the entry directly above the one with the id; an id on the top level has no parent entry
// and gives null.
stFriendMenuEntry* FindParentIn(std::vector<stFriendMenuEntry>& entries, UINT nID)
{
    for (stFriendMenuEntry& e : entries) {
        for (const stFriendMenuEntry& child : e.children) {
            if (child.nID == nID && child.children.empty())
                return &e;
        }
        if (stFriendMenuEntry* p = FindParentIn(e.children, nID))
            return p;
    }
    return nullptr;
}

// Counts through the entries as the skinned menu numbers them; true once
// the entry is reached.
bool CountTo(const std::vector<stFriendMenuEntry>& entries, UINT nID, int& nPosition)
{
    for (const stFriendMenuEntry& e : entries) {
        // Separators and submenus count too, and a submenu counts before its children. With an
        // item, a separator, a submenu of two and another item, the positions are 1, 2, 3, then 4
        // and 5 for the children, and 6.
        ++nPosition;
        // The last test keeps id 0 from matching a separator.
        if (e.children.empty() && e.nID == nID && nID)
            return true;
        if (CountTo(e.children, nID, nPosition))
            return true;
    }
    return false;
}
} // namespace

bool stFriendMenu::Load(UINT nMenuResource)
{
    nResource = nMenuResource;
    // The old content goes first, so after a failed load the menu is empty rather than a mix of
    // two resources.
    entries.clear();
    icons.clear();
    CMenu source;
    if (!source.LoadMenu(nMenuResource))
        return false;
    // Menu resources hold their popup inside a menu bar, so the entries are those of the bar's
    // first submenu. They are copies and outlive source, which destroys the native menu on return.
    if (HMENU hPopup = ::GetSubMenu(source.m_hMenu, 0))
        entries = ReadEntries(hPopup);
    return !entries.empty();
}

const stFriendMenuEntry* stFriendMenu::Find(UINT nID) const
{
    return FindIn<const stFriendMenuEntry>(entries, nID);
}

stFriendMenuEntry* stFriendMenu::Find(UINT nID)
{
    return FindIn<stFriendMenuEntry>(entries, nID);
}

stFriendMenuEntry* stFriendMenu::FindSubMenuOf(UINT nID)
{
    return FindParentIn(entries, nID);
}

int stFriendMenu::PositionOf(UINT nID) const
{
    int nPosition = 0;
    // Positions start at 1, which leaves 0 free to mean not found.
    return CountTo(entries, nID, nPosition) ? nPosition : 0;
}

void stFriendMenu::SetIcon(UINT nID, UINT nIconID)
{
    // The icon is kept by position, not by id. Icons therefore have to be set after the last entry
    // was added or removed, or they end up beside another entry; an unknown id is ignored.
    if (const int nPosition = PositionOf(nID))
        icons[nPosition] = nIconID;
}

void stFriendMenu::MakeSkinMenu(CSkinMenu& skin) const
{
    CMenu source;
    source.CreateMenu();
    // The entries are put into a popup under an otherwise empty bar, the shape a menu resource
    // has; ShowMenu relies on it when it takes submenu 0.
    HMENU hPopup = ::CreatePopupMenu();
    AppendEntries(hPopup, entries);
    source.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup), L"");
    stContextMenu look;
    look.icons = icons;
    // Greying goes by id, unlike the icons, so each entry that shares a disabled id is grayed.
    CollectDisabled(entries, look.grayed);
    ::MakeSkinMenu(source, look, skin);
}

uint16_t CFriendTreeHost::GetOwnState()
{
    CMainCharacter* pMain = CMainCharacter::GetSingleton();
    return pMain ? pMain->m_state : static_cast<uint16_t>(IMSTATE_OFFLINE);
}

uint32_t CFriendTreeHost::GetOwnID()
{
    return im_context::MyID();
}

int CFriendTreeHost::GetHeadIndex(uint32_t dwUserID, uint16_t wState)
{
    return UserHeadIndex(dwUserID, wState);
}

std::wstring CFriendTreeHost::GetShowName(uint32_t dwUserID)
{
    return CNameStringHelper::GetUIShowName(dwUserID);
}

bool CFriendTreeHost::AreOnlineNoticesAllowed()
{
    const CSysParameter* pSys = CSysParameter::GetSingleton();
    // Without the settings the answer is no.
    return pSys && pSys->AreTreeNoticesSettled();
}

bool CFriendTreeHost::HasUnreadChat(uint32_t dwUserID)
{
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    stIMInfoNotifyItem item;
    // Only the found or not found result matters here; the item is needed for the call and then
    // dropped.
    return pQueue && pQueue->GetNotify(false, 1, dwUserID, item);
}

// The voice channel the user sits in, 0 and no name outside one.
uint64_t CFriendTreeHost::GetCurrentChannelID()
{
    const CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
    return pChannel ? pChannel->GetChannelID() : 0;
}

std::string CFriendTreeHost::GetCurrentChannelName()
{
    const CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
    // strnlen stops at the field's size, so a name that fills the field without a NUL is still
    // read within bounds. The bytes are returned as they are, without conversion to UTF-16.
    return pChannel && pChannel->GetChannelID() != 0 ? std::string(pChannel->m_hall.szName, strnlen(pChannel->m_hall.szName, sizeof(pChannel->m_hall.szName)))
                                                     : std::string();
}

void CFriendTreeHost::SendRecord(const void* pRecord, size_t nLen)
{
    SendRelationRecord(pRecord, nLen);
}

bool CFriendTreeHost::Ask(CWnd* pParent, const std::wstring& text)
{
    // Only the result 1 counts as consent; any other leaves the question answered with no.
    return SysMsgBox(text, pParent, kIconQuestion, kCaption, CSysMsgDlg::BUTTONS_OK_CANCEL) == 1;
}

void CFriendTreeHost::Notify(CWnd* pParent, const std::wstring& text)
{
    SysMsgBox(text, pParent, kIconNotice, kCaption, CSysMsgDlg::BUTTONS_OK);
}

void CFriendTreeHost::ShowMenu(CWnd* pTarget, const stFriendMenu& menu, CPoint ptScreen)
{
    // The skinned menu is local and has to live until TrackPopupMenu returns, which happens once
    // the menu has closed. The chosen command goes to pTarget.
    CSkinMenu skin;
    menu.MakeSkinMenu(skin);
    if (CMenu* pFirst = skin.GetSubMenu(0))
        pFirst->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, pTarget);
}

void CFriendTreeHost::SetTreeShowMode(bool bSmallHeads)
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (pApp && pApp->GetMainFrame())
        ::PostMessageW(pApp->GetMainFrame(), WM_MAINFRAME_HEAD_SIZE, bSmallHeads ? 1 : 0, 0);
}

void CFriendTreeHost::SeeInformation(uint32_t dwUserID)
{
    if (ISeeInfoWindowManager* pWindows = GetSeeInfoWindowManager())
        pWindows->PopSeeInforDlgByID(dwUserID, 1);
}

void CFriendTreeHost::ShowFindUser()
{
    GetFindWindowManager().ShowFindUserDlg();
}

void CFriendTreeHost::OpenRemarkDialog(uint32_t dwUserID)
{
    CModifyRemarkDlg::CreateSingleDlg();
    // The pointer is fetched and tested after the creation, so nothing happens if no dialog came
    // into being.
    if (CModifyRemarkDlg* pDlg = CModifyRemarkDlg::GetSingleDlg())
        pDlg->PopRemarkDlg(dwUserID);
}

void CFriendTreeHost::ShowChatRecords(uint32_t dwUserID)
{
    GetRecordsManagerWindow().ShowConversation(0, dwUserID);
}
