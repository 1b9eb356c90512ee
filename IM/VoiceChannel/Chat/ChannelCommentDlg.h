#pragma once
// The announcement strip at the top of the channel window's right pane
// (template 373): the current announcement with its update time, folded
// away on request, and edited in place by a member who may: faces,
// pictures, Flash and media go in through the tool buttons, and saving
// checks the limits and sends the announcement to the server. Two flags
// give its four states: shown or folded, viewing or editing. UI thread
// only.
#include "FreeUI/FreeUIDialog.h"
#include "FreeUI/LinkButton.h"
#include "IM/ChatBase/WebRichEditCtrl.h"
#include "IM/ChatBase/WebRichShowCtrl.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/VoiceChannel/Chat/AddHtmlElementDlg.h"
#include "IM/VoiceChannel/Chat/ChannelCommentIds.h"
#include "IM/VoiceChannel/Chat/ChannelCommentRules.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// What the pane needs of the window around it; every member may be empty.
struct stChannelCommentHooks {
    // Sends a record on the main connection (the main character's by default).
    ChannelComment::SendFn send;
    // The element dialog, modal; true with the user's choice (the
    // insert-element dialog when empty).
    AskElementFn askElement;
    // The pane was folded (false) or unfolded (true).
    std::function<void(bool bShown)> onShown;
    // The link line was clicked: the member tree shows the user.
    std::function<void(uint32_t dwUserID)> locateMember;
};

class CChannelCommentDlg : public CFreeUIDialog, public IFacePickerTarget {
    DECLARE_DYNAMIC(CChannelCommentDlg)
public:
    enum { IDD = IDD_CHANNEL_COMMENT };
    enum : UINT_PTR { TIMER_RENDER = 1 };
    static const UINT kRenderMs = 500;
    static const int kShownHeight = 165;
    static const COLORREF kPageBack = RGB(249, 253, 255);

    explicit CChannelCommentDlg(stChannelCommentHooks hooks = stChannelCommentHooks());
    ~CChannelCommentDlg() override;

    // The announcement the server reported, UTF-8.
    void SetComment(const char* pszUtf8);
    void SetSubChannelComment(const std::wstring& text, uint16_t wSubChannelID);
    int GetPaneHeight();
    void LoadSkinImages();
    void UpdateEditButton();
    void SwitchMode();
    void LayoutPane();

    afx_msg void OnToggleShow();
    afx_msg void OnEdit();
    afx_msg void OnInsertFace();
    afx_msg void OnInsertPicture();
    afx_msg void OnInsertFlash();
    afx_msg void OnInsertMedia();
    afx_msg void OnSave();
    afx_msg void OnCancelEdit();
    afx_msg void OnBarLinkClicked();

    bool m_bShown = true;
    bool m_bEditing = false;
    std::wstring m_strComment;
    std::wstring m_strDraft;
    std::wstring m_strUpdateTime = L"更新时间：0-0-0 0:0:0";
    std::wstring m_strBarText;
    // The last save-error tip, for whoever looks (empty when none showed).
    std::wstring m_strLastTip;
    CRect m_rcContent;
    std::unique_ptr<CWebRichShowCtrl> m_pDisplay;
    std::unique_ptr<CWebRichEditCtrl> m_pEditor;
    std::unique_ptr<CShowFaceDlg> m_pFacePicker;
    CBubbleTipsDlg m_bubble;
    CFreeUIButton m_btnToggle;
    CFreeUIButton m_btnEdit;
    CFreeUIButton m_btnFace;
    CFreeUIButton m_btnPicture;
    CFreeUIButton m_btnFlash;
    CFreeUIButton m_btnMedia;
    CFreeUIButton m_btnSave;
    CFreeUIButton m_btnCancel;
    CLinkButton m_linkBar;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnDrawClient() override;
    // The link bar draws its colours from the scheme.
    void ColourChildren(const CColourChange& change) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnWebContextMenu(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnMenuCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

    // The face picker's choice goes into the editor.
    void InsertPickedFace(int nFace) override;
    void InsertPickedPicture(const std::wstring&) override {}

private:

    void CreateEditButton();
    void CreateToolButtons();
    bool CreateDisplay();
    bool CreateEditor(const std::wstring& content);
    void Render(bool bForce);
    void LayoutToolButtons();
    void PlaceToggleLook();
    void UpdateBarText();
    void InsertElement(int nKind);
    void ShowTip(const wchar_t* pszText);
    void Tell(bool bShown);
    const ChannelMember* Me();
    bool ApplyEditRule();

    stChannelCommentHooks m_hooks;
    CToolTipCtrl m_tooltip;
    HICON m_hFoldedIcon = nullptr;
};
