#pragma once
// The colour scheme: one record, kept by the scheme manager and read by
// every skinned control.
#include <windows.h>

#include <cstddef>
#include <cstdint>

// Stored as one 28-byte blob in the user's settings file; the layout is a
// file format.
struct stCOLORIZEPARAM {
    int32_t nShiftR;       // first shift value for ShiftRGBHBITMAP
    int32_t nShiftG;
    int32_t nShiftB;
    uint8_t byHue;         // tint: hue of a packed HSL value
    uint8_t bySaturation;  // tint: saturation of a packed HSL value
    float fAmount;         // strength of the tint, 0.0 to 1.0
    int32_t nBright;
    int32_t nContrast;
};
static_assert(sizeof(stCOLORIZEPARAM) == 28, "stCOLORIZEPARAM is a 28-byte file record");
static_assert(offsetof(stCOLORIZEPARAM, byHue) == 12 && offsetof(stCOLORIZEPARAM, fAmount) == 16 &&
                  offsetof(stCOLORIZEPARAM, nBright) == 20 && offsetof(stCOLORIZEPARAM, nContrast) == 24,
              "stCOLORIZEPARAM layout");

// The colour scheme manager as the controls see it.
class IAppColorizeManager {
public:
    // Copies the logged-on user's record into param; leaves it untouched
    // when nobody is logged on.
    virtual void GetColorizeParam(stCOLORIZEPARAM& param) = 0;
    // Rebuilds m_byColorizeTable from the record's brightness and contrast.
    virtual void UpdateColorizeTable() = 0;

    // Each 8-bit colour channel c maps to m_byColorizeTable[c].
    uint8_t m_byColorizeTable[256] = {};

protected:
    ~IAppColorizeManager() = default;
};

// Null until the logon completes; the controls then keep a zero record.
extern IAppColorizeManager* g_pColorizeManager;
