#pragma once
// The progress window of a face import or export (dialog 414): a short
// animation and "已导入%d个，完成度%d%" over a worker thread.
//
// The workers never touch the face data. An import worker only checks,
// hashes and copies the folder's pictures into the custom-face folder and
// lists their new names; the manager enters them into the own face table
// on the UI thread once the worker has ended, so the table has one writer
// while the chat windows' pickers read it. An export worker reads a list
// of pictures the UI thread made before it started. Every worker posts one
// final message to the manager, also when it could do nothing.
#include "FreeUI/WyPictureEx.h"
#include "Platform/Afx/Afx.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CMainCharBase;
struct IWyImageObject;

class CInportOrExportFaceDlg : public CDialog {
public:
    enum { IDD = 414, MODE_EXPORT = 0, MODE_INPORT = 1, WM_PROGRESS = WM_USER + 1 };

    explicit CInportOrExportFaceDlg(CWnd* pOwner);
    ~CInportOrExportFaceDlg() override;

    BOOL OnInitDialog() override;

    // The folder ends in "\" once stored.
    void SetParams(const std::wstring& folder, uint8_t byKind, uint8_t byGroup, uint8_t byMode);
    // What the worker needs of the face data, taken on the UI thread: the
    // stems of the own faces and the room left for an import; the pictures
    // of a custom group for an export.
    void TakeFaceData(const CMainCharBase& own);
    bool StartWork();
    // Waits for the worker's end.
    void WaitWork();

    // The accepted picture extension (".gif", ".PNG"...), compared in lower
    // case.
    static bool IsPictureExt(const std::wstring& name);
    // The export name of face resource n of a built-in kind.
    static std::wstring ExportName(uint8_t byKind, uint32_t nResource);
    // "已导入%d个，完成度%d%": done and the share of handled entries.
    std::wstring ProgressText() const;

    uint8_t m_byMode = MODE_INPORT;
    uint8_t m_byKind = 0;
    uint8_t m_byGroup = 0;
    std::wstring m_folder;
    CWnd* m_pOwner;
    std::atomic<uint16_t> m_nTotal{0}, m_nDone{0}, m_nSkipped{0}, m_nDuplicates{0}, m_nNonFiles{0};
    // The import's copied pictures by their new names, in folder order; read
    // once the worker ended.
    std::vector<std::string> m_inported;
    // The worker stopped at the custom-face limit.
    bool m_bStopped = false;
    CWyPictureEx m_animation;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    static DWORD WINAPI InportFunc(void* pParam);
    static DWORD WINAPI ExportFunc(void* pParam);
    void Inport();
    // False when the picture would pass the custom-face limit.
    bool InportFile(const std::wstring& name, IWyImageObject* pImage, std::set<std::string>& seen, size_t& nRoom);
    void Export();
    void ExportBuiltIn();
    void ExportCustom();
    void Progress();

    HANDLE m_hWorker = nullptr;
    CBitmap m_bmpBack;
    std::set<std::string> m_ownStems;
    size_t m_nRoom = 0;
    std::vector<std::wstring> m_exportFiles;
    uint32_t m_dwOwnID = 0;
};
