#pragma once
// The channel list management dialog "频道列表管理" (template 440): the
// order pane of the first-level sub-channels, "保存频道修改", which sends
// the order shown and waits for the server's answer, and "导出频道列表",
// which writes the channel list to a text file through the export window.
// Saving does nothing while an export runs, and closing the dialog cuts a
// running export short. Modeless and top-level, one at a time; its window
// deletes it. UI thread only.
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"
#include "IM/VoiceChannel/Admin/ChannelSequenceListWnd.h"

#include <cstdint>
#include <string>

class IWYNetworkIO;

class CChannelSequenceDlg : public CChannelPromptDlg {
    DECLARE_DYNAMIC(CChannelSequenceDlg)
public:
    enum { kWidth = 450, kHeight = 350, WM_EXPORT_DONE = WM_USER + 200 };
    static constexpr COLORREF kListFrame = 0xF2E9C8;

    // pNet: where the order and the export requests go; the main connection
    // when null.
    explicit CChannelSequenceDlg(IWYNetworkIO* pNet = nullptr);
    ~CChannelSequenceDlg() override;

    static CChannelSequenceDlg* GetInstance() { return s_pInstance; }

    // Template 440 without a parent.
    BOOL Create();
    void SetChannelID(uint64_t qwChannelID) { m_qwChannelID = qwChannelID; }
    uint64_t GetChannelID() const { return m_qwChannelID; }
    const std::wstring& GetExportPath() const { return m_exportPath; }

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;
    void OnCloseBtn() override;

    // The server's answer to the order: the dialog ends and says how it
    // went.
    void SaveOrderReturn(bool bSaved);
    // The export to a path the user chose, after the overwrite question.
    void ExportTo(const std::wstring& path);

    CChannelSequenceListWnd m_list;
    CFreeUIButton m_btnSave;
    CFreeUIButton m_btnExport;

protected:
    // The system's save dialog with the proposed name; empty when the user
    // cancels or the dialog fails.
    virtual std::wstring AskExportPath(const std::wstring& proposed);
    // The result dialog's choice: 0 open the file, 1 its folder, 2 nothing.
    virtual int RunResultDialog();
    virtual void OpenWithShell(const wchar_t* pszVerb, const std::wstring& target, int nShow);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnExport();
    afx_msg LRESULT OnExportDone(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    // A running export is cut short first.
    void Close();
    static bool ExportRuns();

    static CChannelSequenceDlg* s_pInstance;
    IWYNetworkIO* m_pNet;
    uint64_t m_qwChannelID = 0;
    std::wstring m_exportPath;
};

// Made once (no parent); every call sets the channel and shows the dialog
// in front.
void ShowChannelSequenceDlg(uint64_t qwChannelID);
