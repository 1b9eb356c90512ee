#pragma once
// Carries a change of the colour scheme to every open window: the
// buddy-list window at once, every other window one at a time on timer 1124
// of the palette pop-up (10 ms), or all remaining windows at once when the
// palette closes; and switches the shading images of the open windows.
//
// The windows still to be recoloured are held by handle and looked up at
// each step, so a window closed during a spread is skipped, never touched.
// One instance, made at start-up and deleted at exit. UI thread only.
#include "FreeUI/FreeUIDialog.h"
#include "WySystem/Singleton.h"

#include <vector>

// The buddy-list window, as a scheme change reaches it.
class IPaletteBuddyList {
public:
    virtual HWND GetBuddyListHwnd() = 0;
    virtual BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) = 0;
    virtual BOOL SetChildrenColorize(BYTE byHue, BYTE bySaturation, float fAmount) = 0;
    virtual BOOL SetBright(int nBright, int nContrast) = 0;
    virtual BOOL SetChildrenBright(int nBright, int nContrast) = 0;
    // Loads the background bitmap of the window from the module.
    virtual void SetBkImage(HMODULE hModule, UINT nID) = 0;

protected:
    ~IPaletteBuddyList() = default;
};

// The windows of the main window, chat and voice channel subsystems that a
// change reaches besides the registered skinned dialogs.
class IPaletteWindowSource {
public:
    // Null while the buddy-list window has no window.
    virtual IPaletteBuddyList* GetBuddyList() = 0;
    // The open chat windows: private, group, discussion-group, then
    // temporary ones, each kind in the order of its ids.
    virtual std::vector<CFreeUIDialog*> GetChatWindows() = 0;
    // Null while the voice channel window has no window.
    virtual CFreeUIDialog* GetVoiceChannelWindow() = 0;

protected:
    ~IPaletteWindowSource() = default;
};

class CPaletteManager : public Singleton<CPaletteManager> {
public:
    static const UINT_PTR kTimerID = 1124;
    static const UINT kTimerMs = 10;
    enum { PENDING_NONE = 0, PENDING_BRIGHT = 1, PENDING_COLORIZE = 2 };

    CPaletteManager() = default;
    CPaletteManager(const CPaletteManager&) = delete;
    CPaletteManager& operator=(const CPaletteManager&) = delete;

    // Not owned; null leaves only the registered skinned dialogs.
    void SetWindowSource(IPaletteWindowSource* pSource) { m_pSource = pSource; }

    // Start a change whose values the caller has already stored in the
    // user's record, dropping whatever was still pending. The colourize
    // change writes the user's settings file first.
    void SetColorize(HWND hTimerWnd, BYTE byHue, BYTE bySaturation, float fAmount);
    void SetBright(HWND hTimerWnd, int nBright);
    // Shading 0 to 8 into the open windows, from the skin library.
    void SetShader(int nIndex);
    // One window per tick of the timer; stops the timer when none is left.
    void ColorizeNextWindow(HWND hTimerWnd);
    // The rest at once, after writing the user's settings file.
    void ColorizeAllWindows(HWND hTimerWnd);

    int GetPendingKind() const { return m_nPendingKind; }
    size_t GetWaitingCount() const { return m_windows.size(); }

private:
    void Restart(HWND hTimerWnd);
    void CollectWindows();
    // The window behind the handle while it is a live skinned dialog.
    static CFreeUIDialog* LiveDialog(HWND hWnd);
    void Apply(CFreeUIDialog& dlg) const;
    // Takes the last entry and recolours its window when it still lives;
    // false for a window that is gone.
    bool ServeLast();

    // Served from the end.
    std::vector<HWND> m_windows;
    int m_nPendingKind = PENDING_NONE;
    BYTE m_byHue = 0;
    BYTE m_bySaturation = 0;
    float m_fAmount = 0.0f;
    int m_nBright = 0;
    int m_nContrast = 0;
    IPaletteWindowSource* m_pSource = nullptr;
};
