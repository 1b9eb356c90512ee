#pragma once
// Creating a main channel (template 323): name, creator, password, game
// type and main game, network line, announcement and the find-by-id-only
// option. "确定" checks the input, sends 28/9 and closes; the server's
// answer reaches the voice panel, never this dialog. Modeless on the
// desktop, one at a time; the window's end deletes it. UI thread only.
//
// The announcement is written in the announcement editor; its face tool
// opens the face picker, whose chosen face goes into the editor. Without
// an editor (it could not be created) the announcement is the default one.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinCheckBox.h"
#include "IM/ChatBase/WebRichEditCtrl.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Skin/GameListDropDownWnd.h"
#include "IM/Skin/SkinPassEdit.h"
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"
#include "WySystem/Singleton.h"

#include <memory>
#include <string>

class IWYNetworkIO;

class CVoiceCreateMainChannelDlg : public CChannelPromptDlg,
                                   public IFacePickerTarget,
                                   public Singleton<CVoiceCreateMainChannelDlg> {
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

    void InsertPickedFace(int nFace) override;
    // The editor takes pictures by address only, through the picture tool.
    void InsertPickedPicture(const std::wstring&) override {}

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
    CWebRichEditCtrl m_editor;
    std::unique_ptr<CShowFaceDlg> m_pFacePicker;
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
    afx_msg LRESULT OnEditorContextMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnEditorCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    void FillTypes();
    void CreateTools();
    void CreateToolTips();
    void ShowTip(const wchar_t* pszText);
    void InsertTool(int nKind);

    IWYNetworkIO* m_pNet;
    COLORREF m_crBorder = RGB(160, 190, 210);
    COLORREF m_crBottom = RGB(235, 243, 248);
};

// Creates the dialog once, shows it without activating it and brings it
// forward; 1.
int ShowVoiceCreateMainChannelDlg();
