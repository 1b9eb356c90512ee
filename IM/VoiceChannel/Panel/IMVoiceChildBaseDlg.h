#pragma once
// The base of the voice panel's tree pages: at the top a prompt that turns
// into the box for a channel's numeric id when clicked, with the go button
// at the right edge over a three-piece background; the page's tree fills
// the rest. The go button (or Enter in the box) enters the channel of the
// id; "0" and anything that is not a number show the error balloon and
// empty the box. UI thread only.
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/ObscureSearch/ObcureSearchEdit.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <functional>

class CIMVoiceChildBaseDlg : public CDialog, public CColourTargetWithParts<CFreeColorizeCopies> {
public:
    enum { BOX_X = 34, BOX_Y = 7, BOX_HEIGHT = 16, PROMPT_Y = 8, PROMPT_HEIGHT = 15, RIGHT_MARGIN = 48 };

    explicit CIMVoiceChildBaseDlg(UINT nIDTemplate);
    ~CIMVoiceChildBaseDlg() override;

    // The box's text as an unsigned 64-bit decimal number; 0 for anything
    // else.
    static uint64_t ParseChannelID(const CString& text);

    // The go button: enters the channel of the box's id, or shows the error.
    void OnGo();
    // Clicking the prompt: the empty box takes its place and the focus.
    void OnPromptClicked();
    // The page's tree below the background, or the whole page without it.
    CRect TreeRect() const;

    CObcureSearchEdit m_editID;
    CStatic m_stcPrompt;
    CFreeUIButton m_btnGo;
    CBubbleTipsDlg m_tips;
    CToolTipCtrl m_tooltip;
    // The entry the go button makes; EnterVoiceChannel unless a test puts
    // its own.
    std::function<void(uint64_t)> m_enter;
    bool m_bBackground = true;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}
    std::vector<stColorizeCopy> ColorizeCopies() override;
    // The go button and the page's tree take the page's scheme.
    void ColourParts(const CColourChange& change) override;
    // Places the page's own tree; the base has none.
    virtual void PlaceTree() {}

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnEditKillFocus();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnResultKey(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Layout(int cx);
    void ShowError();

    CBitmap m_bmpLeft, m_bmpRight, m_bmpMiddle;
    CBitmap m_bmpLeftCopy, m_bmpRightCopy, m_bmpMiddleCopy;
    CBrush m_brWhite;
};
