#pragma once
// A width-limited edit that shows no caret, for text to read and copy.
#include "FreeUI/FreeLimitedEdit.h"

class CHideCaretEdit : public CFreeLimitedEdit {
public:
    CHideCaretEdit() = default;

    BOOL m_bHideCaret = TRUE;

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
};
