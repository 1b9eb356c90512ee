#pragma once
// A skinned edit that refuses text wider than a pixel width, given as a
// number of CJK characters in the edit's font at the time of
// SetLimitChars. Typing and pasting alike are cut at the end; a tab or a
// line break counts 12 pixels on top of its glyph.
#include "FreeUI/SkinEdit.h"

#include <cstdint>

class CFreeLimitedEdit : public CSkinEdit {
    DECLARE_DYNAMIC(CFreeLimitedEdit)
public:
    CFreeLimitedEdit() = default;
    ~CFreeLimitedEdit() override = default;

    // The limit becomes n times the width of "好"; call it once the window
    // exists. Until then every non-empty text is cut to nothing.
    void SetLimitChars(int n);

    uint32_t m_nLimitWidth = 0;
    // The edit's font as SetLimitChars measured with; not owned, valid only
    // during that call.
    CFont* m_pFont = nullptr;

protected:
    afx_msg void OnEnUpdate();
    DECLARE_MESSAGE_MAP()
};
