#pragma once
// The message-records manager "信息管理器": every conversation of the user
// in a tree on the left (friend groups and friends, discussion groups,
// flocks, the four kinds of system messages) and on the right either a
// list describing the chosen group node or the stored records of the
// chosen conversation in the records viewer. Its tool row imports and
// exports chat records, deletes the records marked in the viewer, shows
// them anew and searches the stored messages.
//
// One window for the process, made on the first ShowInformationMgrDlg;
// the tree is built once and the window deletes itself when destroyed.
// Other areas reach it through IRecordsManagerWindow. UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeFlexListCtrl.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/SkinEdit.h"
#include "IM/ChatBase/WebChatRecordDlg.h"
#include "IM/Managers/RecordsManagerWindow.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <list>
#include <string>

class CInformationMgrDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CInformationMgrDlg)
public:
    // Tree kinds.
    enum {
        KIND_ALL_GROUPS = 0,
        KIND_FRIEND_GROUP = 1,
        KIND_FRIEND = 2,
        KIND_DISCUSS_ROOT = 3,
        KIND_DISCUSS = 4,
        KIND_FLOCK_ROOT = 5,
        KIND_FLOCK = 6,
        KIND_SYSTEM_ROOT = 7,
        KIND_SYSTEM = 8,
    };
    // Search scopes: the scope combo's item data.
    enum { SCOPE_ALL = 1, SCOPE_FRIENDS = 2, SCOPE_FLOCKS = 3, SCOPE_SYSTEM = 5, SCOPE_CURRENT = 6, SCOPE_DISCUSS = 10 };
    enum { MIN_WIDTH = 850, MIN_HEIGHT = 600, KEYWORD_LIMIT = 127 };

    struct stTreeRecord {
        uint16_t wKind;
        uint32_t dwID;
        HTREEITEM hItem;
    };

    // Makes and shows the window, or brings it forward; 1.
    static int ShowInformationMgrDlg();
    // Null before the first show and after the window went.
    static CInformationMgrDlg* GetInstance() { return s_pInstance; }

    // Shows a conversation: type 0 friend, 1 discussion group, 2 flock; a
    // conversation the tree does not hold changes nothing.
    void SelectUser(int nType, uint32_t dwID);

    // A name as a file name: \ / : * ? " < > | become "_".
    static std::wstring SafeFileName(const std::wstring& name);
    // The chosen path with the extension of the chosen filter (1 ".bak", 2
    // ".txt"), whatever it already ends with.
    static std::wstring ExportPathFor(const std::wstring& chosen, int nFilter);

    // The node last shown; null before the first.
    const stTreeRecord* GetCurrentNode() const;
    const stTreeRecord* FindRecord(uint16_t wKind, uint32_t dwID) const;
    const std::list<stTreeRecord>& GetRecords() const { return m_records; }
    // The export's file name for the selected node; empty when its record
    // has gone.
    std::wstring DefaultExportName() const;
    // The texts of the two header bands.
    std::wstring LeftBandText() const { return L"消息分组"; }
    std::wstring RightBandText() const;
    bool IsViewerShown() const;
    bool IsKeywordTipShown() const;

    void Search();
    void Refresh();
    void DeleteRecords();
    void Export();
    void Inport();

    CTreeCtrl m_tree;
    CFreeComboBox m_comboScope;
    CSkinEdit m_edtKeyword;
    CFreeUIButton m_btnInport;
    CFreeUIButton m_btnExport;
    CFreeUIButton m_btnDelete;
    CFreeUIButton m_btnRefresh;
    CFreeUIButton m_btnSearch;
    CFreeUIStatic m_stcScope;
    CFreeUIStatic m_stcKeyword;
    CFreeFlexListCtrl m_list;
    CWebChatRecordDlg m_viewer;
    CBubbleTipsDlg m_tips;

protected:
    CInformationMgrDlg();
    ~CInformationMgrDlg() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnCloseBtn() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;
    // The window's own colours are worked out again before its children
    // (the record viewer among them) take the scheme.
    void ColourChildren(const CColourChange& change) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSearchCommand();
    afx_msg void OnRefreshCommand();
    afx_msg void OnDeleteCommand();
    afx_msg void OnInportCommand();
    afx_msg void OnExportCommand();
    DECLARE_MESSAGE_MAP()

private:
    void InitTree();
    HTREEITEM AddItem(const std::wstring& text, int nImage, uint16_t wKind, uint32_t dwID, HTREEITEM hParent);
    void AddFriendGroup(const void* pGroup, HTREEITEM hRoot);
    void CreateList();
    void SetButtonIcons();
    void CreateLabels();
    void SetTitle();
    void ShowNode(const stTreeRecord& record);
    void FillList(const stTreeRecord& record);
    void UpdateScope(uint16_t wKind);
    void ShowList(bool bList);
    void RepaintBands();
    void RefreshColours();
    void LayOut(int cx, int cy);
    const stTreeRecord* RecordOf(HTREEITEM hItem) const;
    // The name of a node's object, as the export and the band show it.
    std::wstring NodeName(const stTreeRecord& record, bool& bFound) const;
    std::wstring AskExportPath(const std::wstring& name);

    static CInformationMgrDlg* s_pInstance;
    std::list<stTreeRecord> m_records;
    uint16_t m_wCurrentKind = 0xFFFF;
    uint32_t m_dwCurrentID = 0;
    bool m_bListShown = true;
    COLORREF m_crFrame = RGB(84, 180, 217);
    COLORREF m_crBand = RGB(231, 241, 251);
    CCommonDlgEntry m_liveEntry{this};
};

// The implementation the shell hands in as IRecordsManagerWindow.
IRecordsManagerWindow& ChatAreaRecordsWindow();
