#pragma once
// Creating a main channel (template 323): name, creator, password, game
// type and main game, network line, announcement and the find-by-id-only
// option. "确定" checks the input, sends 28/9 and closes; the server's
// answer reaches the voice panel, never this dialog. Modeless on the
// desktop, one at a time; the window's end deletes it. UI thread only.
//
// The announcement is held by a plain multi-line edit behind
// CreateCommentEditor and ReadCommentMarkup until the announcement editor
// takes its place.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinCheckBox.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Skin/GameListDropDownWnd.h"
#include "IM/Skin/SkinPassEdit.h"
#include "IM/VoiceChannel/ChannelPromptDlg.h"
#include "WySystem/Singleton.h"

#include <string>

class IWYNetworkIO;

class CVoiceCreateMainChannelDlg : public CChannelPromptDlg, public Singleton<CVoiceCreateMainChannelDlg> {
    DECLARE_DYNAMIC(CVoiceCreateMainChannelDlg)
public:
    enum { kWidth = 453, kHeight = 420, kNameChars = 20, kPasswordChars = 16, kCreatorChars = 32 };

    explicit CVoiceCreateMainChannelDlg(IWYNetworkIO* pNet = nullptr);
    ~CVoiceCreateMainChannelDlg() override;

    BOOL Create();
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDrawClient() override;

    // The main game list for the selected type.
    void OnMainTypeSelected();

    CFreeLimitedEdit m_edtName;
    CFreeLimitedEdit m_edtCreator;
    CSkinPassEdit m_edtPassword;
    CFreeComboBox m_cmbType;
    CFreeComboBox m_cmbGame;
    CFreeComboBox m_cmbNet;
    CSkinCheckBox m_chkFindByID;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeUIButton m_btnTools[4];
    CGameListDropDownWnd m_gameDrop;
    CEdit m_editor;
    CBubbleTipsDlg m_tip;
    CToolTipCtrl m_toolTip;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void PostNcDestroy() override;
    // The tool buttons' tips.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnTypeChanged();
    afx_msg void OnFaceTool();
    afx_msg void OnPictureTool();
    afx_msg void OnFlashTool();
    afx_msg void OnMediaTool();
    afx_msg void OnCancelClicked();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnEditorCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    void FillTypes();
    void CreateTools();
    void CreateToolTips();
    void ShowTip(const wchar_t* pszText);

    IWYNetworkIO* m_pNet;
    COLORREF m_crBorder = RGB(160, 190, 210);
    COLORREF m_crBottom = RGB(235, 243, 248);
};

// The announcement editor's place: creates it over rc of the parent.
bool CreateCommentEditor(CEdit& editor, CWnd& parent, const CRect& rc, UINT nID);
// Its content as markup, the update stamp in front; false when it held
// nothing of its own.
bool ReadCommentMarkup(CEdit& editor, std::wstring& markup);

// Creates the dialog once, shows it without activating it and brings it
// forward; 1.
int ShowVoiceCreateMainChannelDlg();
