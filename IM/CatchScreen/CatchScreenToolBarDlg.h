#pragma once
// CCatchScreenToolBarDlg: the capture's tool bar, one row of ten buttons
// that choose a drawing tool or run undo, redo, save, exit and finish.
#include "FreeUI/FreeUIButton.h"
#include "IM/CatchScreen/CatchToolWnd.h"

class CCatchScreenToolBarDlg : public CCatchToolWnd {
public:
    enum { WIDTH = 210, HEIGHT = 21, BUTTON_COUNT = 10 };

    explicit CCatchScreenToolBarDlg(CCatchScreen* pEngine);
    ~CCatchScreenToolBarDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The clicked button becomes current; it and the one before get the
    // full image set again and are repainted.
    void SetBtnImage(CFreeUIButton* pBtn);
    // At every new selection: redo is greyed and disabled until an undo,
    // undo looks as at the start.
    void ResetUndoButtons();

    CFreeUIButton* Button(UINT nID);
    CFreeUIButton* CurrentButton() const { return m_pCurrent; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnButton(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    void GiveImageSet(CFreeUIButton* pBtn);

    CToolTipCtrl m_tip;
    CBitmap m_bmpBack;
    CFreeUIButton m_buttons[BUTTON_COUNT];
    CFreeUIButton* m_pCurrent = nullptr;
};
