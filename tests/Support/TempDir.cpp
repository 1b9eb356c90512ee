/*
 * Gives a test a folder of its own under the temporary path, with helpers to read, write and age
 * files. The constructor tries names until one can be created, and the destructor deletes the
 * tree. Folder paths keep their trailing backslash throughout, so names are simply appended. The
 * file helpers report no errors: a file that cannot be opened reads as empty.
 */
#include "Support/TempDir.h"

#include <windows.h>
#include <shellapi.h>
#include <atomic>
#include <cstdio>

namespace {
std::atomic<unsigned> g_counter{0};

// Works depth first, because RemoveDirectoryW removes only an empty folder.
void RemoveTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            // Without this the recursion would re-enter the same folder or climb to its parent.
            if (name == L"." || name == L"..")
                continue;
            std::wstring full = dir + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full + L"\\");
            } else {
                // DeleteFileW refuses a read-only file.
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}
} // namespace

CTempDir::CTempDir()
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // Wine gives a later program the process id of an earlier one, whose
    // folder may still be there with what it could not delete (a library
    // it had loaded): a fresh folder is one that did not exist.
    wchar_t name[64];
    do {
        // The counter moves on with each try: vorna-812-0 is followed by vorna-812-1.
        swprintf(name, 64, L"vorna-%lu-%u\\", GetCurrentProcessId(), g_counter++);
        m_path = std::wstring(base) + name;
    } while (!CreateDirectoryW(m_path.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
}

CTempDir::~CTempDir()
{
    RemoveTree(m_path);
}

std::string ReadWholeFile(const std::wstring& path)
{
    std::string out;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

void WriteWholeFile(const std::wstring& path, const std::string& bytes)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void SetFileAgeSeconds(const std::wstring& path, long long seconds)
{
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    // FILETIME counts 100-nanosecond units, so an age of 60 seconds takes off 600,000,000.
    t.QuadPart -= static_cast<ULONGLONG>(seconds) * 10000000ULL;
    FILETIME past = {t.LowPart, t.HighPart};
    SetFileTime(h, nullptr, nullptr, &past);
    CloseHandle(h);
}
