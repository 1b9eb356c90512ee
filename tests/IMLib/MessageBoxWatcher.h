/*
 * Runs a background thread that scans the top-level windows about every 20 ms and handles each new
 * dialog of this process once. For a new dialog it reads the caption and text, waits a moment,
 * adds them to the list behind the mutex, writes a PNG of that part of the screen and posts OK.
 * The test thread takes copies of the list while the scan goes on. The destructor sets the stop
 * flag and joins, so no scan outlives the object.
 */
#pragma once
// Answers the message boxes a test's code shows: a thread finds each new
// box of this process, keeps its caption and text, saves a picture of it
// into the build folder and presses OK. Needs a display (a WindowTest).
#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct stShownBox {
    std::wstring caption;
    std::wstring text;
};

class CMessageBoxWatcher {
public:
    // Pictures go to <build>/screenshots/<prefix>-<n>.png.
    explicit CMessageBoxWatcher(const std::wstring& prefix) : m_prefix(prefix), m_thread([this] { Run(); }) {}
    ~CMessageBoxWatcher()
    {
        // The flag is read only between passes, so the join waits for a running pass to finish,
        // including its 300 ms pause and the picture.
        m_bStop = true;
        m_thread.join();
    }

    std::vector<stShownBox> Shown()
    {
        // Returns a copy, since the watcher thread may append to the vector as soon as the lock is
        // released.
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_shown;
    }

private:
    void Run()
    {
        while (!m_bStop) {
            EnumWindows(&CMessageBoxWatcher::OnWindow, reinterpret_cast<LPARAM>(this));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    static BOOL CALLBACK OnWindow(HWND hWnd, LPARAM lParam)
    {
        reinterpret_cast<CMessageBoxWatcher*>(lParam)->Check(hWnd);
        // TRUE keeps EnumWindows going, so several boxes open at once are handled in the same
        // pass.
        return TRUE;
    }

    void Check(HWND hWnd)
    {
        DWORD dwProcess = 0;
        GetWindowThreadProcessId(hWnd, &dwProcess);
        wchar_t szClass[32] = {};
        GetClassNameW(hWnd, szClass, 32);
        // "#32770" is the window class of system dialogs. A message box has it, but so does any
        // other visible dialog of the process, which would be answered too.
        if (dwProcess != GetCurrentProcessId() || wcscmp(szClass, L"#32770") != 0 || !IsWindowVisible(hWnd))
            return;
        // A box may stay open for several passes; the set lets only the first one record and
        // answer it.
        if (!m_seen.insert(hWnd).second)
            return;
        stShownBox box;
        wchar_t szText[512] = {};
        GetWindowTextW(hWnd, szText, 512);
        box.caption = szText;
        // Cleared so that a failed read below leaves an empty text and not the caption a second
        // time.
        szText[0] = L'\0';
        // 0xFFFF is the ID of the static control that holds a message box's text. Longer text is
        // cut to 511 characters.
        GetDlgItemTextW(hWnd, 0xFFFF, szText, 512);
        box.text = szText;
        // The picture is copied from the screen, so it shows only what has been painted by the end
        // of this pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        size_t nIndex;
        {
            // The box is listed before OK is posted, so code that runs after the message box
            // returns already finds it in Shown(). The lock ends before the slow file work.
            std::lock_guard<std::mutex> guard(m_mutex);
            m_shown.push_back(box);
            nIndex = m_shown.size();
        }
        SavePicture(hWnd, nIndex);
        // Posted, not sent, so the watcher does not wait for the box's thread.
        PostMessageW(hWnd, WM_COMMAND, IDOK, 0);
    }

    void SavePicture(HWND hWnd, size_t nIndex)
    {
        RECT rc;
        GetWindowRect(hWnd, &rc);
        const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
        HDC hScreen = GetDC(nullptr);
        HDC hMem = CreateCompatibleDC(hScreen);
        HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, cx, cy);
        HGDIOBJ hOld = SelectObject(hMem, hBitmap);
        BitBlt(hMem, 0, 0, cx, cy, hScreen, rc.left, rc.top, SRCCOPY);
        // The bitmap must be out of the device context before GDI+ reads it in SavePng.
        SelectObject(hMem, hOld);
        DeleteDC(hMem);
        ReleaseDC(nullptr, hScreen);
        SavePng(hBitmap, PicturePath(nIndex));
        DeleteObject(hBitmap);
    }

    std::wstring PicturePath(size_t nIndex) const
    {
        wchar_t szBuild[MAX_PATH] = {};
        GetEnvironmentVariableW(L"VORNA_BUILD", szBuild, MAX_PATH);
        // Builds a drive path from a Unix one: VORNA_BUILD=/tmp/build with prefix "box" and index
        // 1 gives Z:\tmp\build\screenshots\box-1.png.
        std::wstring folder = std::wstring(L"Z:") + szBuild + L"\\screenshots";
        for (wchar_t& c : folder) {
            if (c == L'/')
                c = L'\\';
        }
        // Makes only the last folder, so the build folder must exist. An existing screenshots
        // folder makes the call fail, which does no harm here.
        CreateDirectoryW(folder.c_str(), nullptr);
        return folder + L"\\" + m_prefix + L"-" + std::to_wstring(nIndex) + L".png";
    }

    // Through GDI+'s flat exports, so the program needs no import library.
    static void SavePng(HBITMAP hBitmap, const std::wstring& path)
    {
        HMODULE hGdiplus = LoadLibraryW(L"gdiplus.dll");
        if (!hGdiplus)
            return;
        // Has to match the layout of GDI+'s own startup structure, as it is passed straight to the
        // flat export.
        struct StartupInput {
            UINT32 version = 1;
            void* callback = nullptr;
            BOOL suppressThread = FALSE;
            BOOL suppressCodecs = FALSE;
        } input;
        typedef int(WINAPI * Startup)(ULONG_PTR*, const StartupInput*, void*);
        typedef int(WINAPI * FromHBitmap)(HBITMAP, HPALETTE, void**);
        typedef int(WINAPI * SaveFile)(void*, const wchar_t*, const CLSID*, const void*);
        typedef int(WINAPI * Dispose)(void*);
        typedef void(WINAPI * Shutdown)(ULONG_PTR);
        auto pStartup = reinterpret_cast<Startup>(reinterpret_cast<void*>(GetProcAddress(hGdiplus, "GdiplusStartup")));
        auto pFrom = reinterpret_cast<FromHBitmap>(reinterpret_cast<void*>(GetProcAddress(hGdiplus, "GdipCreateBitmapFromHBITMAP")));
        auto pSave = reinterpret_cast<SaveFile>(reinterpret_cast<void*>(GetProcAddress(hGdiplus, "GdipSaveImageToFile")));
        auto pDispose = reinterpret_cast<Dispose>(reinterpret_cast<void*>(GetProcAddress(hGdiplus, "GdipDisposeImage")));
        auto pShutdown = reinterpret_cast<Shutdown>(reinterpret_cast<void*>(GetProcAddress(hGdiplus, "GdiplusShutdown")));
        ULONG_PTR token = 0;
        // Status 0 means success. If an export is missing or startup fails, the picture is skipped
        // and the box is still answered.
        if (pStartup && pFrom && pSave && pDispose && pShutdown && pStartup(&token, &input, nullptr) == 0) {
            const CLSID kPng = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
            void* pImage = nullptr;
            if (pFrom(hBitmap, nullptr, &pImage) == 0) {
                pSave(pImage, path.c_str(), &kPng, nullptr);
                // The image goes before GDI+ is shut down, and the shutdown comes before the DLL
                // is freed.
                pDispose(pImage);
            }
            pShutdown(token);
        }
        FreeLibrary(hGdiplus);
    }

    std::wstring m_prefix;
    std::atomic<bool> m_bStop{false};
    std::mutex m_mutex;
    std::vector<stShownBox> m_shown;
    // Used by the watcher thread alone, so it needs no lock.
    std::set<HWND> m_seen;
    // Declared last because members are built in this order: the thread starts at once and uses
    // all the others.
    std::thread m_thread;
};
