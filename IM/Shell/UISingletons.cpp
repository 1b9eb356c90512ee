/*
 * Makes the window managers at start-up, connects them through callbacks, and takes all of it
 * apart at exit. CreateUISingletons sets the hooks of a manager or its dialogs close to where it
 * makes them, so the managers reach windows without knowing their classes. DeleteUISingletons cuts
 * the general connections first, then removes the objects in its own order, which is not the
 * reverse of creation. The setting opener, the information window registration and the phrase
 * filter are each unset before the object behind them is deleted.
 */
#include "IM/Shell/UISingletons.h"

#include "IM/Chat/Private/PrivateChatDlg.h"
#include "IM/Chat/Temp/TempChatDlg.h"
#include "IM/Managers/ChatManager.h"
#include "IM/ChatBase/HTMLFormatParser.h"
#include "IM/ChatBase/WebChatRecordDlg.h"
#include "IM/Colorize/PaletteManager.h"
#include "IM/DiscussGroup/MutliChatMainDlg.h"
#include "IM/Face/AnimationManager.h"
#include "IM/Face/GlimmerManager.h"
#include "IM/Flock/Chat/FlockChatMainDlg.h"
#include "IM/Flock/FlockHeadImageManager.h"
#include "IM/Flock/Notices/FlockNoticeOpeners.h"
#include "IM/Flock/Settings/FlockSettingDlgManager.h"
#include "IM/Flock/Settings/FlockTypeVerifyInfoDlg.h"
#include "IM/Flock/Invite/InviteFriendToFlockDlg.h"
#include "IM/Notice/AddFlockReturnLimitDlg.h"
#include "IM/Games/NetGameInfoManager.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Main/TipsWindows.h"
#include "IM/Notice/AddUserDlgManager.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Notice/MessageHintBoxDlg.h"
#include "IM/Search/SeeInfoDlgManager.h"
#include "IM/Helpers/StrParseHelper.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Setting/SettingHooks.h"
#include "IM/Shell/MainWindowBridges.h"
#include "IM/Shell/PluginManager.h"
#include "IM/Shell/SysMsgWindowMaker.h"
#include "IM/Managers/WindowLifeManager.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Shell/FlockFindWindowMaker.h"
#include "IMLib/DataList/TableHelper.h"
#include "Voice/PhraseFilter.h"
#include "WySystem/Log.h"

namespace {
template <class T>
T* Make()
{
    return Singleton<T>::NewInstance();
}

// Passes over a singleton that does not exist, without a log line. The name is logged ahead of the
// removal; written afterwards, it would be missing for the very one that hangs.
template <class T>
void Remove(const char* pszName)
{
    if (!Singleton<T>::GetSingleton())
        return;
    Release_WriteLogF("DeleteUISingletons: %s\n", pszName);
    Singleton<T>::RemoveInstance();
}

// The single dialogs go at their place in the order, not at exit.
template <class T>
void RemoveSingleDialog(const char* pszName)
{
    // A dialog that has no object at this time is skipped.
    if (!CSingleDialog<T>::s_tSingleDialog)
        return;
    Release_WriteLogF("DeleteUISingletons: %s\n", pszName);
    delete CSingleDialog<T>::s_tSingleDialog;
}

void DestroyVoiceChannelWindow()
{
    IVoiceChannelWindow* pWindow = UsableVoiceChannelWindow();
    if (!pWindow)
        return;
    Release_WriteLogF("DeleteUISingletons: CVoiceChannelChatMainDlg\n");
    // Ended through DestroyWindow, not through a singleton's removal, as only the window's
    // interface is known here.
    pWindow->Dialog().DestroyWindow();
}
} // namespace

void CreateUISingletons()
{
    // The tables and the parser come first, so that the plug-ins and managers made below find them
    // ready.
    LoadTableFiles();
    CStrParseHelper::Init();
    if (CPluginManager* pPlugins = Make<CPluginManager>())
        pPlugins->LoadPlugins();
    Make<CCommonDlgManager>();
    if (CChatManager* pChats = Make<CChatManager>()) {
        // One maker for each kind of chat; the manager calls these to build windows whose classes
        // it need not know.
        pChats->SetPrivateChatMaker(CPrivateChatMainDlg::Make);
        pChats->SetTempChatMaker(CTempChatDlg::Make);
        pChats->SetFlockChatMaker(CFlockChatMainDlg::Make);
        pChats->SetMutliChatMaker(CMutliChatMainDlg::Make);
    }
    SetChatRecordTabMaker([] { return std::make_unique<CWebChatRecordDlg>(); });
    Make<CFlockSettingDlgManager>();
    // The notices and the limit dialog share one opener but keep it in two places, so both have to
    // be cleared at exit.
    FlockNoticeOpeners().openSetting = CFlockSettingDlgManager::OpenFlockBaseData;
    CAddFlockReturnLimitDlg::SetFlockSettingOpener(CFlockSettingDlgManager::OpenFlockBaseData);
    // The registry and the singleton hold the same object; it must be unregistered before it is
    // removed.
    CAreaManager<ISeeInfoWindowManager>::Register(Make<CSeeInfoDlgManager>());
    // When a group is gone, its open invitation dialog is closed through this listener.
    if (CFlockCmdHelper* pHelper = Make<CFlockCmdHelper>())
        pHelper->SetFlockGoneListener(CInviteFriendToFlockDlg::CloseForFlock);
    FlockNoticeOpeners().openInvite = [](uint32_t dwFlockID) { CInviteFriendToFlockDlg::ShowFor(dwFlockID); };
    FlockNoticeOpeners().openJoinVerify = [](uint32_t dwFlockID, const std::wstring& title) {
        CFlockTypeVerifyInfoDLg::ShowFor(dwFlockID, title);
    };
    Make<CFlockHeadImageManager>();
    Make<CWindowLifeManager>();
    Make<CHeadImageManager>();
    if (CGlimmerManager* pGlimmer = Make<CGlimmerManager>())
        pGlimmer->Init();
    Make<CMessageHintBoxDlg>();
    Make<CPaletteManager>();
    Make<CHTMLFormatParser>();
    Make<CAddUserDlgManager>();
    CInfoManageHelper::SetWindows(&ClientSysMsgWindows());
    SetFlockFindWindows(&ClientFlockFindWindows());
    Make<CPhraseFilter>();
    // The nickname and the signature of the settings window pass the first
    // list before they are sent.
    SetProfilePhraseFilter([](const std::wstring& text) {
        // Works on a copy, and without a filter the text passes unchanged.
        std::wstring filtered = text;
        // Looked up at each call instead of captured, so the callback keeps no pointer that could
        // outlive the filter.
        if (const CPhraseFilter* pFilter = CPhraseFilter::GetSingleton())
            pFilter->FilterSensitiveWords(filtered);
        return filtered;
    });
    Make<CNetGameInfoManager>();
    Make<CAnimationManager>();
    // Connected last, when the managers above have been made, and disconnected first at exit.
    ConnectMainWindowBridges();
}

void DeleteUISingletons()
{
    // The bridges and both window makers are cut before the first removal, so that nothing arrives
    // through them while the managers are disappearing.
    DisconnectMainWindowBridges();
    CInfoManageHelper::SetWindows(nullptr);
    SetFlockFindWindows(nullptr);
    // Saved before any manager is removed; without a friend panel there is nothing to save.
    if (CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton())
        pPanel->SaveExpandStates();
    Remove<CPluginManager>("CPluginManager");
    Remove<CChatManager>("CChatManager");
    SetChatRecordTabMaker(nullptr);
    FlockNoticeOpeners().openSetting = nullptr;
    CAddFlockReturnLimitDlg::SetFlockSettingOpener(nullptr);
    Remove<CFlockSettingDlgManager>("CFlockSettingDlgManager");
    // Otherwise the registry would be left with a pointer to the object deleted next.
    CAreaManager<ISeeInfoWindowManager>::Register(nullptr);
    Remove<CSeeInfoDlgManager>("CSeeInfoDlgManager");
    Remove<CFlockHeadImageManager>("CFlockHeadImageManager");
    Remove<CWindowLifeManager>("CWindowLifeManager");
    // This helper carries the listener that closes invitation dialogs, so it goes before
    // CInviteFriendToFlockDlg does.
    Remove<CFlockCmdHelper>("CFlockCmdHelper");
    // Both openers are emptied before their dialogs are deleted; a late call could otherwise open
    // a new dialog after its turn had passed.
    FlockNoticeOpeners().openJoinVerify = nullptr;
    FlockNoticeOpeners().openInvite = nullptr;
    RemoveSingleDialog<CInviteFriendToFlockDlg>("CInviteFriendToFlockDlg");
    RemoveSingleDialog<CFlockTypeVerifyInfoDLg>("CFlockTypeVerifyInfoDLg");
    Remove<CHeadImageManager>("CHeadImageManager");
    Remove<CGlimmerManager>("CGlimmerManager");
    Remove<CCommonDlgManager>("CCommonDlgManager");
    Remove<CMessageHintBoxDlg>("CMessageHintBoxDlg");
    DestroyVoiceChannelWindow();
    // The main window and the tips windows are not made in CreateUISingletons; they are removed
    // here if they exist by now.
    Remove<CIMMainDlg>("CIMMainDlg");
    RemoveSingleDialog<CUserInforTipsDlg>("CUserInforTipsDlg");
    RemoveSingleDialog<CCurChannelInfoTipsDlg>("CCurChannelInfoTipsDlg");
    Remove<CChannelInforTipsDlg>("CChannelInforTipsDlg");
    Remove<CChannelMemberInforTipsDlg>("CChannelMemberInforTipsDlg");
    Remove<CPaletteManager>("CPaletteManager");
    Remove<CHTMLFormatParser>("CHTMLFormatParser");
    RemoveSingleDialog<CUserPersonalSignTipsDlg>("CUserPersonalSignTipsDlg");
    Remove<CAddUserDlgManager>("CAddUserDlgManager");
    // Unset ahead of the filter it looks up.
    SetProfilePhraseFilter(nullptr);
    Remove<CPhraseFilter>("CPhraseFilter");
    Remove<CNetGameInfoManager>("CNetGameInfoManager");
    Remove<CAnimationManager>("CAnimationManager");
}
