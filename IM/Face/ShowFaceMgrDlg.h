#pragma once
// The face manager "表情管理器" (dialog 278): a tool bar (添加, 删除, 修改,
// 导入, 导出, 分组管理), a tab per face kind and custom group, the face grid,
// and six hot-key slots "Alt+1" to "Alt+E" with "恢复默认", OK and Cancel.
// One exists at a time, opened by the face picker's "表情管理" and closed by
// its buttons or when the program quits. Every change of faces tells the
// chat windows' pickers. UI thread only; import and export run in a worker
// behind a progress window while the manager is disabled.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/ToolBarXP.h"
#include "FreeUI/WyImageDll.h"
#include "IM/Face/FaceMgrCenterWnd.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/Skin/SkinTab.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CInportOrExportFaceDlg;

// One of the manager's own hot-key slots: what it shows until OK.
struct stMgrHotKey {
    uint8_t kind = 0;
    int32_t value = -1;
    WyImageObjectPtr image;
};

class CShowFaceMgrDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CShowFaceMgrDlg)
public:
    enum { IDD = 278 };
    enum {
        ID_TOOLBAR = 33071,
        ID_ADD = 33072,
        ID_DELETE = 32873,
        ID_MODIFY = 33073,
        ID_INPORT = 33074,
        ID_EXPORT = 33075,
        ID_GROUPS = 33213,
        ID_ADD_GROUP = 33210,
        ID_MODIFY_GROUP = 33211,
        ID_DELETE_GROUP = 33212,
        ID_RESTORE = 1058,
        ID_TABS = 1485,
        ID_GRID = 436,
        MENU_GROUPS = 362,
    };
    enum { WIDTH = 586, HEIGHT = 457, TOOLBAR_HEIGHT = 27, TAB_HEIGHT = 23, BAND = 120, TAB_MAX_WIDTH = 80 };
    enum { WM_INPORT_DONE = WM_USER + 1, WM_EXPORT_DONE = WM_USER + 2, WM_INPORT_STOPPED = WM_USER + 3 };

    CShowFaceMgrDlg();
    ~CShowFaceMgrDlg() override;

    // The open manager, or null.
    static CShowFaceMgrDlg* GetInstance();

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void LoadSkinImage() override;

    // The grid shows the selected tab's group again, a custom one forced.
    void RefreshCurrentGroup();
    // The tabs anew from the group table, the selected one kept where it
    // still exists, else the one before it.
    void RefreshTabs();
    // Binds the grid's selected face to slot 0-5 and stores the slots.
    void SetHotKeyFace(int nSlot);
    // The slots from the own-user data; a custom face whose file is gone
    // gives the slot system face i, in the own-user data too.
    void LoadHotKeyFaces();
    void OnModifyFace();
    void OnDeleteFace();
    CRect SlotRect(int nSlot) const;

    // Where import and export ask for a folder; the shell's folder picker
    // unless replaced. False when nothing usable was chosen; *pbNoPath tells
    // a choice without a file-system path.
    std::function<bool(const wchar_t* pszTitle, std::wstring& folder, bool* pbNoPath)> m_pickFolder;
    // Starts the worker on a folder, as the tool bar's commands do once the
    // folder is chosen.
    void StartWork(const std::wstring& folder, bool bInport);

    CFaceMgrCenterWnd m_grid;
    CSkinTab m_tabs;
    CToolBarXP m_toolBar;
    CFreeUIButton m_btnRestore, m_btnOK, m_btnCancel;
    stMgrHotKey m_slots[6];
    std::unique_ptr<CInportOrExportFaceDlg> m_pWork;
    std::vector<std::wstring> m_tabTexts;

protected:
    afx_msg void OnAddFace();
    afx_msg void OnModifyFaceCmd();
    afx_msg void OnDeleteFaceCmd();
    afx_msg void OnInportFace();
    afx_msg void OnExportFace();
    afx_msg void OnGroupManage();
    afx_msg void OnAddGroup();
    afx_msg void OnModifyGroup();
    afx_msg void OnDeleteGroup();
    afx_msg void OnRestoreDefault();
    afx_msg LRESULT OnTabChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFaceDropped(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInportFinished(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInportStopped(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnExportFinished(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnDestroy();
    void OnDrawClient() override;
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    void InitToolBar();
    void InitTabs();
    void Layout(int cx, int cy);
    void LoadSlotImage(int nSlot);
    void StoreSlots();
    int ShownKind() const { return m_grid.m_nKind; }
    // The work's end: the manager usable again, the progress window gone
    // (its worker ended), the grid refilled.
    void EndWork();
    // The imported pictures entered into the own face table; the counts of
    // entered and already present ones, and whether the table filled up.
    void EnterInported(int* pnInported, int* pnDuplicates, bool* pbFull);
    void SwitchChatPickers(uint8_t byGroup);
    int Message(const wchar_t* pszText, int nIcon, int nButtons = 0);
    bool PickFolder(const wchar_t* pszTitle, std::wstring& folder);

    CImageList m_images;
    CRect m_rcFiller;
    CBitmap m_bmpFiller, m_bmpFillerColorized;
    int m_nFaceWidth = 24, m_nFaceHeight = 24;
    uint8_t m_byWorkGroup = 0;
};

// Opens the manager, or brings the open one to the front.
void ShowFaceMgrDlg();
// Ends the open manager, as at quitting; nothing without one.
void CloseFaceMgrDlg();
