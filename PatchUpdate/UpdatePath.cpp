/*
 * Turns a path from the file list into a full path in the program folder or in its "temp\" folder.
 * ListPathToRelative first checks the text part by part, then ResolveInside checks that the
 * resolved result still lies below the folder. Each function answers false on a refused path and
 * leaves its output as it was.
 */
#include "PatchUpdate/UpdatePath.h"

#include "PatchUpdate/RenewerFolder.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <vector>

namespace {
bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The canonical form: "." and ".." resolved, separators made backslashes.
bool Canonical(const std::wstring& path, std::wstring& out)
{
    // With no buffer the answer counts the terminator, with one it does not: "C:\App\a.txt" gives
    // n = 13, then m = 12.
    DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return false;
    std::vector<wchar_t> buffer(n + 1);
    DWORD m = ::GetFullPathNameW(path.c_str(), n + 1, buffer.data(), nullptr);
    if (m == 0 || m > n)
        return false;
    out.assign(buffer.data(), m);
    return true;
}
} // namespace

bool ListPathToRelative(const std::string& path, std::wstring& relative)
{
    if (path.size() > kMaxListPath)
        return false;
    // Split only after conversion: in double-byte code pages the second byte of a character can
    // equal a backslash.
    std::wstring wide = appAnsiToWide(path);
    // One leading separator is allowed, so "\data\x.dll" becomes "data\x.dll"; with two, the path
    // is refused below.
    if (!wide.empty() && IsSeparator(wide[0]))
        wide.erase(0, 1);
    if (wide.empty() || IsSeparator(wide[0]))
        return false;
    // Every part between separators must be a plain name of its own.
    size_t nStart = 0;
    // The <= lets the empty part after a trailing separator reach the name check too: "data\"
    // yields "data" and "".
    while (nStart <= wide.size()) {
        size_t nEnd = nStart;
        while (nEnd < wide.size() && !IsSeparator(wide[nEnd]))
            ++nEnd;
        if (!appIsBareFileName(wide.substr(nStart, nEnd - nStart)))
            return false;
        nStart = nEnd + 1;
    }
    relative = wide;
    return true;
}

bool ResolveInside(const std::wstring& folder, const std::wstring& relative, std::wstring& full)
{
    std::wstring base, path;
    // The two are joined as they stand, so folder must end in a backslash.
    if (!Canonical(folder, base) || !Canonical(folder + relative, path))
        return false;
    // Without the closing backslash "C:\App2\x" would pass as lying in "C:\App".
    if (base.empty() || base.back() != L'\\')
        base += L'\\';
    // A path no longer than the base is the folder itself or outside it. Case is ignored, as in
    // Windows file names.
    if (path.size() <= base.size() || _wcsnicmp(path.c_str(), base.c_str(), base.size()) != 0)
        return false;
    full = path;
    return true;
}

bool InstalledPath(const std::string& path, std::wstring& full)
{
    std::wstring relative;
    return ListPathToRelative(path, relative) && ResolveInside(GetProgramFolder(), relative, full);
}

bool DownloadPath(const std::string& path, std::wstring& full)
{
    std::wstring relative;
    return ListPathToRelative(path, relative) && ResolveInside(GetProgramFolder() + L"temp\\", relative, full);
}
