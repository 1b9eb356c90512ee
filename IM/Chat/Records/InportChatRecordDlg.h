#pragma once
// The import wizard of chat records: a ".bak" file exported under the same
// account is merged into the user's history. Three pages in one modal
// window: the file is chosen, the worker merges with a progress bar, the
// result says how many messages were added. The conversations' numbering
// in memory is brought after the merged messages on the UI thread, when the
// worker has ended.
#include "FreeUI/FreeProgressCtrl.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/SkinEdit.h"
#include "IM/Chat/Records/InportRecordTask.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CInportChatRecordDlg;

// A page's own background, icon and texts, drawn on its window.
class CInportRecordPage : public CDialog {
public:
    CInportRecordPage(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}
    BOOL OnInitDialog() override;
    // The background in the current colour scheme.
    void Recolour();

protected:
    struct stText {
        int x;
        int y;
        std::wstring text;
    };
    virtual std::vector<stText> Texts() const = 0;
    virtual void DrawExtras(CDC& dc) {}
    // The icon at the page's head; 0 for none.
    virtual UINT IconID() const { return 0; }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brPath{RGB(234, 234, 234)};
    CBitmap m_bmpBack;
    CBitmap m_bmpBackColorized;
};

class CInportRecordChoosePathDlg : public CInportRecordPage {
public:
    explicit CInportRecordChoosePathDlg(CWnd* pParent);
    BOOL OnInitDialog() override;
    std::wstring GetPath() const;
    void SetPath(const std::wstring& path);

    CSkinEdit m_edtPath;
    CFreeUIButton m_btnBrowse;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    std::vector<stText> Texts() const override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

class CInportRecordProgressDlg : public CInportRecordPage {
public:
    CInportRecordProgressDlg(CWnd* pParent, CInportChatRecordDlg& wizard);
    BOOL OnInitDialog() override;
    // Resets the counters and starts the worker on the file.
    bool Begin(const std::wstring& path);
    // The stop question; the worker waits before its next conversation
    // while it is asked.
    void AskStop();

    int GetAdded() const { return m_nAdded; }
    uint32_t GetTableCount() const { return m_dwTables; }
    uint32_t GetRowCount() const { return m_dwRows; }

    CFreeProgressCtrl m_progress;
    CInportRecordTask m_task;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    std::vector<stText> Texts() const override;
    UINT IconID() const override { return 726; }
    afx_msg LRESULT OnInportBegin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInportStep(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInportIndex(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInportEnd(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CInportChatRecordDlg& m_wizard;
    uint32_t m_dwTables = 0;
    uint32_t m_dwRows = 0;
    int m_nAdded = 0;
    // Conversation id and (next number << 16) | kind.
    std::vector<std::pair<uint32_t, uint32_t>> m_indexes;
};

class CInportRecordEndDlg : public CInportRecordPage {
public:
    explicit CInportRecordEndDlg(CWnd* pParent) : CInportRecordPage(IDD_PAGE, pParent) {}
    void SetResult(int nResult, int nAdded);
    int GetResult() const { return m_nResult; }
    std::wstring ResultText() const;
    std::wstring AddedText() const;

protected:
    enum { IDD_PAGE = 524 };
    std::vector<stText> Texts() const override;
    void DrawExtras(CDC& dc) override;
    UINT IconID() const override { return m_nResult == CInportRecordTask::RESULT_DONE ? 727 : 728; }

private:
    int m_nResult = CInportRecordTask::RESULT_DONE;
    int m_nAdded = 0;
};

class CInportChatRecordDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CInportChatRecordDlg)
public:
    enum { PAGE_CHOOSE = 0, PAGE_PROGRESS = 1, PAGE_END = 2 };

    explicit CInportChatRecordDlg(CWnd* pParent);
    ~CInportChatRecordDlg() override;

    // The worker's end: the result page with the result and the count.
    void ShowResult(int nResult, int nAdded);
    int GetPage() const { return m_nPage; }

    CFreeUIButton m_btnStart;
    CFreeUIButton m_btnCancel;
    CInportRecordChoosePathDlg m_choose;
    CInportRecordProgressDlg m_progress;
    CInportRecordEndDlg m_end;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnOK() override {}
    void OnCancel() override;
    // The pages' browse button and progress bar take the scheme from here;
    // the pages draw their own colours again.
    void ColourChildren(const CColourChange& change) override;

    afx_msg void OnStartButton();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

private:
    void ShowPage(int nPage);
    CInportRecordPage& Page(int nPage);
    void RecolourPages();
    void StartInport();

    int m_nPage = PAGE_CHOOSE;
    CCommonDlgEntry m_liveEntry{this};
};
