/*
 * Each method checks the state, makes its Windows call on the one handle, and passes the outcome
 * to setStatus, which stores it for the calls that follow. The stored status decides what may run
 * next: read needs Ok, while write and setPosition also accept EOS. IllegalCall is returned
 * without being stored, so a wrong call leaves an open file usable. The WY_CHECK calls whose
 * result is ignored do not stop a method; the tests after them do. After an error, close or a new
 * open makes the object usable again.
 */
#include "WySystem/File.h"

#include "WySystem/Log.h"

#include <cwchar>

uint32_t File::s_dwAllocationGranularity = 0;

namespace {
// MAX_PATH counts the terminating zero, so 259 characters remain for the path itself.
const size_t kMaxPath = MAX_PATH - 1;

// Codes without a case, such as access denied or a path that is too long, become UnknownError.
File::Status MapSystemError(DWORD dwError)
{
    switch (dwError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_ACCESS:
    case ERROR_SHARING_VIOLATION:
    case ERROR_HANDLE_DISK_FULL:
        return File::IOError;
    default:
        return File::UnknownError;
    }
}

struct stOpenMode {
    DWORD dwAccess;
    DWORD dwShare;
    DWORD dwCreation;
    uint32_t nCapabilities;
};

// Indexed by AccessMode, so the rows must keep the order of the enum values. A share value of 0
// keeps the file from being opened elsewhere while a writing mode holds it.
const stOpenMode kOpenModes[] = {
    {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, File::FileRead},
    {GENERIC_WRITE, 0, CREATE_ALWAYS, File::FileWrite},
    {GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, File::FileRead | File::FileWrite},
    {GENERIC_WRITE, 0, OPEN_ALWAYS, File::FileWrite},
};

const char kClosedText[] = "Closed != currentStatus";
const char kHandleText[] = "INVALID_HANDLE_VALUE != (HANDLE)handle";
} // namespace

File::File() : m_eStatus(Closed), m_nCapabilities(0)
{
    if (s_dwAllocationGranularity == 0) {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        s_dwAllocationGranularity = si.dwAllocationGranularity;
    }
}

File::~File()
{
    close();
}

File::Status File::open(const wchar_t* pszFilename, AccessMode eMode, bool bRandomAccess)
{
    if (!WY_CHECK(pszFilename, "NULL != filename"))
        return IllegalCall;
    // The cast turns a negative mode into a huge number, so one comparison guards both ends of the
    // table index.
    if (!WY_CHECK(static_cast<unsigned>(eMode) <= Update, "0 && \"File::open: bad access mode\""))
        return IllegalCall;
    WY_CHECK(!wcschr(pszFilename, L'/'), "_tcsstr(filename, _TEXT(\"/\"))==NULL");
    // Comes after the argument checks, so a refused call leaves the current file open. It also
    // clears a sticky error from earlier use.
    close();
    // The system refuses longer paths; a cut path would open another file.
    if (wcslen(pszFilename) > kMaxPath)
        return setStatus(MapSystemError(ERROR_FILENAME_EXCED_RANGE));
    // The slashes are changed in place, so this works on a copy and the caller's text stays as it
    // was.
    std::wstring path(pszFilename);
    backslash(&path[0]);
    const stOpenMode& mode = kOpenModes[eMode];
    DWORD dwFlags = FILE_ATTRIBUTE_NORMAL | (bRandomAccess ? FILE_FLAG_RANDOM_ACCESS : FILE_FLAG_SEQUENTIAL_SCAN);
    HANDLE h = CreateFileW(path.c_str(), mode.dwAccess, mode.dwShare, nullptr, mode.dwCreation, dwFlags, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return setStatus();
    m_handle.Reset(h);
    m_strPath = path;
    // The colon counts as a separator too: both "C:\data\a.txt" and "C:a.txt" give the name
    // "a.txt".
    size_t nSlash = path.find_last_of(L"\\:");
    m_strName = nSlash == std::wstring::npos ? path : path.substr(nSlash + 1);
    m_nCapabilities = mode.nCapabilities;
    return setStatus(Ok);
}

File::Status File::close()
{
    if (m_eStatus == Closed && !m_handle.IsValid())
        return Closed;
    // Release gives up the handle before it is closed, so a failure here cannot lead to a second
    // CloseHandle on it. The next close then finds no handle and just clears the rest.
    if (m_handle.IsValid() && !CloseHandle(m_handle.Release()))
        return setStatus();
    m_strPath.clear();
    m_strName.clear();
    m_nCapabilities = 0;
    return setStatus(Closed);
}

File::Status File::read(void* pDst, uint32_t nBytes, uint32_t* pRead)
{
    if (pRead)
        *pRead = 0;
    WY_CHECK(Closed != m_eStatus, kClosedText);
    WY_CHECK(m_handle.IsValid(), kHandleText);
    // EOS stops here as well: once the end was met, reads return EOS without a system call until a
    // successful setPosition or write makes the status Ok.
    if (m_eStatus != Ok || nBytes == 0)
        return m_eStatus;
    if (!WY_CHECK(pDst, "NULL != dst") || !WY_CHECK(hasCapability(FileRead), "hasCapability(FileRead)"))
        return IllegalCall;
    DWORD dwRead = 0;
    if (!ReadFile(m_handle.Get(), pDst, nBytes, &dwRead, nullptr))
        return setStatus();
    if (pRead)
        *pRead = dwRead;
    // Asking for 4096 bytes with 1000 left gives 1000 and EOS. Asking for exactly 1000 gives Ok,
    // and the next read gives 0 bytes and EOS.
    return setStatus(dwRead < nBytes ? EOS : Ok);
}

File::Status File::write(const void* pSrc, uint32_t nBytes, uint32_t* pWritten)
{
    if (pWritten)
        *pWritten = 0;
    WY_CHECK(Closed != m_eStatus, kClosedText);
    WY_CHECK(m_handle.IsValid(), kHandleText);
    // EOS is let through because writing at the end is how a file grows.
    if ((m_eStatus != Ok && m_eStatus != EOS) || nBytes == 0)
        return m_eStatus;
    if (!WY_CHECK(pSrc, "NULL != src") || !WY_CHECK(hasCapability(FileWrite), "hasCapability(FileWrite)"))
        return IllegalCall;
    DWORD dwWritten = 0;
    if (!WriteFile(m_handle.Get(), pSrc, nBytes, &dwWritten, nullptr))
        return setStatus();
    if (pWritten)
        *pWritten = dwWritten;
    return setStatus(Ok);
}

File::Status File::setPosition(uint32_t nOffset, bool bAbsolute)
{
    WY_CHECK(Closed != m_eStatus, kClosedText);
    WY_CHECK(m_handle.IsValid(), kHandleText);
    if (m_eStatus != Ok && m_eStatus != EOS)
        return m_eStatus;
    LARGE_INTEGER distance;
    // A relative offset of 0xFFFFFFFC becomes -4 and steps back, while the same value as an
    // absolute offset stays 4294967292.
    distance.QuadPart = bAbsolute ? static_cast<LONGLONG>(nOffset) : static_cast<LONGLONG>(static_cast<int32_t>(nOffset));
    LARGE_INTEGER now;
    if (!SetFilePointerEx(m_handle.Get(), distance, &now, bAbsolute ? FILE_BEGIN : FILE_CURRENT))
        return setStatus();
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_handle.Get(), &size))
        return setStatus();
    // In an empty file even position 0 gives EOS.
    return setStatus(now.QuadPart >= size.QuadPart ? EOS : Ok);
}

uint32_t File::getPosition() const
{
    WY_CHECK(Closed != m_eStatus, "File::getPosition: file closed");
    WY_CHECK(m_handle.IsValid(), "File::getPosition: invalid file handle");
    LARGE_INTEGER zero, now;
    zero.QuadPart = 0;
    // Moving by zero from the current place changes nothing and reports where the pointer is. A
    // failure gives 0 and leaves the status alone.
    if (!m_handle.IsValid() || !SetFilePointerEx(m_handle.Get(), zero, &now, FILE_CURRENT))
        return 0;
    return static_cast<uint32_t>(now.QuadPart);
}

uint32_t File::getSize()
{
    WY_CHECK(m_handle.IsValid(), kHandleText);
    LARGE_INTEGER size;
    if ((m_eStatus != Ok && m_eStatus != EOS) || !GetFileSizeEx(m_handle.Get(), &size))
        return 0;
    return static_cast<uint32_t>(size.QuadPart);
}

File::Status File::flush()
{
    WY_CHECK(Closed != m_eStatus, kClosedText);
    WY_CHECK(m_handle.IsValid(), kHandleText);
    // A closed file has no capabilities, so it is refused here too.
    if (!WY_CHECK(hasCapability(FileWrite), "hasCapability(FileWrite)"))
        return IllegalCall;
    if (!FlushFileBuffers(m_handle.Get()))
        return setStatus();
    return setStatus(Ok);
}

void File::backslash(wchar_t* pszText)
{
    for (; pszText && *pszText; ++pszText)
        if (*pszText == L'/')
            *pszText = L'\\';
}

void File::forwardslash(wchar_t* pszText)
{
    for (; pszText && *pszText; ++pszText)
        if (*pszText == L'\\')
            *pszText = L'/';
}

File::Status File::setStatus(Status eStatus)
{
    m_eStatus = eStatus;
    return eStatus;
}

// Must directly follow the failed system call, because another call in between could replace the
// thread's last error.
File::Status File::setStatus()
{
    return setStatus(MapSystemError(GetLastError()));
}
