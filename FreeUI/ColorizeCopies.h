#pragma once
// The colourize family as the edits and combo boxes carry it: a record of
// their own, the two flags, and recoloured copies rebuilt from plain
// bitmaps that are never drawn to. The controls hold their bitmaps
// themselves and name the pairs through ColorizeCopies.
#include "FreeUI/ColorizeParam.h"
#include "FreeUI/ColourTarget.h"
#include "Platform/Afx/Afx.h"

#include <vector>

// A plain skin bitmap and the recoloured copy that is drawn.
struct stColorizeCopy {
    CBitmap* pPlain;
    CBitmap* pCopy;
};

class CFreeColorizeCopies : public IColourTarget {
public:
    stCOLORIZEPARAM m_colorizeParam{};
    bool m_bColorizeOnly = false;
    bool m_bColorizeEnabled = true;

    // The family: the Set* ones store their values and rebuild the copies
    // (FALSE at once while colourising is off); UpdateColorize rebuilds
    // with the stored record, tint then brightness unless the
    // colourize-only mark is set, and clears the mark. Each then has the
    // control recompute its colours.
    BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    BOOL SetBright(int nBright, int nContrast) override;
    virtual void UpdateColorize();
    // Empty screen-compatible copies of the plain bitmaps' sizes.
    virtual void CreateColorizeBitmaps();
    virtual void LoadColorizeParam();

    // One colour by the control's own record; unchanged while colourising
    // is off (a switched-off control keeps its plain colours).
    COLORREF ColorizeColor(COLORREF crColor) const;

protected:
    ~CFreeColorizeCopies() = default;

    virtual std::vector<stColorizeCopy> ColorizeCopies() = 0;
    // The control's fixed colours from their plain values.
    virtual void RecolourColours() {}

private:
    enum class EStep { Shift, Tint, TintBright };
    void Rebuild(EStep step);
};
