#pragma once
// The games panel as the main window shows and colours it. The games area
// implements it. UI thread only.
#include "IM/Managers/AreaManager.h"
#include "Platform/Afx/Afx.h"

// The panel's share of the main window's colour operations.
class IGamePanelColours {
public:
    virtual BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) = 0;
    virtual BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) = 0;
    virtual BOOL SetBright(int nBright, int nContrast) = 0;

protected:
    ~IGamePanelColours() = default;
};

class IGameWindowManager {
public:
    // The panel, made on first use as a child of pParent; null when it
    // cannot be made.
    virtual CWnd* GetGamePanel(CWnd* pParent) = 0;
    // Called each time the main window shows the panel.
    virtual void RefreshGamePanel() = 0;
    // The panel's colours while it has its window; null otherwise.
    virtual IGamePanelColours* GetGamePanelColours() = 0;

protected:
    ~IGameWindowManager() = default;
};

// Implemented in IM/Games/GameWindowManager.cpp, handed in by the shell.
inline IGameWindowManager& GetGameWindowManager()
{
    return CAreaManager<IGameWindowManager>::Get();
}
