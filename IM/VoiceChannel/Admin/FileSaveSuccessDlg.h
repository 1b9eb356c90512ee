#pragma once
// The box after a channel list export, "频道列表导出成功，是否打开文件？"
// (template 504), run modally: "打开" opens the file, "打开文件夹" its
// folder, "取消" and the close button nothing. UI thread only.
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"

class CFileSaveSuccessDlg : public CChannelPromptDlg {
    DECLARE_DYNAMIC(CFileSaveSuccessDlg)
public:
    enum { kWidth = 340, kHeight = 150, RESULT_OPEN_FILE = 0, RESULT_OPEN_FOLDER = 1, RESULT_NOTHING = 2 };

    explicit CFileSaveSuccessDlg(CWnd* pParent = nullptr);
    ~CFileSaveSuccessDlg() override;

    int GetResult() const { return m_nResult; }

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;
    void OnCloseBtn() override;

    CFreeUIButton m_btnOpen;
    CFreeUIButton m_btnFolder;
    CFreeUIButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnOpenFile();
    afx_msg void OnOpenFolder();
    DECLARE_MESSAGE_MAP()

private:
    void PlaceButtons();

    int m_nResult = RESULT_NOTHING;
};
