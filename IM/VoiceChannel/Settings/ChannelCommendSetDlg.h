#pragma once
// The third page of a main channel's settings window (template 356): the
// hall's announcement in the announcement editor with its tool row of
// faces, pictures, Flash and media (the element inserts need a channel
// score of 3000). On OK in editing mode it sends 0x17/0x13 when the
// announcement changed; one over the wire's 1054 UTF-8 bytes is refused,
// never cut. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/ChatBase/WebRichEditCtrl.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/VoiceChannel/Chat/AddHtmlElementDlg.h"
#include "IM/VoiceChannel/Chat/ChannelCommentRules.h"
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"

#include <cstdint>
#include <memory>

class CMainVoiceChannel;

class CChannelCommendSetDlg : public CChannelSetPageDlg, public IFacePickerTarget {
public:
    enum { IDD = IDD_CHANNEL_COMMEND_SET };

    // send null sends on the main connection; ask null opens the element dialog.
    explicit CChannelCommendSetDlg(ChannelComment::SendFn send = ChannelComment::SendFn(), AskElementFn ask = AskElementFn());
    ~CChannelCommendSetDlg() override;

    void InitFromChannel(CMainVoiceChannel* pModel);
    // The UTF-8 announcement from byte 83 of a channel-information reply.
    void InitFromReply(const uint8_t* pReply, size_t nLen);
    void SetEditMode(bool bEditing);
    // 1 done, 0 keep the window open.
    int SaveResult();
    // The tool skin again after the skin changed.
    void LoadSkin() override;

    void InsertPickedFace(int nFace) override;
    void InsertPickedPicture(const std::wstring&) override {}

    CMainVoiceChannel* m_pModel = nullptr;
    CWebRichEditCtrl m_editor;
    std::unique_ptr<CShowFaceDlg> m_pFacePicker;
    CFreeUIButton m_btnTools[4];

protected:
    // The sub-channel's page: the same page on its own template.
    CChannelCommendSetDlg(UINT nIDTemplate, ChannelComment::SendFn send, AskElementFn ask);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnFaceTool();
    afx_msg void OnPictureTool();
    afx_msg void OnFlashTool();
    afx_msg void OnMediaTool();
    afx_msg LRESULT OnEditorContextMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnEditorCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

    void ShowText(const std::string& utf8);
    // The editor's markup with its stamp, through the abusive-word filter,
    // and its UTF-8 form; false with the balloon for too many faces or too
    // long a text.
    bool TakeTextForSave(std::wstring& text, std::string& utf8);

    ChannelComment::SendFn m_send;

private:
    AskElementFn m_ask;
    CToolTipCtrl m_toolTip;
    COLORREF m_crBorder = RGB(160, 190, 210);
    COLORREF m_crToolRow = RGB(235, 243, 248);
};
