#pragma once
// The panels of the private chat's file-transfer tab, one per task of the
// peer-to-peer facade: CSendFileTaskDlg for a file the user offers (its
// "取消" cancels), CRecvFileTaskDlg for a file the peer offers ("接收"
// takes it into the receive folder, "另存为" somewhere the user picks, who
// is asked before a file there is replaced,
// "拒绝" refuses or cancels it). A panel never changes its task. It is a
// child dialog made with new; when its window goes it deletes itself, and
// a panel that goes cancels its task. UI thread only.
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/WordButton.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <string>

class CFileTaskDlg : public CDialog {
public:
    enum { TIMER_UPDATE = 0, UPDATE_MS = 300, PANEL_WIDTH = 200, PANEL_HEIGHT = 100 };

    ~CFileTaskDlg() override;

    uint32_t GetTaskID() const { return m_dwTaskID; }
    // The transferred and total bytes, the file name (system code page)
    // and the speed in bytes a second. Applied at most once a tick of
    // timer 0: after an update the next waits for the tick.
    void SetProgress(uint32_t dwTransferred, uint32_t dwTotal, const char* pszFileName, uint32_t dwSpeed);
    // Ends the task through the facade, when there is one.
    void CancelTask();

    bool IsUpdateAllowed() const { return m_bUpdateAllowed; }
    bool HasIcon() const { return m_hIcon != nullptr; }
    CString GetFileName() const;

    // "进度:1023B/2K" and "速度:5.0M/s" as the panel shows them.
    static std::wstring ProgressText(uint32_t dwTransferred, uint32_t dwTotal);
    static std::wstring SpeedText(uint32_t dwSpeed);

    CFreeUIStatic m_stcTitle;
    CFreeUIStatic m_stcName;
    CFreeUIStatic m_stcSpeed;
    CFreeUIStatic m_stcAmount;
    CProgressCtrl m_progress;

protected:
    CFileTaskDlg(UINT nIDTemplate, uint32_t dwTaskID, UINT nNameID, UINT nSpeedID, UINT nProgressID);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}
    // A word button of the panel: its text, white, shown.
    static void SetUpButton(CWordButton& button, LPCWSTR pszText);
    static void EnableButton(CWordButton& button, bool bEnable);
    // The labels span the panel's width; a panel's buttons keep to its
    // right edge, left of them the speed. Answers the buttons' left edge.
    virtual int PlaceButtons(int cx) = 0;
    // Lays the panel out for its present width.
    void PlaceAll();

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void TakeIcon(const CString& fileName);
    void LayOut(int cx);

    uint32_t m_dwTaskID;
    UINT m_nNameID;
    UINT m_nSpeedID;
    UINT m_nProgressID;
    bool m_bUpdateAllowed = true;
    HICON m_hIcon = nullptr;
};

class CSendFileTaskDlg : public CFileTaskDlg {
public:
    enum { IDD = 184 };
    explicit CSendFileTaskDlg(uint32_t dwTaskID);

    CWordButton m_btnCancel;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    int PlaceButtons(int cx) override;
    DECLARE_MESSAGE_MAP()
};

class CRecvFileTaskDlg : public CFileTaskDlg {
public:
    enum { IDD = 185 };
    explicit CRecvFileTaskDlg(uint32_t dwTaskID);

    // Takes the file into the own receive folder (the default one when the
    // setting names no folder that exists, written back to the setting).
    // The offered name is cut to its last part, which must be a bare file
    // name; the folder and the name are joined with a backslash.
    void OnStnClickedStaticRecvFileAccept();
    // Takes the file into a place the user chooses in the save dialog.
    void OnSaveAs();

    // Where an accepted file goes: folder, a backslash when it has none,
    // and the last part of the offered name; when a file of that name is
    // there already, the first free "name (n).ext" (n from 1), so a
    // received file never replaces one, nor does cancelling it delete one.
    // Empty when that part is no bare file name or no name is free.
    static std::wstring AcceptTarget(const std::wstring& folder, const std::wstring& offeredName);
    // Where the accepted file is written; empty until it is accepted.
    const std::wstring& GetSavedPath() const { return m_savedPath; }

    CWordButton m_btnAccept;
    CWordButton m_btnSaveAs;
    CWordButton m_btnRefuse;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    int PlaceButtons(int cx) override;
    afx_msg void OnRefuse() { CancelTask(); }
    DECLARE_MESSAGE_MAP()

private:
    // Hands the path to the facade: true disables accept and save-as,
    // false says the path is wrong.
    void Accept(const std::wstring& path);

    std::wstring m_savedPath;
};
