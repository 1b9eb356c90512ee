#pragma once
// The games panel as the main window shows and colours it. The games area
// implements it. UI thread only.
#include "FreeUI/ColourTarget.h"
#include "IM/Managers/AreaManager.h"
#include "Platform/Afx/Afx.h"

class IGameWindowManager {
public:
    // The panel, made on first use as a child of pParent; null when it
    // cannot be made.
    virtual CWnd* GetGamePanel(CWnd* pParent) = 0;
    // Called each time the main window shows the panel.
    virtual void RefreshGamePanel() = 0;
    // The panel's share of the main window's colour operations while it
    // has its window; null otherwise.
    virtual IColourTarget* GetGamePanelColours() = 0;

protected:
    ~IGameWindowManager() = default;
};

// Implemented in IM/Games/GameWindowManager.cpp, handed in by the shell.
inline IGameWindowManager& GetGameWindowManager()
{
    return CAreaManager<IGameWindowManager>::Get();
}
