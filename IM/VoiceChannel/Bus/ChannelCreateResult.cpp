/*
 * Acts on the server's reply to a request to create a main voice channel. A permission makes the
 * user leave the current channel and opens the creation dialog; a finished creation shows the
 * success dialog and enters the channel into the cache and the panel's tree; a known refusal shows
 * a message box. The panel's method passes itself as the box's parent to the free function, which
 * does the work.
 */
#include "IM/VoiceChannel/Bus/ChannelCreateResult.h"

#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelPanelDlg.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Admin/VoiceChannelCreateSuccDlg.h"
#include "IM/VoiceChannel/Admin/VoiceCreateMainChannelDlg.h"
#include "IMLib/Protocol/VoiceAdminCmd.h"
#include "Voice/VoiceChannelInfoManager.h"

#include <string>

namespace {
// The cache's categories of my own channels and of the recently entered.
const uint32_t kOwnChannels = 2;
const uint32_t kRecentChannels = 4;

// Null for a result without a text, in which case the caller shows no box.
const wchar_t* RefusalText(uint8_t byResult)
{
    switch (byResult) {
    case protocol::CREATE_CHANNEL_LIMIT:
        return L"您创建的语音频道数量已达到上限！";
    case protocol::CREATE_CHANNEL_NO_RIGHT:
        return L"您暂时没有创建语音频道的权限！";
    case protocol::CREATE_CHANNEL_FAILED:
        return L"创建语音频道失败！";
    case protocol::CREATE_CHANNEL_BUSY:
        return L"当前正在创建频道中，请稍后再试！";
    default:
        return nullptr;
    }
}

void Created(const stCreateMainChannelReplyCmd& reply)
{
    const std::string name(reply.szName, strnlen(reply.szName, sizeof(reply.szName)));
    // The dialog is shown before it is looked up, since it can take the channel's data only once
    // its window exists.
    ShowVoiceChannelCreateSuccDlg();
    CVoiceChannelCreateSuccDlg* pDlg = CVoiceChannelCreateSuccDlg::GetSingleton();
    if (pDlg && pDlg->GetSafeHwnd())
        pDlg->SetChannelInfo(reply.qwChannelID, name.c_str());
    CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    if (!pInfos)
        return;
    const VoiceChannelInfo info(static_cast<uint32_t>(reply.qwChannelID), static_cast<uint32_t>(reply.qwChannelID >> 32),
                                name.c_str());
    // Both cache entries are made before the panel is tested, so the channel is remembered even
    // when no tree is usable. The tree is given the pointers the cache returned, not the local
    // info, which ends with this function.
    const VoiceChannelInfo* pOwn = pInfos->AddChannelInfo(info, kOwnChannels, true);
    const VoiceChannelInfo* pRecent = pInfos->AddChannelInfo(info, kRecentChannels, true);
    CVoiceChannelPanelDlg* pPanel = CVoiceChannelPanelDlg::GetSingleton();
    if (!pOwn || !pRecent || !pPanel || !pPanel->IsVoiceTreeUsable())
        return;
    pPanel->m_voicePage.m_tree.AddChannelItem(pOwn, kOwnChannels, false);
    pPanel->m_voicePage.m_tree.AddChannelItem(pRecent, kRecentChannels, false);
}
} // namespace

void CreateMainChannelReturnOver(CWnd* pParent, const stCreateMainChannelReplyCmd& reply)
{
    switch (reply.byResult) {
    case protocol::CREATE_CHANNEL_ALLOWED:
        // The current channel is left before the creation dialog appears.
        if (IVoiceChannelWindow* pWindow = UsableVoiceChannelWindow())
            pWindow->ExitVoiceChannel(true);
        ShowVoiceCreateMainChannelDlg();
        return;
    case protocol::CREATE_CHANNEL_CREATED:
        Created(reply);
        return;
    default:
        break;
    }
    if (const wchar_t* pszText = RefusalText(reply.byResult)) {
        // A parent without a window is replaced by null, so the refusal is still shown.
        CWnd* pBoxParent = pParent && pParent->GetSafeHwnd() ? pParent : nullptr;
        SysMsgBox(pszText, pBoxParent, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
    }
}

void CVoiceChannelPanelDlg::CreateMainChannelReturn(const stCreateMainChannelReplyCmd& reply)
{
    CreateMainChannelReturnOver(this, reply);
}
