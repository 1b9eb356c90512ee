#pragma once
// The settings window of a main voice channel (template 350, "频道设置"): a
// vertical tab strip under the channel's head picture and one page at a
// time beside it. Its level fixes the pages (3, 6 or 8); it shows the
// channel model of the channel the user is in, or a channel-information
// reply. Everyone may look; on OK in editing mode the base, extra and
// announcement pages send what changed, in that order, stopping at the
// first refusal. One window at a time on the desktop; its end deletes it.
// UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Settings/ChannelBaseSetDlg.h"
#include "IM/VoiceChannel/Settings/ChannelBlackListPages.h"
#include "IM/VoiceChannel/Settings/ChannelCommendSetDlg.h"
#include "IM/VoiceChannel/Settings/ChannelExtraSetDlg.h"
#include "IM/VoiceChannel/Settings/ChannelManagerInforDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSheetDlg.h"
#include "IM/VoiceChannel/Settings/ChannelVIPInfoDlg.h"
#include "IM/VoiceChannel/Settings/GuildContributionInforDlg.h"
#include "IM/VoiceChannel/Window/ChannelOwnedWindows.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <functional>

class CMainVoiceChannel;

class CChannelSetMainDlg : public CChannelSheetDlg, public Singleton<CChannelSetMainDlg>, public IChannelOwnedWindow {
public:
    enum { IDD = IDD_CHANNEL_SET_MAIN };
    enum { TAB_BASE, TAB_EXTRA, TAB_COMMEND, TAB_GUILD, TAB_MANAGERS, TAB_VIP, TAB_BLACK_LIST, TAB_LOCKED };
    typedef std::function<void(const void* pRecord, int nLen)> SendFn;

    // send null sends on the main connection; ask null opens the element dialog.
    explicit CChannelSetMainDlg(int nLevel, SendFn send = SendFn(), AskElementFn ask = AskElementFn());
    ~CChannelSetMainDlg() override;

    void InitChannelData(CMainVoiceChannel* pModel);
    // A 28/17 reply: the base and announcement pages, no model.
    void InitChannelDataFromReply(const uint8_t* pReply, size_t nLen);
    void SetEditMode(bool bEditing) { SetEditing(bEditing, m_baseSet, m_extraSet, m_commendSet); }
    // The reply's viewing mode: OK only closes, the pages are read-only.
    void SetViewingFromReply() { SetEditMode(false); }
    // A member's role changed: the manager and member pages drop his row.
    void UpdateMemberInfor(uint32_t dwUserID);
    void ShowBlackListPage(uint64_t qwChannelID);
    void UpdateChannelHead();
    // The extra page in front, its dice box focused.
    void FocusExtraPage() { FocusTab(TAB_EXTRA, m_extraSet.m_edtDice); }
    // Runs the saves in order; false when a page keeps the window open.
    bool SaveAllPages() { return SaveInOrder(m_baseSet, m_extraSet, m_commendSet); }
    // Leaving the channel whose model the window shows closes it.
    void CloseForChannelExit(uint64_t qwChannelID) override;

    int GetPageCount() const { return TabCount(); }
    uint64_t GetChannelID() const { return m_qwChannelID; }
    CMainVoiceChannel* GetModel() const { return m_pModel; }
    bool IsEditing() const { return IsEditingSheet(); }

    CChannelBaseSetDlg m_baseSet;
    CChannelExtraSetDlg m_extraSet;
    CChannelCommendSetDlg m_commendSet;
    CGuildContributionInforDlg m_guildPage;
    CChannelManagerInforDlg m_managerPage;
    CChannelVIPInfoDlg m_vipPage;
    CChannelInfoBlackListDlg m_blackListPage;
    CLockedIDandMACListDlg m_lockedPage;
    CFreeUIButton m_btnHead;
    CFreeUIButton m_btnChangeHead;

protected:
    // The base or the extra page holding a wrong entry keeps its tab.
    bool HoldsWrongEntry() override { return AnyWrongEntry(m_baseSet, m_extraSet); }
    void OnTabShown(int nTab, bool bNewPage) override;
    bool SaveOnOK() override { return SaveAllPages(); }
    void LayOutOwnParts() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void LoadSkinImage() override;
    void OnDrawClient() override;

private:
    void ShowHead(CBitmap& bitmap);

    uint64_t m_qwChannelID = 0;
    CMainVoiceChannel* m_pModel = nullptr;
    CBitmap m_bmpHeadFrame;
    CBitmap m_bmpHead;
    CCommonDlgEntry m_liveEntry{this};
};

// Creates the window once (later calls keep its page set, whatever the
// level) and brings it forward without activating it; with bFocusExtra the
// extra page comes in front. 0 when the window could not be made.
int ShowChannelSetMainDlg(int nLevel, CWnd* pParent, bool bFocusExtra = false);
