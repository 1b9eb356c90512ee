#pragma once
// What the tree tests share: a stand-in for the keyboard, the cursor and
// the window timers, so a test holds keys, places the cursor and delivers
// timer ticks itself; a top-level window to hold the controls; and image
// lists of plain coloured squares.
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "Platform/Afx/Afx.h"

#include <map>
#include <set>
#include <utility>

class CTestInput : public IFreeUIInput {
public:
    CTestInput() { FreeUISetInput(this); }
    ~CTestInput() { FreeUISetInput(nullptr); }

    SHORT GetAsyncKeyState(int nVirtKey) override { return m_keys.count(nVirtKey) ? static_cast<SHORT>(0x8000) : 0; }
    BOOL GetCursorPos(LPPOINT lpPoint) override
    {
        *lpPoint = m_ptCursor;
        return TRUE;
    }
    UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT nElapse) override
    {
        m_timers[{hWnd, nIDEvent}] = nElapse;
        return nIDEvent;
    }
    BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent) override { return m_timers.erase({hWnd, nIDEvent}) > 0; }

    // The cursor at a client point of the window.
    void PlaceCursor(HWND hWnd, POINT pt)
    {
        ::ClientToScreen(hWnd, &pt);
        m_ptCursor = pt;
    }
    bool Armed(HWND hWnd, UINT_PTR nIDEvent, UINT* pElapse = nullptr) const
    {
        auto it = m_timers.find({hWnd, nIDEvent});
        if (it != m_timers.end() && pElapse)
            *pElapse = it->second;
        return it != m_timers.end();
    }
    // One tick of an armed timer, delivered as the system would.
    bool Tick(HWND hWnd, UINT_PTR nIDEvent)
    {
        if (!Armed(hWnd, nIDEvent))
            return false;
        ::SendMessageW(hWnd, WM_TIMER, nIDEvent, 0);
        return true;
    }

    std::set<int> m_keys;
    POINT m_ptCursor = {-1000, -1000};
    std::map<std::pair<HWND, UINT_PTR>, UINT> m_timers;
};

// A visible top-level window for controls under test.
class CTestHost : public CWnd {
public:
    CTestHost(int cx, int cy)
    {
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), L"TreeTest",
                 WS_POPUP | WS_VISIBLE, 40, 40, cx, cy, nullptr, nullptr);
    }
};

// Images of w x h, image i filled with colours[i].
void MakeColourList(CImageList& list, int w, int h, std::initializer_list<COLORREF> colours);

// The application font and the image library, as the shell sets them up.
void SetUpTreeResources();

// For the first member of a fixture: the trees read the colour rules when
// they are made.
struct CTreeResources {
    CTreeResources() { SetUpTreeResources(); }
};

// Mouse messages as the system sends them.
void SendMouse(CWnd& wnd, UINT nMsg, POINT pt, WPARAM nFlags = 0);
