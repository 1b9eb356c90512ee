#pragma once
// The small tip window the controls show near the cursor: a framed box in
// the system's tooltip colours with one text. The owner creates it lazily
// (CreateEx with WS_EX_TOOLWINDOW | WS_EX_TOPMOST, class "FreeTip", style
// WS_POPUP | WS_CHILD, an empty rectangle, itself as parent), fills in the
// text, lets ShowTip size and place it, shows it without activation and
// hides it again.
#include "Platform/Afx/Afx.h"

class CFreeControlTip : public CWnd {
public:
    enum : UINT {
        FORMAT_SINGLE_LINE = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS,
        FORMAT_WRAPPED = DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_NOFULLWIDTHCHARBREAK,
    };

    CFreeControlTip();
    ~CFreeControlTip() override = default;

    // Sizes the tip for m_strText, wrapped at m_nMaxWidth, and places it
    // 22 pixels below the cursor; does not show it.
    void ShowTip();
    // Keeps the size and moves to the cursor.
    void MoveToCursor();

    CString m_strText;
    int m_nMaxWidth = 280;
    // How the text is painted; owners of long texts use FORMAT_WRAPPED
    // with a width of 235.
    UINT m_uFormat = FORMAT_SINGLE_LINE;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
