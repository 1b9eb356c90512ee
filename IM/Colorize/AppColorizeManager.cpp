/*
 * Turns the logged-on user's stored colour settings into a parameter record and a 256-entry lookup
 * table. The parameters are read at each call, but the table is a snapshot: UpdateColorizeTable
 * must run again after brightness or contrast changes.
 */
#include "IM/Colorize/AppColorizeManager.h"

#include "IMLib/Logon/MainCharacter.h"

#include <algorithm>

void CAppColorizeManager::GetColorizeParam(stCOLORIZEPARAM& param)
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar)
        return;
    const stSysColorizeSetInfo& record = pMainChar->m_sysSet.colorizeSet;
    param.nShiftR = static_cast<int32_t>(record.dwShift[0]);
    param.nShiftG = static_cast<int32_t>(record.dwShift[1]);
    param.nShiftB = static_cast<int32_t>(record.dwShift[2]);
    param.byHue = record.byFlag;
    param.bySaturation = record.byValue;
    param.fAmount = record.fValue;
    param.nBright = static_cast<int32_t>(record.dwValue1);
    param.nContrast = static_cast<int32_t>(record.dwValue2);
}

void CAppColorizeManager::UpdateColorizeTable()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar)
        return;
    const stSysColorizeSetInfo& record = pMainChar->m_sysSet.colorizeSet;
    // In single precision: levels on a .5 boundary round as the saved schemes expect.
    const float a = static_cast<float>(static_cast<int32_t>(record.dwValue1)) + 128.0f;
    const float k = (static_cast<float>(static_cast<int32_t>(record.dwValue2)) + 100.0f) / 100.0f;
    for (int i = 0; i < 256; ++i) {
        // Contrast scales around level 128 and brightness shifts the result. With brightness 10
        // and contrast 50, k is 1.5 and a is 138: level 200 gives 246, while level 228 gives 288
        // and is clamped to 255.
        const int v = static_cast<int>(static_cast<float>(i - 128) * k + a + 0.5f);
        m_byColorizeTable[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
}
