#pragma once
// Writes the stored chat records of a node of the records manager into a
// file: ".bak", a copy of the conversations' tables under the history key
// that the import reads back, or ".txt", a text for reading. A small modal
// window with a progress bar over a worker thread; it starts at once and
// ends by itself when the worker is done. A cancel deletes the file.
//
// The workers read through g_exportDB, a connection of their own to the
// user's history, never through the UI thread's, which goes on storing
// incoming messages meanwhile.
#include "FreeUI/FreeProgressCtrl.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/Helpers/ExportChatRecordItem.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class CExportChatRecordDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CExportChatRecordDlg)
public:
    enum { WM_EXPORT_FINISHED = WM_USER + 200, WM_EXPORT_PROGRESS = WM_USER + 201 };
    // Sent by the text worker: wParam a system message, lParam the
    // std::string its text goes into. The text is made from the contact
    // model, which only the UI thread may read.
    enum { WM_EXPORT_SYSTEM_TEXT = WM_USER + 202 };
    // The node kinds of the records manager's tree.
    enum {
        NODE_ALL_GROUPS = 0,
        NODE_FRIEND_GROUP = 1,
        NODE_FRIEND = 2,
        NODE_DISCUSS_ROOT = 3,
        NODE_DISCUSS = 4,
        NODE_FLOCK_ROOT = 5,
        NODE_FLOCK = 6,
        NODE_SYSTEM_ROOT = 7,
        NODE_SYSTEM_KIND = 8,
    };

    // One conversation of a ".bak" export: kind 6 user, 7 flock, 8
    // discussion group, 9 system messages (id the table 0 to 3).
    struct stDbItem {
        uint32_t dwKind;
        uint32_t dwID;
    };

    // wFriendGroup: for a friend's node, the friend group it stands under
    // in the manager's tree; without it a text export has nothing to write.
    CExportChatRecordDlg(CWnd* pParent, int nNodeKind, uint32_t dwNodeID, const CString& path, uint16_t wFriendGroup = 0);
    ~CExportChatRecordDlg() override;

    // The path chosen before the dialog was made; the same for its life.
    CString GetExportFilePath() const { return m_strPath; }

    // The conversations of a node, in the contact model's order; a person,
    // group or flock the model no longer holds is left out.
    static std::vector<stExportChatRecordItem> BuildTextItems(int nNodeKind, uint32_t dwNodeID, uint16_t wFriendGroup);
    static std::vector<stDbItem> BuildDbItems(int nNodeKind, uint32_t dwNodeID);
    // A stored chat text as the ".txt" file shows it: the body after the
    // font header, faces as "[表情]", pictures as "[图片]".
    static std::wstring GetShowTextFromMsg(const std::wstring& text);

    int GetItemCount() const { return m_nItemCount; }

    CFreeProgressCtrl m_progress;
    CFreeUIButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnOK() override {}
    // A cancel by the user: the file is deleted.
    void OnCancel() override;
    void OnCloseBtn() override;

    afx_msg void OnCancelButton();
    afx_msg LRESULT OnExportProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnExportFinished(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnExportSystemText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // False for a path that is neither ".bak" nor ".txt".
    bool BeginExport();
    static DWORD WINAPI ExportDbFunc(void* pParam);
    static DWORD WINAPI ExportTxtFunc(void* pParam);
    void ExportDb();
    void ExportTxt();
    void Report(UINT nMessage, WPARAM wParam);
    // Waits for the worker, serving what it sends meanwhile.
    void WaitForWorker();
    void WriteSystemRecords(std::ofstream& file, const stExportChatRecordItem& item);
    // Stops the worker, lets the file go and, after a user's cancel,
    // deletes it; the window closes.
    void Finish();

    int m_nNodeKind;
    uint32_t m_dwNodeID;
    const CString m_strPath;
    uint16_t m_wFriendGroup;
    bool m_bDatabase = false;
    bool m_bUserCancelled = false;
    bool m_bFinished = false;
    std::atomic<bool> m_bRunning{false};
    HANDLE m_hWorker = nullptr;
    HWND m_hReport = nullptr;
    int m_nItemCount = 0;
    std::vector<stExportChatRecordItem> m_textItems;
    std::vector<stDbItem> m_dbItems;
    CCommonDlgEntry m_liveEntry{this};
};
