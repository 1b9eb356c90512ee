/*
 * Opens the log only when a line is written and keeps it in one object under one lock, so lines
 * and closing may come from different threads.
 */
#include "PatchUpdate/RenewerLog.h"

#include "PatchUpdate/RenewerFolder.h"
#include "WySystem/Lock.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <memory>

namespace {
zLock g_lock;
std::unique_ptr<CFileLog> g_pLog;
} // namespace

std::wstring GetRenewerLogPath()
{
    wchar_t szModule[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szModule, MAX_PATH);
    // "C:\App\Renewer.exe" becomes "Renewer"; without a backslash npos + 1 is 0 and the whole text
    // stays.
    std::wstring name(szModule);
    name = name.substr(name.find_last_of(L'\\') + 1);
    size_t nDot = name.find_last_of(L'.');
    if (nDot != std::wstring::npos)
        name.resize(nDot);
    return ProgramFile(name.c_str()) + L".log";
}

void RenewerLog(const std::wstring& text)
{
    CSafeLock guard(&g_lock);
    if (!g_pLog) {
        g_pLog.reset(new CFileLog(GetRenewerLogPath().c_str(), true));
        g_pLog->flagTime();
    }
    g_pLog->writeString(appWideToAnsi(text).c_str());
}

void CloseRenewerLog()
{
    CSafeLock guard(&g_lock);
    g_pLog.reset();
}
