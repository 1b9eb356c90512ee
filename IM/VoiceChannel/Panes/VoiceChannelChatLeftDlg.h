#pragma once
// The left half of the channel window (template 330, a child of it): from
// top to bottom the mode bar, one of three upper panes (the manager list,
// the recent speakers, the microphone queue), a splitter, the find bar and
// the member tree. It lays them out, switches the upper pane by the mode
// bar's tabs, asks the server to change the channel mode and shows a
// change on the panes with a line in the message area, and runs the
// commands of the manager list's menu and of the find bar. The recent
// speakers and the queue pane come from their own classes through
// IChannelSpeakerPane and IChannelMicPane. UI thread only.
#include "FreeUI/ColourTarget.h"
#include "IM/ObscureSearch/ObscureSearchHosts.h"
#include "IM/Skin/SplitterControl.h"
#include "IM/VoiceChannel/Panes/ChannelLeftPaneHooks.h"
#include "IM/VoiceChannel/Panes/ChannelManagerList.h"
#include "IM/VoiceChannel/Panes/ChannelManagerModeBar.h"
#include "IM/VoiceChannel/Tree/ChannelFindAndLocMyPosBarDlg.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IM/VoiceChannel/Window/VoiceChannelIds.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <memory>
#include <string>

class CObscureSearchDlg;
class IWYNetworkIO;
struct SubChannel;

class CVoiceChannelChatLeftDlg : public CDialog, public IObscureSearchHost, public CSkinnedPane {
public:
    enum { IDD = IDD_VOICE_CHANNEL_CHAT_LEFT };
    enum { UPPER_MANAGERS = 0, UPPER_SPEAKERS = 1, UPPER_MIC = 2 };
    static const COLORREF kDefaultBorder = RGB(174, 218, 231);
    // The splitter keeps this far from the top and from the bottom.
    static const int kSplitterMargin = 100;
    // From this height on, the splitter's bottom stays 120 pixels above
    // the pane's bottom.
    static const int kSplitterPushHeight = 121;
    static const int kSplitterToBottom = 120;
    // The rightmost pixels of tab 2 that open the mode menu.
    static const int kArrowZoneWidth = 13;

    // pTreeHost: the parts of the window its member tree reaches, as for
    // CChannelMemberTree; pNet: where the mode request goes; null takes the
    // main connection.
    explicit CVoiceChannelChatLeftDlg(IChannelMemberTreeHost* pTreeHost = nullptr, IWYNetworkIO* pNet = nullptr);
    ~CVoiceChannelChatLeftDlg() override;

    // The panes of the other classes; set before the window is made.
    void SetSpeakerPane(IChannelSpeakerPane* pPane) { m_pSpeakers = pPane; }
    void SetMicPane(IChannelMicPane* pPane) { m_pMicPane = pPane; }

    // The bars, the tree, the lists, the microphone-queue pane and the
    // member search take the scheme.
    void TakeScheme(const CColourChange& change) override;

    void ApplySkin();
    void RecalcLayout();
    // The splitter's rectangle in a client area: where the user put it,
    // pushed up to keep its bottom 120 pixels above a pane of 121 or more.
    static CRect SplitterRect(const CRect& rcSplitter, const CRect& rcClient);

    // -- tabs ------------------------------------------------------------------
    void ShowManagerList();
    void OnSpeakerTab();
    void ShowSpeakerList();
    void ShowMicList(bool bRefresh);
    void OnClickedMicModeBtn();
    int UpperPane() const { return m_nUpper; }

    // -- the channel mode ----------------------------------------------------------
    void RequestChangeChannelMode(uint8_t byMode);
    // The server's answer, also when another manager changed the mode.
    void ChangeChannelModeReturn(uint16_t wSubChannelID, uint8_t byMode, uint8_t byResult, uint32_t dwChanger);
    // changer 0: the mode as found on entering.
    void OnChannelModeChange(uint8_t byMode, uint32_t dwChanger);
    void ResetMicState();
    void AddMicQueueReturn(uint32_t dwUserID, uint8_t byResult);

    // -- members -----------------------------------------------------------------
    void DeleteManager(uint32_t dwUserID);
    void LocateMember(uint32_t dwUserID);
    void LocateMyself();
    void OpenFindResult();
    void CloseFindResult();
    void ToggleFindResult();
    void ToggleExpandAll();
    // A command of the manager list's menu on the menu target.
    void OnManagerCommand(UINT nID);

    CChannelManagerModeBar m_modeBar;
    CChannelManagerList m_managerList;
    CChannelFindAndLocMyPosBarDlg m_findBar;
    CChannelMemberTree m_tree;
    std::unique_ptr<CObscureSearchDlg> m_pSearch;
    COLORREF m_crBorder = kDefaultBorder;
    COLORREF m_crBack = RGB(255, 255, 255);
    bool m_bSearchOpen = false;
    bool m_bAllExpanded = false;
    uint32_t m_dwMenuTarget = 0;
    COLORREF m_crTabText = 0;
    CSplitterControl m_splitter;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    // Where the cursor is (screen); tests put it where they need it.
    virtual POINT CursorPos() const;
    // The program's box with "Vorna提示".
    virtual void Notice(const std::wstring& text);
    // The mode menu under tab 2.
    virtual void TrackModeMenu();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnTabReleased(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuTarget(WPARAM wParam, LPARAM lParam);
    afx_msg void OnModeCommand(UINT nID);
    afx_msg void OnManagerMenu(UINT nID);
    afx_msg void OnSplitterMoved(NMHDR* pNotify, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // IObscureSearchHost.
    void OnObscureSearchEnded() override;
    void GoToMember(uint32_t dwUserID, bool bOpen) override;
    bool IsOverFindBar(POINT ptScreen) override;
    void EnterSubChannel(uint16_t wSubChannelID) override;
    IObscureFriendTarget* GetFriendTarget() override { return nullptr; }

    // My sub-channel's record (the hall for 0); null without me.
    SubChannel* MyRecord();
    void ShowUpper(int nUpper);
    void AddFriend(uint32_t dwUserID);
    void WriteModeLine(uint8_t byMode, uint32_t dwChanger);
    CRect TreeBelow(int nTop) const;

    IWYNetworkIO* m_pNet;
    IChannelSpeakerPane* m_pSpeakers = nullptr;
    IChannelMicPane* m_pMicPane = nullptr;
    int m_nUpper = UPPER_MANAGERS;
};
