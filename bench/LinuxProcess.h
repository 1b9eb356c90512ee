#pragma once
// A program under Wine seen from the Linux side, through the Z: drive: each
// Wine process is a Linux process whose /proc tells, thread by thread, the
// processor time it ran (schedstat, in nanoseconds) and how often it went
// to sleep and was woken (voluntary context switches), and its resident
// memory. Windows' own counters under Wine know neither the wake-ups nor
// the other process's threads.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

namespace bench {

// The whole of a /proc file (its size reads as 0, so up to its end).
inline std::string ReadProcFile(const std::wstring& path)
{
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return std::string();
    std::string text;
    char buffer[4096];
    DWORD nRead = 0;
    while (::ReadFile(hFile, buffer, sizeof(buffer), &nRead, nullptr) && nRead > 0)
        text.append(buffer, nRead);
    ::CloseHandle(hFile);
    return text;
}

// The names of a /proc folder's entries that are numbers: processes, threads.
inline std::vector<std::wstring> NumberedEntries(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (!name.empty() && std::all_of(name.begin(), name.end(), [](wchar_t c) { return std::iswdigit(c) != 0; }))
            names.push_back(name);
    } while (::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
    return names;
}

// The number after "key:" in a status file; 0 without the key.
inline uint64_t StatusField(const std::string& status, const char* pszKey)
{
    const size_t n = status.find(std::string("\n") + pszKey + ":");
    return n == std::string::npos ? 0 : std::strtoull(status.c_str() + n + strlen(pszKey) + 2, nullptr, 10);
}

inline std::wstring Lowered(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

struct stThreadSample {
    std::string name;
    double dRunSeconds = 0;
    uint64_t nWakeups = 0;
};

struct stProcessSample {
    double dRunSeconds = 0;
    uint64_t nWakeups = 0;
    double dResidentMiB = 0;
    std::vector<stThreadSample> threads;
};

class CLinuxProcess {
public:
    // The process of this Wine prefix whose command line starts with the
    // program's Windows path, as Wine names a process started from Windows;
    // waits until Wine has named it so.
    explicit CLinuxProcess(const std::wstring& program) : CLinuxProcess(program, false) {}
    // The calling process itself, which may have been started from Linux
    // under its Linux path: the one of this prefix with its file name.
    // (Z:\proc\self is the Wine server's, which opens the files.)
    static CLinuxProcess Own()
    {
        wchar_t sz[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
        return CLinuxProcess(FileName(sz), true);
    }
    // The Wine server of this prefix: every timer and wait of its programs
    // passes through it.
    static CLinuxProcess WineServer() { return CLinuxProcess(L"wineserver64", true); }
    bool Found() const { return !m_folder.empty(); }

    stProcessSample Sample() const
    {
        stProcessSample sample;
        sample.dResidentMiB = StatusField(ReadProcFile(m_folder + L"\\status"), "VmRSS") / 1024.0;
        for (const std::wstring& tid : NumberedEntries(m_folder + L"\\task")) {
            const std::wstring task = m_folder + L"\\task\\" + tid;
            stThreadSample thread;
            thread.name = ReadProcFile(task + L"\\comm");
            while (!thread.name.empty() && thread.name.back() == '\n')
                thread.name.pop_back();
            thread.name += " (" + std::string(tid.begin(), tid.end()) + ")";
            thread.dRunSeconds = std::strtoull(ReadProcFile(task + L"\\schedstat").c_str(), nullptr, 10) / 1e9;
            thread.nWakeups = StatusField(ReadProcFile(task + L"\\status"), "voluntary_ctxt_switches");
            sample.dRunSeconds += thread.dRunSeconds;
            sample.nWakeups += thread.nWakeups;
            sample.threads.push_back(thread);
        }
        return sample;
    }

private:
    static std::wstring FileName(const std::wstring& path)
    {
        const size_t n = path.find_last_of(L"\\/");
        return n == std::wstring::npos ? path : path.substr(n + 1);
    }

    CLinuxProcess(const std::wstring& program, bool bByFileName)
    {
        const std::wstring wanted = Lowered(program);
        wchar_t szPrefix[MAX_PATH] = {};
        const bool bPrefix = ::GetEnvironmentVariableW(L"WINEPREFIX", szPrefix, MAX_PATH) > 0;
        const std::string prefix = "WINEPREFIX=" + std::string(szPrefix, szPrefix + wcslen(szPrefix));
        for (int nTry = 0; nTry < 100 && m_folder.empty(); ++nTry, ::Sleep(100)) {
            for (const std::wstring& pid : NumberedEntries(L"Z:\\proc")) {
                const std::wstring folder = L"Z:\\proc\\" + pid;
                const std::string line = ReadProcFile(folder + L"\\cmdline");
                const std::wstring first(line.c_str(), line.c_str() + strlen(line.c_str()));
                if (Lowered(bByFileName ? FileName(first) : first) != wanted)
                    continue;
                const std::string variables = ReadProcFile(folder + L"\\environ");
                const std::string nul(1, '\0');
                if (bPrefix && (nul + variables).find(nul + prefix + nul) == std::string::npos)
                    continue;
                m_folder = folder;
            }
        }
    }

    std::wstring m_folder;
};

// The Wine server's processor share and wake-ups between the samples: what
// the programs of the prefix, idle but for the one measured, cost it.
inline void PrintWineServerShare(const stProcessSample& before, const stProcessSample& after, double dWall)
{
    printf("  the Wine server meanwhile: %.3f %% of a core, %.1f wake-ups/s\n", (after.dRunSeconds - before.dRunSeconds) * 100 / dWall,
           (after.nWakeups - before.nWakeups) / dWall);
}

// The four threads that woke most between the samples, by their Linux
// names, with their share of a core.
inline void PrintBusiestThreads(const stProcessSample& before, const stProcessSample& after, double dWall)
{
    std::vector<stThreadSample> spent;
    for (const stThreadSample& thread : after.threads) {
        stThreadSample delta = thread;
        for (const stThreadSample& earlier : before.threads) {
            if (earlier.name == thread.name) {
                delta.dRunSeconds -= earlier.dRunSeconds;
                delta.nWakeups -= earlier.nWakeups;
            }
        }
        spent.push_back(delta);
    }
    std::sort(spent.begin(), spent.end(), [](const auto& a, const auto& b) { return a.nWakeups > b.nWakeups; });
    printf("  %zu threads; those that woke most:\n", after.threads.size());
    for (size_t i = 0; i < spent.size() && i < 4; ++i) {
        printf("    %-28s %8.1f wake-ups/s %8.3f %% of a core\n", spent[i].name.c_str(), spent[i].nWakeups / dWall,
               spent[i].dRunSeconds * 100 / dWall);
    }
}

} // namespace bench
