#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChannelUnionPage.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Window/ChannelEventLines.h"
#include "IM/VoiceChannel/Panel/VoiceChannelPanelDlg.h"
#include "IM/VoiceChannel/Settings/GuildHeadDlg.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "Voice/VoiceChannel.h"

namespace {
CGuildHeadDlg* IconChooserFor(uint64_t qwChannelID)
{
    CGuildHeadDlg* pDlg = CGuildHeadDlg::GetSingleton();
    return pDlg && pDlg->GetSafeHwnd() && pDlg->GetChannelID() == qwChannelID ? pDlg : nullptr;
}
} // namespace

void CVoiceEventWindows::ShowReceptionChannelTips(uint32_t dwActor, uint16_t wSubChannelID, uint16_t wPrevious, bool bSet)
{
    if (CChannelEventLines* pLines = EventLines())
        pLines->ShowReceptionChannelTips(dwActor, wSubChannelID, wPrevious, bSet ? 1 : 0);
}

void CVoiceEventWindows::ChannelIconChanged(uint64_t qwChannelID, const std::string& fileName)
{
    CVoiceChannelPanelDlg* pPanel = CVoiceChannelPanelDlg::GetSingleton();
    if (pPanel && pPanel->GetSafeHwnd())
        pPanel->SetChannelIconFile(qwChannelID, fileName.c_str());
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    IChannelWindowEvents* pWnd = ChannelWindow();
    if (pWnd && pModel && pModel->GetChannelID() == qwChannelID)
        pWnd->UpdateChannelHead();
}

void CVoiceEventWindows::CustomIconList(uint64_t qwChannelID, const void* pRecord, size_t nLen)
{
    if (CGuildHeadDlg* pDlg = IconChooserFor(qwChannelID))
        pDlg->OnRecvIconList(pRecord, nLen);
}

void CVoiceEventWindows::CustomIconAdded(uint64_t qwChannelID, const std::string& name)
{
    if (CGuildHeadDlg* pDlg = IconChooserFor(qwChannelID))
        pDlg->AddCustomIcon(name);
}

void CVoiceEventWindows::CustomIconDownloaded(uint64_t qwChannelID, const std::string& name)
{
    if (CGuildHeadDlg* pDlg = IconChooserFor(qwChannelID))
        pDlg->OnIconDownloaded(name);
}

void CVoiceEventWindows::CustomIconRemoved(uint64_t qwChannelID, const std::string& name)
{
    if (CGuildHeadDlg* pDlg = IconChooserFor(qwChannelID))
        pDlg->RemoveCustomIcon(name);
}

std::wstring CVoiceEventWindows::ChannelIconFolder()
{
    return GetChannelHeadImagePath(im_context::MyID());
}

void CVoiceEventWindows::AddSystemMessage(const CSystemMessageManager::SystemMessage& msg)
{
    AddAndDeliverSystemMessage(msg);
}

void CVoiceEventWindows::ShowMemberGuild(uint32_t dwUserID, uint64_t qwGuildID, const std::wstring& name, uint32_t dwValue)
{
    CChannelMemberInforTipsDlg* pTips = CChannelMemberInforTipsDlg::GetSingleton();
    if (!pTips || !pTips->IsShown() || !pTips->ShowsMember(dwUserID))
        return;
    pTips->SetGuildInfo(qwGuildID, name, dwValue);
    pTips->AdjustLayout();
}

void CVoiceEventWindows::ShowChannelExtraInfo(uint64_t qwChannelID, uint8_t byFirst, uint8_t bySecond, uint32_t dwFirst,
                                              uint32_t dwSecond)
{
    CChannelInforTipsDlg* pTips = CChannelInforTipsDlg::GetSingleton();
    if (pTips && pTips->IsShown() && pTips->ShowsChannel(qwChannelID))
        pTips->UpdateChannelExtrInfo(byFirst, bySecond, dwFirst, dwSecond);
}

std::vector<IChannelUnionPage*> CVoiceEventWindows::GuildPages(uint32_t dwUserID)
{
    std::vector<IChannelUnionPage*> pages;
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (IChannelUnionPage* pSheet = pMe && dwUserID == pMe->m_id ? ChannelUserUnionPage() : nullptr)
        pages.push_back(pSheet);
    if (IChannelUnionPage* pPage = NickNamePage(dwUserID))
        pages.push_back(pPage);
    return pages;
}

IChannelUnionPage* CVoiceEventWindows::NickNamePage(uint32_t dwUserID)
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (pMe && dwUserID == pMe->m_id)
        return GetSettingWindowManager().GuildPage();
    ISeeInfoWindowManager* pInfos = GetSeeInfoWindowManager();
    return pInfos ? pInfos->GuildPage(dwUserID) : nullptr;
}
