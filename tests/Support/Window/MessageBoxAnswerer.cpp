/*
 * Hands each message box to the newest living answerer. Boxes raised through the two message box
 * hooks get their answer as the hook's return value; a system box on the screen is answered by
 * posting its button, after a window hook or a polling watcher thread has found it. CBoxHooks
 * holds the shared state: the first Add installs the hooks and starts the watcher, the last Remove
 * undoes both. Every route ends in Answer, under s_lock, since boxes and the watcher can be on
 * different threads.
 */
#include "Support/Window/MessageBoxAnswerer.h"

#include "Platform/Afx/AfxDef.h"
#include "WySystem/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace {
// A box on another thread is seen within this.
const DWORD kWatchMs = 20;
// The text control of a system message box.
const int kBoxTextId = 0xFFFF;

// A dialog of the system's own (a message box), not one of the program's:
// its dialog procedure lies in user32.
bool IsSystemBox(HWND hWnd)
{
    wchar_t szClass[16] = {};
    ::GetClassNameW(hWnd, szClass, 16);
    if (wcscmp(szClass, L"#32770") != 0)
        return false;
    // The procedure's address is looked up among this process's modules below, which makes sense
    // only for a window of this process.
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess != ::GetCurrentProcessId())
        return false;
    HMODULE hModule = nullptr;
    // The module that contains the dialog procedure tells whose dialog it is. The lookup leaves
    // the module's reference count alone, so there is nothing to release.
    const void* pProc = reinterpret_cast<const void*>(::GetWindowLongPtrW(hWnd, DWLP_DLGPROC));
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCWSTR>(pProc), &hModule);
    return hModule && hModule == ::GetModuleHandleW(L"user32.dll");
}

// The box's type, told by its buttons.
UINT TypeOfButtons(HWND hBox)
{
    auto has = [hBox](int nId) { return ::GetDlgItem(hBox, nId) != nullptr; };
    // The order matters: Retry belongs to two types, so Abort is asked for first. Abort with Retry
    // ends here, while Retry without Abort goes on to MB_RETRYCANCEL.
    if (has(IDABORT))
        return MB_ABORTRETRYIGNORE;
    if (has(IDYES))
        return has(IDCANCEL) ? MB_YESNOCANCEL : MB_YESNO;
    if (has(IDRETRY))
        return MB_RETRYCANCEL;
    if (has(IDTRYAGAIN))
        return MB_CANCELTRYCONTINUE;
    return has(IDCANCEL) ? MB_OKCANCEL : MB_OK;
}

std::wstring TextOf(HWND hWnd)
{
    wchar_t sz[1024] = {};
    ::GetWindowTextW(hWnd, sz, 1024);
    return sz;
}
} // namespace

// The hooks every answerer shares: in from the first answerer to the last.
struct CBoxHooks {
    static std::mutex s_lock;
    // Newest last.
    static std::vector<CMessageBoxAnswerer*> s_answerers;
    // The hooks in force before the first answerer, put back by the last Remove.
    static AFX_MESSAGEBOX_HOOK s_pfnAfxBefore;
    static APP_MESSAGEBOX_HOOK s_pfnAppBefore;
    static HHOOK s_hInit;
    static std::thread s_watcher;
    static std::atomic<bool> s_bStop;
    // System boxes already answered.
    static std::set<HWND> s_answered;

    static int Dispatch(stShownBox::Source source, const wchar_t* pszText, const wchar_t* pszCaption, UINT nType)
    {
        std::lock_guard<std::mutex> guard(s_lock);
        // A box can wait for the lock while the last answerer is being removed, and then finds the
        // list empty.
        if (s_answerers.empty())
            return CMessageBoxAnswerer::QuietAnswer(nType);
        return s_answerers.back()->Answer(source, pszText, pszCaption, nType);
    }

    static int OnAfxBox(HWND, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType)
    {
        return Dispatch(stShownBox::AFX, lpszText, lpszCaption, nType);
    }

    static int OnAppBox(const wchar_t* pszText, const wchar_t* pszCaption, unsigned int nType)
    {
        return Dispatch(stShownBox::APP, pszText, pszCaption, nType);
    }

    // A system box on the screen: answered by pressing the button of the
    // answer. Its texts are read before the lock is taken, since reading
    // them from another thread waits for the box's thread.
    static void TakeWindow(HWND hBox)
    {
        {
            std::lock_guard<std::mutex> guard(s_lock);
            // The watcher meets the same box on every round while it is up; this spares reading
            // its texts again.
            if (s_answered.count(hBox))
                return;
        }
        const std::wstring caption = TextOf(hBox), text = TextOf(::GetDlgItem(hBox, kBoxTextId));
        const UINT nType = TypeOfButtons(hBox);
        int nAnswer;
        {
            std::lock_guard<std::mutex> guard(s_lock);
            // Checked again because the lock was free meanwhile: the window hook and the watcher
            // can both get this far with one box. Only the first insert succeeds, so a box uses up
            // one script entry, not two.
            if (!s_answered.insert(hBox).second || s_answerers.empty())
                return;
            nAnswer = s_answerers.back()->Answer(stShownBox::WINDOW, text.c_str(), caption.c_str(), nType);
        }
        ::PostMessageW(hBox, WM_COMMAND, MAKEWPARAM(nAnswer, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hBox, nAnswer)));
    }

    // A box of this thread is answered as soon as it has its texts: the
    // answer is the first message its modal loop takes.
    static LRESULT CALLBACK OnDialogInitialised(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const CWPRETSTRUCT* p = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        // This kind of hook runs after the window procedure has returned, so the dialog has
        // finished its WM_INITDIALOG work.
        if (nCode == HC_ACTION && p->message == WM_INITDIALOG && IsSystemBox(p->hwnd))
            TakeWindow(p->hwnd);
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    static BOOL CALLBACK OnTopWindow(HWND hWnd, LPARAM)
    {
        // A box still hidden may not have its texts yet; a later round takes it once it shows.
        if (::IsWindowVisible(hWnd) && IsSystemBox(hWnd))
            TakeWindow(hWnd);
        return TRUE;
    }

    static void Watch()
    {
        while (!s_bStop) {
            ::EnumWindows(OnTopWindow, 0);
            {
                std::lock_guard<std::mutex> guard(s_lock);
                // Windows reuses window handles. If a closed box stayed in the set, a new box with
                // the same handle would pass for answered and stay open.
                for (auto it = s_answered.begin(); it != s_answered.end();)
                    it = ::IsWindow(*it) ? std::next(it) : s_answered.erase(it);
            }
            ::Sleep(kWatchMs);
        }
    }

    static void Add(CMessageBoxAnswerer* p)
    {
        std::lock_guard<std::mutex> guard(s_lock);
        s_answerers.push_back(p);
        // The hooks are already in; a nested answerer only has to be last in the list.
        if (s_answerers.size() > 1)
            return;
        s_pfnAfxBefore = AfxSetMessageBoxHook(OnAfxBox);
        s_pfnAppBefore = appSetMessageBoxHook(OnAppBox);
        // Covers just the thread that creates the first answerer. System boxes of other threads
        // are left to the watcher.
        s_hInit = ::SetWindowsHookExW(WH_CALLWNDPROCRET, OnDialogInitialised, nullptr, ::GetCurrentThreadId());
        // An earlier Remove left this true, so it must be reset before the thread starts, or Watch
        // would return at once.
        s_bStop = false;
        s_watcher = std::thread(Watch);
    }

    static void Remove(CMessageBoxAnswerer* p)
    {
        {
            std::lock_guard<std::mutex> guard(s_lock);
            s_answerers.erase(std::remove(s_answerers.begin(), s_answerers.end(), p), s_answerers.end());
            if (!s_answerers.empty())
                return;
            AfxSetMessageBoxHook(s_pfnAfxBefore);
            appSetMessageBoxHook(s_pfnAppBefore);
            ::UnhookWindowsHookEx(s_hInit);
            s_hInit = nullptr;
            s_bStop = true;
        }
        // Joined with the lock released: the watcher takes s_lock on each round, so waiting for it
        // while holding the lock would deadlock.
        s_watcher.join();
        s_answered.clear();
    }
};

std::mutex CBoxHooks::s_lock;
std::vector<CMessageBoxAnswerer*> CBoxHooks::s_answerers;
AFX_MESSAGEBOX_HOOK CBoxHooks::s_pfnAfxBefore = nullptr;
APP_MESSAGEBOX_HOOK CBoxHooks::s_pfnAppBefore = nullptr;
HHOOK CBoxHooks::s_hInit = nullptr;
std::thread CBoxHooks::s_watcher;
std::atomic<bool> CBoxHooks::s_bStop{false};
std::set<HWND> CBoxHooks::s_answered;

CMessageBoxAnswerer::CMessageBoxAnswerer()
{
    CBoxHooks::Add(this);
}

CMessageBoxAnswerer::~CMessageBoxAnswerer()
{
    CBoxHooks::Remove(this);
}

CMessageBoxAnswerer& CMessageBoxAnswerer::Then(int nAnswer)
{
    // The watcher or another thread may be taking an answer from the script at this moment.
    std::lock_guard<std::mutex> guard(CBoxHooks::s_lock);
    m_script.push_back(nAnswer);
    return *this;
}

CMessageBoxAnswerer& CMessageBoxAnswerer::Always(int nAnswer)
{
    std::lock_guard<std::mutex> guard(CBoxHooks::s_lock);
    m_nAlways = nAnswer;
    return *this;
}

std::vector<stShownBox> CMessageBoxAnswerer::Shown() const
{
    std::lock_guard<std::mutex> guard(CBoxHooks::s_lock);
    return m_shown;
}

int CMessageBoxAnswerer::QuietAnswer(UINT nType)
{
    // The mask drops icon and default-button flags: MB_YESNO | MB_ICONQUESTION is 0x24 and leaves
    // 4, MB_YESNO.
    switch (nType & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDIGNORE;
    // The remaining standard types all have a Cancel button.
    default:
        return IDCANCEL;
    }
}

int CMessageBoxAnswerer::Answer(stShownBox::Source source, const wchar_t* pszText, const wchar_t* pszCaption, UINT nType)
{
    stShownBox box = {source, pszCaption ? pszCaption : L"", pszText ? pszText : L"", nType, 0, true};
    if (!m_script.empty()) {
        box.nAnswer = m_script.front();
        m_script.pop_front();
    } else if (m_nAlways) {
        // Not used up, unlike a script entry. Zero means unset, as no standard button has that id.
        box.nAnswer = m_nAlways;
    } else {
        box.nAnswer = QuietAnswer(nType);
        box.bScripted = false;
        // Marks the test as failed without leaving the function, so the box still gets its answer.
        ADD_FAILURE() << "a message box nobody scripted: \"" << box.caption << "\": \"" << box.text << "\"";
    }
    m_shown.push_back(box);
    return box.nAnswer;
}
