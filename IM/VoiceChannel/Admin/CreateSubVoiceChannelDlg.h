#pragma once
// Creating a sub-channel below a channel of the voice channel the user is
// in (template 334, "创建子频道"): the parent's name, the new name, an
// optional password and an announcement written in the announcement
// editor with its tool row. "确定" sends 23/16 and ends the dialog; the
// server's answer reaches the member tree, which keeps the record this
// dialog filled of what it sent. Modal on the opener's stack; the opener
// sets the parent before it runs. UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/ChatBase/WebRichEditCtrl.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Skin/SkinPassEdit.h"
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"
#include "IM/VoiceChannel/Chat/AddHtmlElementDlg.h"
#include "Voice/VoiceChannel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCreateSubVoiceChannelDlg : public CChannelPromptDlg, public IFacePickerTarget {
    DECLARE_DYNAMIC(CCreateSubVoiceChannelDlg)
public:
    enum { kWidth = 425, kHeight = 450, kNameChars = 20, kPasswordChars = 16 };
    typedef std::function<void(const void* pRecord, int nLen)> SendFn;

    // send null sends on the main connection; ask null opens the element dialog.
    explicit CCreateSubVoiceChannelDlg(CWnd* pParent, SendFn send = SendFn(), AskElementFn ask = AskElementFn());
    ~CCreateSubVoiceChannelDlg() override;

    // The parent's own sub-channel id, 0 the hall; before the dialog runs.
    void SetParentSubChannelID(uint16_t wParentID) { m_wParentID = wParentID; }
    // Whether "确定" sent the request.
    bool HasSent() const { return m_bSent; }
    // The record of the new sub-channel into the caller's: password flag,
    // name, level, parent, main channel, text permission, member limit and
    // announcement.
    void GetSubChannel(SubChannel& record) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDrawClient() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void InsertPickedFace(int nFace) override;
    // The editor takes pictures by address only, through the picture tool.
    void InsertPickedPicture(const std::wstring&) override {}

    CSkinEdit m_edtParent;
    CFreeLimitedEdit m_edtName;
    CSkinPassEdit m_edtPassword;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeUIButton m_btnTools[4];
    CWebRichEditCtrl m_editor;
    std::unique_ptr<CShowFaceDlg> m_pFacePicker;
    CBubbleTipsDlg m_tip;
    // The last balloon's text, for whoever looks.
    std::wstring m_strLastTip;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The face picker, a window of its own, takes the scheme too; the editor
    // and the tool buttons are drawn again.
    void ColourChildren(const CColourChange& change) override;
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnFaceTool();
    afx_msg void OnPictureTool();
    afx_msg void OnFlashTool();
    afx_msg void OnMediaTool();
    afx_msg LRESULT OnEditorContextMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnEditorCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    void PlaceControls();
    void ShowTip(const wchar_t* pszText);
    // The parent's record in the channel model; null without one.
    const SubChannel* FindParent() const;
    void RepaintTools();

    SendFn m_send;
    AskElementFn m_ask;
    uint16_t m_wParentID = 0;
    bool m_bSent = false;
    SubChannel m_created;
    CToolTipCtrl m_toolTip;
    COLORREF m_crBorder = RGB(160, 190, 210);
    COLORREF m_crBottom = RGB(235, 243, 248);
};

// The member tree's "创建子频道": the dialog under the parent window for the
// parent sub-channel; true when it sent the request, with the new record.
bool RunCreateSubChannel(CWnd* pParent, uint16_t wParentID, SubChannel& created);
