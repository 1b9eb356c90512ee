#pragma once
// Hands animated emoticons to the player program, over the window they
// play on. The player hand-off comes with the emoticon subsystem; the shell
// already keeps the target window current. Made and deleted by the
// application object. UI thread only.
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

#include <string>

class CGlimmerManager : public Singleton<CGlimmerManager> {
public:
    void Init() {}
    void SetTargetWnd(CWnd* pWnd) { m_pTargetWnd = pWnd; }
    CWnd* GetTargetWnd() const { return m_pTargetWnd; }

    // Plays a received emoticon over the window (or none); until the
    // player hand-off comes, nothing plays.
    void AddRecvFile(const std::wstring& /*text*/, CWnd* /*pWnd*/) {}
    // Plays an own emoticon again for the "重播" link; nothing plays yet.
    void RunPlayer(CWnd* /*pWnd*/, const std::wstring& /*emoticon*/) {}

private:
    CWnd* m_pTargetWnd = nullptr;
};
