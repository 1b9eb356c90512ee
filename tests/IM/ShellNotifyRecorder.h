#pragma once
// Stands in for the shell's notification area while it lives: every call
// the tray icon makes is kept, and the shell itself is never asked.
#include "IM/Shell/Ntray.h"
#include "Support/ScopedSeam.h"

#include <vector>

struct stTrayCall {
    DWORD dwMessage;
    UINT uFlags;
    HICON hIcon;
    std::wstring tip;
};

class CShellNotifyRecorder {
public:
    CShellNotifyRecorder() { s_pActive = this; }
    ~CShellNotifyRecorder() { s_pActive = nullptr; }
    CShellNotifyRecorder(const CShellNotifyRecorder&) = delete;
    CShellNotifyRecorder& operator=(const CShellNotifyRecorder&) = delete;

    std::vector<stTrayCall> calls;

    int Count(DWORD dwMessage) const
    {
        int n = 0;
        for (const stTrayCall& call : calls)
            n += call.dwMessage == dwMessage ? 1 : 0;
        return n;
    }
    // The icon of the last call that set one; null when none did.
    HICON LastIcon() const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->uFlags & NIF_ICON)
                return it->hIcon;
        }
        return nullptr;
    }

private:
    static BOOL WINAPI Record(DWORD dwMessage, PNOTIFYICONDATAW pData)
    {
        s_pActive->calls.push_back({dwMessage, pData->uFlags, pData->hIcon, pData->szTip});
        return TRUE;
    }

    CScopedSeam<PFN_SHELL_NOTIFY_ICON> m_shell{SetShellNotifyIconFunction, Record};
    static inline CShellNotifyRecorder* s_pActive = nullptr;
};
