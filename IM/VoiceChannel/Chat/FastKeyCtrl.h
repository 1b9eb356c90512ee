#pragma once
// The box that records the channel's speak key: up to two keys held
// together, in the order they went down. The code holds the first key's
// virtual-key code in bits 0-7 and the second's in bits 8-15; 0 is none.
// The box is read-only; it takes the keys before the edit sees them and
// tells its parent of each with WM_FREEUI_VALUECHANGED. UI thread only.
#include "FreeUI/SkinEdit.h"

#include <cstdint>
#include <string>

class CFastKeyCtrl : public CSkinEdit {
public:
    // Stores the code and shows its text.
    void SetKey(uint32_t dwCode);
    uint32_t GetKey() const { return m_dwCode; }
    int HeldKeys() const { return m_nHeld; }

    // "Ctrl + A": the layout's names of the code's keys; empty for 0.
    static std::wstring KeyText(uint32_t dwCode);

    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    // Key down, system key down, key up or system key up of the key.
    void OnKey(UINT nMessage, uint8_t byKey);

    uint32_t m_dwCode = 0;
    int m_nHeld = 0;
};

// False, after a message box owned by pOwner, for the system's common
// combinations (Ctrl+A, C, V, X, Z, F4 and Alt+F4, Ctrl or Alt first).
bool IsSpeakKeyAllowed(uint32_t dwCode, CWnd* pOwner);
