#pragma once
// The voice panel of the main window's voice tab: the tabs "综 合" (the
// voice channel tree) and "排 行" (the game channel tree), each page with
// its id box; a 3D page and a game communication tree kept beside them.
// It forwards the voice category's list events to the trees, answers the
// results of creating channels, collecting them and black-listed entries,
// and every 300 s, while the main window shows it, has the cache ask for
// the listed channels' information. One instance, made by the main window
// with its window. UI thread only.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeTab.h"
#include "FreeUI/SingleDialogTL.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Bus/VoicePanelEvents.h"
#include "IM/VoiceChannel/Panel/GameChannelTree.h"
#include "IM/VoiceChannel/Panel/IMVoiceChildBaseDlg.h"
#include "IM/VoiceChannel/Panel/VoiceChannelTree.h"
#include "IM/VoiceChannel/Panel/VoicePanelIds.h"

#include <cstdint>

struct stBlackListInfo;

// A page of the panel: the id box above its tree, which takes the focus
// given to the page; a click on the page's tab when it is current expands
// or collapses every group.
class CChannelTreePage : public CIMVoiceChildBaseDlg {
public:
    CChannelTreePage(UINT nIDTemplate, UINT nTreeID) : CIMVoiceChildBaseDlg(nIDTemplate), m_nTreeID(nTreeID) {}
    virtual wyRichTreeCtrl& PageTree() = 0;

protected:
    BOOL OnInitDialog() override;
    void PlaceTree() override;
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnTabReclick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    UINT m_nTreeID;
};

// The first tab's page.
class CVoiceChannelTreeDlg : public CChannelTreePage {
public:
    CVoiceChannelTreeDlg() : CChannelTreePage(IDD_VOICE_CHILD, IDC_VOICE_TREE) {}
    wyRichTreeCtrl& PageTree() override { return m_tree; }
    CVoiceChannelTree m_tree;
};

// The second tab's page.
class CGameChannelTreeDlg : public CChannelTreePage {
public:
    CGameChannelTreeDlg() : CChannelTreePage(IDD_VOICE_CHILD, IDC_GAME_CHANNEL_TREE) {}
    wyRichTreeCtrl& PageTree() override { return m_tree; }
    CGameChannelTree m_tree;
};

// The 3D page: three groups and nothing under them.
class CVoice3DTreeDlg : public CChannelTreePage {
public:
    CVoice3DTreeDlg() : CChannelTreePage(IDD_VOICE_3D_CHILD, IDC_VOICE_3D_TREE) {}
    wyRichTreeCtrl& PageTree() override { return m_tree; }
    CVoice3DTree m_tree;

protected:
    BOOL OnInitDialog() override;
};

class CVoiceChannelPanelDlg : public CDialog,
                              public CSingleDialog<CVoiceChannelPanelDlg>,
                              public CSchemeTakerOf<IVoiceChannelPanel>,
                              public IVoicePanelEvents {
public:
    enum { IDD = IDD_VOICE_CHANNEL_PANEL };
    enum { TIMER_REFRESH = 1, REFRESH_MS = 300000, TAB_HEIGHT = 30 };
    enum { TAB_VOICE = 0, TAB_GAME = 1 };

    CVoiceChannelPanelDlg() : CDialog(IDD) {}
    ~CVoiceChannelPanelDlg() override;

    static CVoiceChannelPanelDlg* GetSingleton() { return s_tSingleDialog; }

    // -- the voice category's operations ---------------------------------------
    // The server's answer to entering a main channel, acted on for the
    // channel window; its boxes stand over the panel.
    void EnterChannelReturn(uint8_t byResult, uint64_t qwChannelID);
    void SetChannelIconFile(uint64_t qwChannelID, const char* pszFile);
    bool IsPointInActiveTree(CPoint ptScreen);
    // Repaints the panel and its pages through their children once.
    void ClearClipChildren();
    // Tab 1 asks for the game channels while the cache has none yet.
    void OnTabChanged(int nTab);

    bool IsVoiceTreeUsable() const { return m_voicePage.m_tree.GetSafeHwnd() != nullptr; }
    bool IsGameTreeUsable() const { return m_gamePage.m_tree.GetSafeHwnd() != nullptr; }

    // -- IVoicePanelEvents -------------------------------------------------------
    void CreateMainChannelReturn(const stCreateMainChannelReplyCmd& reply) override;
    void CollectChannelReturn(uint64_t qwChannelID, uint8_t byResult) override;
    void BlackListUserAddChannelReturn(const stBlackListInfo* pBlackListItem) override;
    void UpdateChannelInTrees(const VoiceChannelInfo& info) override;
    void RefreshChannelItem(const VoiceChannelInfo& info) override;
    void RemoveChannelFromTree(uint64_t qwChannelID, uint32_t dwKind) override;
    void UpdateChannelID(uint64_t qwOldID, uint64_t qwNewID) override;
    void AddChannelItem(const VoiceChannelInfo& info, uint32_t dwGroup, bool bKeepHistory) override;
    void DeleteGroupItems(uint32_t dwGroup) override;
    void InsertChannelIfMissing(uint32_t dwTag, const VoiceChannelInfo& info) override;
    void UpdateTaggedChannelItem(uint32_t dwTag, const VoiceChannelInfo& info) override;
    void RefreshFromCache() override;
    bool AddGameItem(const stChannelMemberList& group) override;
    void AddGameChannelItem(uint64_t qwChannelID, uint32_t dwGameID) override;
    void UpdateGameChannelItem(const VoiceChannelInfo& info) override;

    // -- IVoiceChannelPanel ------------------------------------------------------
    CWnd* PanelWindow() override { return GetSafeHwnd() ? this : nullptr; }
    void SetTreeDisplayMode(bool bSmallHeads) override;
    // The tab strip and the pages take the scheme, the pages their trees;
    // then the panel repaints through its children.
    void TakeScheme(const CColourChange& change) override;

    CVoiceChannelTreeDlg m_voicePage;
    CGameChannelTreeDlg m_gamePage;
    CVoice3DTreeDlg m_3dPage;
    CGameCommunicateTree m_communicateTree;
    CFreeTab m_tab;
    // The connection requests go to; the client's service when null.
    IWYNetworkIO* m_pNet = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnTabActivated(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Send(const void* pCmd, int nLen);
    void InitTree(wyRichTreeCtrl& tree);

    CImageList m_groupImages;
    CToolTipCtrl m_tooltip;
    COLORREF m_clrSelFill = 0, m_clrSelFrame = 0, m_clrOverFill = 0, m_clrOverFrame = 0;
};
