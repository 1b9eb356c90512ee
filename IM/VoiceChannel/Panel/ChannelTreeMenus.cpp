/*
 * Builds the pop-up menus of the channel trees, shows them and carries out the commands that need
 * no tree. A menu passes through two steps: a Build function wraps one pop-up in a menu, then
 * TrackChannelMenu shows a skinned copy and returns the chosen id for the caller to dispatch. Item
 * text, image and extra strings are derived afresh from a VoiceChannelInfo at each call. Nothing
 * is kept here between calls; windows, head images and the connection are reached through
 * singletons or arguments.
 */
#include "IM/VoiceChannel/Panel/ChannelTreeMenus.h"

#include "FreeUI/SkinMenu.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Panel/VoicePanelIds.h"
#include "IM/VoiceChannel/Settings/ChannelSetMainDlg.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/VoicePanelCmd.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const size_t kMaxNameChars = 40;

void Append(CMenu& popup, UINT nID, const wchar_t* pszText, bool bEnabled)
{
    popup.AppendMenu(MF_STRING | (bEnabled ? MF_ENABLED : MF_GRAYED), nID, pszText);
}

void AttachPopup(CMenu& menu, CMenu& popup)
{
    // Detach gives the pop-up's handle to menu, which then destroys it. Without it the local CMenu
    // would destroy the handle at the end of the builder and leave menu with a dead entry. The
    // pop-up sits at position 0, where TrackChannelMenu looks for it.
    menu.CreateMenu();
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"");
}
} // namespace

std::wstring ChannelItemText(const VoiceChannelInfo& info)
{
    // strnlen bounds the read, as a name that fills the whole array has no terminator.
    const std::string name(info.szName, strnlen(info.szName, sizeof(info.szName)));
    if (name.empty()) {
        // The largest 64-bit id has 20 digits, so 32 characters are enough.
        wchar_t sz[32] = {};
        swprintf(sz, 32, L"%llu", static_cast<unsigned long long>(info.qwChannelID));
        return sz;
    }
    std::wstring text = appAnsiToWide(name, CP_OEMCP);
    // The limit is applied after the conversion, so it counts wide characters and not bytes of the
    // code page.
    if (text.size() > kMaxNameChars)
        text.resize(kMaxNameChars);
    return text;
}

int ChannelItemImage(const VoiceChannelInfo& info)
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    return pHeads ? pHeads->GetChannelHeadIndex(&info) : 0;
}

void FillChannelExtraInfo(const VoiceChannelInfo& info, CString* pExtra)
{
    // pExtra must have room for two strings.
    pExtra[0].Format(L"%llu", static_cast<unsigned long long>(info.qwChannelID));
    pExtra[1].Format(L"%u", info.dwMemberCount);
}

void BuildChannelMenu(CMenu& menu, const stChannelMenuState& state)
{
    CMenu popup;
    popup.CreatePopupMenu();
    Append(popup, ID_CHANNEL_ENTER, L"进入频道", state.bOnline);
    popup.AppendMenu(MF_SEPARATOR);
    Append(popup, ID_CHANNEL_COLLECT, L"收藏频道", state.bOnline && !state.bFavourite);
    // Depends on where the item stands, not on whether the channel is a favourite: a favourite
    // seen in the history group has both this command and the collecting one greyed.
    Append(popup, ID_CHANNEL_UNCOLLECT, L"从收藏夹中删除", state.bOnline && state.bInFavourites);
    popup.AppendMenu(MF_SEPARATOR);
    if (state.bHistory) {
        Append(popup, ID_CHANNEL_HISTORY_DELETE, L"从历史记录中删除", true);
        Append(popup, ID_CHANNEL_HISTORY_CLEAR, L"清空历史记录", true);
        popup.AppendMenu(MF_SEPARATOR);
    }
    Append(popup, ID_CHANNEL_SEE_INFO, L"查看频道信息", state.bOnline);
    AttachPopup(menu, popup);
}

void BuildHeadSizeMenu(CMenu& menu, bool bSmallHeads)
{
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING | (bSmallHeads ? 0 : MF_CHECKED), ID_CHANNEL_BIG_HEADS, L"显示大头像");
    popup.AppendMenu(MF_STRING | (bSmallHeads ? MF_CHECKED : 0), ID_CHANNEL_SMALL_HEADS, L"显示小头像");
    AttachPopup(menu, popup);
}

UINT TrackChannelMenu(CMenu& menu, CWnd* pOwner, CPoint ptScreen)
{
    CSkinMenu skin;
    // A failed copy returns 0, which callers treat like a menu closed without a choice.
    if (!skin.CopyMenu(&menu))
        return 0;
    CMenu* pPopup = skin.GetSubMenu(0);
    if (!pPopup)
        return 0;
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND to the
    // owner.
    return static_cast<UINT>(pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, pOwner));
}

bool RunHeadSizeCommand(UINT nID)
{
    if (nID != ID_CHANNEL_BIG_HEADS && nID != ID_CHANNEL_SMALL_HEADS)
        return false;
    const CClientApplication* pClient = CClientApplication::GetSingleton();
    // Posted, not sent, so the heads change only after the current handler has returned. The
    // command counts as handled even when there is no main frame.
    if (const HWND hFrame = pClient ? pClient->GetMainFrame() : nullptr)
        ::PostMessageW(hFrame, WM_MAINFRAME_HEAD_SIZE, nID == ID_CHANNEL_SMALL_HEADS ? 1 : 0, 0);
    return true;
}

void CollectChannel(uint64_t qwChannelID, const VoiceChannelInfo* pInfo, IWYNetworkIO* pNet)
{
    stChannelItemInfo item;
    item.qwChannelID = qwChannelID;
    // Without a record the favourite is sent on with its id alone, its name and icon fields left
    // as constructed.
    if (pInfo) {
        memcpy(item.szName, pInfo->szName, sizeof(item.szName));
        item.dwHeadNumber = pInfo->dwIconNumber;
        item.byHeadKind = pInfo->byIconKind;
    }
    CollectVoiceChannel(item, pNet);
}

void RequestChannelInfo(uint64_t qwChannelID, IWYNetworkIO* pNet)
{
    CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
    // For the channel the user is in, the settings window is filled from the local model and put
    // out of edit mode, and no request goes out. The dialog is fetched only after it has been
    // shown, and may still be null.
    if (pChannel && pChannel->GetChannelID() == qwChannelID && qwChannelID != 0) {
        ShowChannelSetMainDlg(1, CWnd::GetDesktopWindow());
        if (CChannelSetMainDlg* pDlg = CChannelSetMainDlg::GetSingleton()) {
            pDlg->InitChannelData(pChannel);
            pDlg->SetEditMode(false);
        }
        return;
    }
    const stFindChannelIDCmd cmd(protocol::CHANNEL_INFO_CMD, protocol::CHANNEL_INFO_PARA_REQUEST, qwChannelID);
    // With no connection passed and no client service, the request is dropped.
    if (IWYNetworkIO* pTo = pNet ? pNet : CClientNetService::GetSingleton())
        pTo->NetSendCommand(&cmd, static_cast<int>(sizeof(cmd)));
}
