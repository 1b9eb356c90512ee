#pragma once
// The player program as the tests run it and watch it from outside: from a
// program folder of its own whose name has a blank in it, with the test
// movies in its magic\ folder.
#include "Support/TempDir.h"

#include <windows.h>

#include <string>
#include <vector>

// The player window's class, and the main window's.
const wchar_t kPlayerWindowClass[] = L"GlimmerAxHost";
const wchar_t kMainWindowClass[] = L"GLIMMER";

// The test movies (tests/Glimmer/make_movies.py): steps.swf waits for the
// test to step its four frames, short.swf plays 300 ms by itself,
// notgif.swf is text.
class CPlayerFolder {
public:
    // Without the control the folder holds the player alone.
    explicit CPlayerFolder(bool bWithControl = true);

    // The program folder, ending in a backslash.
    const std::wstring& Path() const { return m_path; }
    std::wstring Movie(const wchar_t* pszName) const { return m_path + L"magic\\" + pszName; }
    std::wstring Player() const { return m_path + L"Glimmer.exe"; }

private:
    CTempDir m_temp;
    std::wstring m_path;
};

// The build's program folder, where the tests run, ending in a backslash.
std::wstring BuildProgramFolder();

// One player process, ended when the object goes if it still runs. The
// windows it shows are recorded from the moment it starts.
class CPlayerProcess {
public:
    CPlayerProcess();
    ~CPlayerProcess();
    CPlayerProcess(const CPlayerProcess&) = delete;
    CPlayerProcess& operator=(const CPlayerProcess&) = delete;

    // Starts the player with its argument as the client gives it.
    bool Start(const std::wstring& player, const std::wstring& argument);
    // Takes over the process of a player window that someone else started.
    bool Attach(HWND hPlayer);

    // Its exit code, pumping this thread's messages meanwhile; false when
    // it has not ended within the wait.
    bool WaitForExit(DWORD* pdwCode, DWORD nWaitMs = 20000);
    // Its visible player window, once it has one; null after the wait.
    HWND WaitForPlayerWindow(DWORD nWaitMs = 20000);
    HWND FindWindowOfClass(const wchar_t* pszClass, bool bVisible) const;
    // The windows of the process that were shown so far.
    std::vector<HWND> ShownWindows() const;
    DWORD Id() const { return m_dwProcess; }
    DWORD ThreadId() const { return m_dwThread; }
    HANDLE Handle() const { return m_hProcess; }

private:
    HANDLE m_hProcess = nullptr;
    DWORD m_dwProcess = 0;
    DWORD m_dwThread = 0;
};

// A visible player window of any process; null after the wait.
HWND WaitForAnyPlayerWindow(DWORD nWaitMs = 20000);
// Shows the movie's next frame now: the control's window steps one frame on
// its timer message, and is drawn when the message returns.
void StepFrame(HWND hPlayer);

// A still, frameless window of a checked pattern for the player to cover.
class CPatternWindow {
public:
    explicit CPatternWindow(const RECT& rc);
    ~CPatternWindow();
    CPatternWindow(const CPatternWindow&) = delete;
    CPatternWindow& operator=(const CPatternWindow&) = delete;
    HWND Get() const { return m_hWnd; }

private:
    HWND m_hWnd = nullptr;
};
