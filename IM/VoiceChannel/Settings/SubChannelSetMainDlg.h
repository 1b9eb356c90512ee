#pragma once
// The settings window of one sub-channel of the channel the user is in
// (template 352, "子频道信息"): a vertical tab strip and one page at a time
// beside it, the base, extra and announcement pages and, when it was made
// with managers, the manager page. Its tabs are fixed when it is made and
// stay while it lives. Everyone may look; on OK in editing mode the base,
// extra and announcement pages send what changed, in that order, stopping
// at the first refusal. One window at a time on the desktop; its end
// deletes it. UI thread only.
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Settings/ChannelSheetDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelBaseSetDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelCommendSetDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelExtraSetDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelManagerInforDlg.h"
#include "IM/VoiceChannel/Window/ChannelOwnedWindows.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <functional>

class CSubChannelSetMainDlg : public CChannelSheetDlg, public Singleton<CSubChannelSetMainDlg>, public IChannelOwnedWindow {
public:
    enum { IDD = IDD_SUB_CHANNEL_SET_MAIN };
    enum { TAB_BASE, TAB_EXTRA, TAB_COMMEND, TAB_MANAGERS };
    typedef std::function<void(const void* pRecord, int nLen)> SendFn;

    // send null sends on the main connection; ask null opens the element dialog.
    explicit CSubChannelSetMainDlg(bool bWithManagers, SendFn send = SendFn(), AskElementFn ask = AskElementFn());
    ~CSubChannelSetMainDlg() override;

    void SetEditMode(bool bEditing) { SetEditing(bEditing, m_baseSet, m_extraSet, m_commendSet); }
    // The window's own copy of the record, then every page's.
    void InitChannelData(const SubChannel* pRecord);
    // The extra page in front, its dice box focused.
    void FocusExtraPage() { FocusTab(TAB_EXTRA, m_extraSet.m_edtDice); }
    // Runs the saves in order; false when a page keeps the window open.
    bool SaveAllPages() { return SaveInOrder(m_baseSet, m_extraSet, m_commendSet); }
    // Leaving the channel of its sub-channel closes it.
    void CloseForChannelExit(uint64_t qwChannelID) override;

    bool HasManagers() const { return m_bWithManagers; }
    bool IsEditing() const { return IsEditingSheet(); }
    const SubChannel& Record() const { return m_record; }

    CSubChannelBaseSetDlg m_baseSet;
    CSubChannelExtraSetDlg m_extraSet;
    CSubChannelCommendSetDlg m_commendSet;
    CSubChannelManagerInforDlg m_managerPage;

protected:
    // The base or the extra page holding a wrong entry keeps its tab,
    // whichever page shows.
    bool HoldsWrongEntry() override { return AnyWrongEntry(m_baseSet, m_extraSet); }
    bool SaveOnOK() override { return SaveAllPages(); }

    BOOL OnInitDialog() override;

private:
    const bool m_bWithManagers;
    uint64_t m_qwChannelID = 0;
    SubChannel m_record;
    CCommonDlgEntry m_liveEntry{this};
};

// Creates the window once with or without the manager page (later calls
// keep its tabs, whatever they ask) and shows it without activating it;
// with bOpenExtra the extra page comes in front with the focus in its dice
// box; then it comes forward. 0 when the window could not be made.
int ShowSubChannelSetMainDlg(bool bWithManagers, CWnd* pParent, bool bOpenExtra);

// The three steps of every opener: the window, its mode, the record.
void OpenSubChannelSetMainDlg(const SubChannel& room, bool bWithManagers, bool bEditing, bool bOpenExtra);
