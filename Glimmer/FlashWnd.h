#pragma once
// The player window: a borderless, layered tool window that hosts the movie
// control and plays one movie once over the window it covers. A left drag
// moves it, a right click opens its menu; it ends the program when the
// movie has shown its last frame.
#include "AxHostWnd.h"

#include <string>

struct IShockwaveFlash;

// The colour the window shows through: the movie's background.
const COLORREF kPlayerKeyColour = 0xFFFEFF;
// The end test runs on this timer.
const UINT_PTR kEndTestTimer = 1124;
const UINT kEndTestMs = 5;
// How long the last frame stays once the movie has ended.
const UINT_PTR kLingerTimer = 1125;
const UINT kLingerMs = 500;
// Where and how large the window plays without a window to cover.
const int kUncoveredSize = 200;

class CFlashWnd : public CAxHostWnd {
public:
    // hCovered may be null; hMainWnd is the program's hidden main window.
    CFlashWnd(HWND hCovered, HWND hMainWnd, HINSTANCE hInstance);
    ~CFlashWnd() override;

    // Makes the window, not shown yet, over the lower half of the covered
    // window's client rectangle, with the control; false when the window
    // could not be made.
    bool Create();
    // Loads the movie and, once it is loaded, shows the window top-most over
    // the covered window and plays; false, with nothing shown, when the file
    // is missing, there is no control or the control refuses the movie.
    bool PlayMovie(const std::wstring& path);
    // Stops the movie and lets the control and the window go.
    void Close();
    bool IsPlaying() const { return m_bPlaying; }

protected:
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    bool SetUpMovie(const std::wstring& path);
    void PlaceOverCovered();
    bool MovieEnded();
    void OnEndTest();
    void ShowMenu();

    HWND m_hCovered;
    HWND m_hMainWnd;
    HINSTANCE m_hInstance;
    IShockwaveFlash* m_pFlash = nullptr;
    bool m_bPlaying = false;
};
