#pragma once
// The colourize family as the edits and combo boxes carry it: a record of
// their own, the two flags, and recoloured copies rebuilt from plain
// bitmaps that are never drawn to. The controls hold their bitmaps
// themselves and name the pairs through ColorizeCopies.
#include "FreeUI/ColorizeParam.h"
#include "Platform/Afx/Afx.h"

#include <vector>

// A plain skin bitmap and the recoloured copy that is drawn.
struct stColorizeCopy {
    CBitmap* pPlain;
    CBitmap* pCopy;
};

class CFreeColorizeCopies {
public:
    stCOLORIZEPARAM m_colorizeParam{};
    bool m_bColorizeOnly = false;
    bool m_bColorizeEnabled = true;

    // One colour by the control's own record; unchanged while colourising
    // is off (a switched-off control keeps its plain colours).
    COLORREF ColorizeColor(COLORREF crColor) const;

protected:
    ~CFreeColorizeCopies() = default;

    virtual std::vector<stColorizeCopy> ColorizeCopies() = 0;

    // The family's steps; the Set* ones answer FALSE at once while
    // colourising is off.
    BOOL ShiftCopies(int nShiftR, int nShiftG, int nShiftB);
    BOOL TintCopies(BYTE byHue, BYTE bySaturation, float fAmount);
    BOOL BrightCopies(int nBright, int nContrast);
    // Tint, then brightness unless the colourize-only mark is set; clears
    // the mark.
    bool UpdateCopies();
    // Empty screen-compatible copies of the plain bitmaps' sizes.
    void CreateCopies();
    void LoadParam();

private:
    enum class EStep { Shift, Tint, TintBright };
    void Rebuild(EStep step);
};
