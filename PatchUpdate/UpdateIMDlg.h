#pragma once
// The update window: it starts the worker, follows its progress and
// version history, installs when the worker has ended, and restarts the
// client with "-run" from its button.
#include "PatchUpdate/LinkButton.h"
#include "PatchUpdate/RenewerEventHandler.h"
#include "PatchUpdate/RenewerIds.h"
#include "PatchUpdate/TextProgressCtrl.h"
#include "Platform/Afx/Afx.h"

#include <string>
#include <vector>

class CWorkThread;
class UpdateFileTable;

class CUpdateIMDlg : public CDialog {
public:
    enum { IDD = IDD_UPDATEIM_DIALOG };

    CUpdateIMDlg(CWorkThread& worker, UpdateFileTable& table, CWnd* pParent = nullptr);

    // Label 1005, the state of the update.
    void SetStateText(LPCWSTR pszText);
    // Ends the window; the client is not started.
    void CloseWithoutRestart();
    // Set from the worker's start until its end has been handled.
    bool IsWorkerRunning() const { return m_bWorkerRunning; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg LRESULT OnFinished(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVersionBegin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVersionText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVersionShow(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRestart();
    DECLARE_MESSAGE_MAP()

private:
    void RecordVersion();

    CWorkThread& m_worker;
    UpdateFileTable& m_table;
    HICON m_hIcon;
    CTextProgressCtrl m_progress;
    CLinkButton m_link;
    CMyRenewerEventHandler m_eventHandler;
    // Groups of the version history: the version name, then its lines.
    std::vector<std::vector<std::string>> m_history;
    bool m_bWorkerRunning = false;
};
