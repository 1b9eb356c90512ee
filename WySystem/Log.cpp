/*
 * Formats text for two destinations: a process-wide log file, opened on first use, and a small
 * ring of assertion lines in memory that reaches the file when it is dumped. Release asserts are
 * formatted into the ring under its lock. Debug asserts go straight to the file and then ask the
 * user through a message box, which a hook can answer instead of the screen.
 */
#include "WySystem/Log.h"

#include "WySystem/ScopedHandle.h"
#include "WySystem/StringConv.h"

#include <atomic>
#include <cstdarg>
#include <ctime>
#include <cwchar>
#include <shlwapi.h>

namespace {
const size_t kLogTextMax = 1023;
const size_t kCacheTextMax = 8191;
// Atomic, so one thread can swap the hook while another is about to show a box; appMessageBox
// loads it once and calls exactly what it loaded.
std::atomic<APP_MESSAGEBOX_HOOK> g_pfnMessageBoxHook{nullptr};

// strftime of the current local time; empty when the runtime cannot format it.
std::string LocalTimeText(const char* pszPattern)
{
    time_t now = time(nullptr);
    struct tm* pTm = localtime(&now);
    char sz[64];
    if (!pTm || strftime(sz, sizeof(sz), pszPattern, pTm) == 0)
        return std::string();
    return sz;
}

std::wstring LocalTimeTextW(const wchar_t* pszPattern)
{
    time_t now = time(nullptr);
    struct tm* pTm = localtime(&now);
    wchar_t sz[64];
    if (!pTm || wcsftime(sz, 64, pszPattern, pTm) == 0)
        return std::wstring();
    return sz;
}

// vsnprintf into a buffer that doubles from 64 bytes up to 8,192.
std::string FormatGrowing(const char* pszFormat, va_list args)
{
    std::vector<char> buf(64);
    for (;;) {
        // Each try uses up an argument list, so it works on a copy and leaves the original for the
        // next, larger buffer.
        va_list copy;
        va_copy(copy, args);
        int n = vsnprintf(buf.data(), buf.size(), pszFormat, copy);
        va_end(copy);
        // A result equal to the buffer size does not fit, since the terminating null needs a place
        // too: 64 characters in the first 64 bytes go on to a buffer of 128.
        if (n >= 0 && static_cast<size_t>(n) < buf.size())
            return std::string(buf.data(), n);
        // At 4,096 bytes the doubling still gives the permitted 8,192; at 8,192 it would give
        // 16,384, so the text is returned cut at 8,191 bytes, without its null.
        if (buf.size() * 2 > kCacheTextMax + 1)
            return std::string(buf.data(), buf.size() - 1);
        buf.resize(buf.size() * 2);
    }
}

std::wstring ExecutablePath()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    return sz;
}

std::wstring DefaultLogPath()
{
    wchar_t szDrive[_MAX_DRIVE], szDir[_MAX_DIR], szName[_MAX_FNAME], szExt[_MAX_EXT];
    _wsplitpath(ExecutablePath().c_str(), szDrive, szDir, szName, szExt);
    std::wstring folder = std::wstring(szDrive) + szDir + L"log";
    if (!PathFileExistsW(folder.c_str()))
        CreateDirectoryW(folder.c_str(), nullptr);
    wchar_t szPath[MAX_PATH];
    _snwprintf(szPath, MAX_PATH, L"%s\\%s_%s.log", folder.c_str(), szName, LocalTimeTextW(L"%H-%M-%S").c_str());
    // _snwprintf writes no null when the text fills the buffer, so the last place is set by hand.
    szPath[MAX_PATH - 1] = L'\0';
    return szPath;
}

CCachLog& AssertCache()
{
    // Being local to the function, the ring is built by whichever call comes first, so it does not
    // depend on the order in which static objects are initialised.
    static CCachLog s_cache(10, "AssertFatal/Assert");
    return s_cache;
}

// Built once: the constructor runs while the library loads.
const CCachLog& g_assertCacheAtLoad = AssertCache();
} // namespace

iLog::~iLog() = default;

void iLog::close() {}

iLog& iLog::operator<<(const char* pszText)
{
    writeString(pszText);
    return *this;
}

void iLog::flagTime()
{
    std::string text = LocalTimeText("%H:%M, %B %d, %Y\n");
    if (!text.empty())
        writeString(text.c_str());
}

CFileLog::CFileLog(const wchar_t* pszPath, bool bTruncate) : m_pFile(nullptr)
{
    m_szFileName[0] = L'\0';
    create(pszPath, bTruncate);
}

CFileLog::~CFileLog()
{
    close();
}

bool CFileLog::create(const wchar_t* pszPath, bool bTruncate)
{
    std::wstring path = pszPath ? std::wstring(pszPath) : DefaultLogPath();
    wcsncpy(m_szFileName, path.c_str(), MAX_PATH - 1);
    m_szFileName[MAX_PATH - 1] = L'\0';
    CSafeLock guard(&m_lock);
    if (!m_pFile)
        m_pFile = _wfopen(m_szFileName, bTruncate ? L"w+" : L"a+");
    return true;
}

void CFileLog::writeString(const char* pszText)
{
    CSafeLock guard(&m_lock);
    if (!m_pFile)
        return;
    // The text is written as plain bytes, so percent signs in it have no special meaning here.
    fwrite(pszText, 1, strlen(pszText), m_pFile);
    fflush(m_pFile);
}

void CFileLog::close()
{
    CSafeLock guard(&m_lock);
    if (m_pFile)
        fclose(m_pFile);
    // The null pointer turns later writes into no-ops and lets the destructor run after an
    // explicit close without closing the file twice.
    m_pFile = nullptr;
}

zLock CCachLog::mLock;

CCachLog::CCachLog(unsigned int nCapacity, const char* pszName)
    : m_strName(pszName ? pszName : ""), m_nCapacity(nCapacity), m_nNext(0), m_vecLines(nCapacity)
{
}

void CCachLog::WriteLogF(const char* pszFormat, ...)
{
    // A ring without slots has nothing to index, so the line is dropped before any formatting.
    if (m_nCapacity == 0)
        return;
    va_list args;
    va_start(args, pszFormat);
    std::string text = FormatGrowing(pszFormat, args);
    va_end(args);
    m_vecLines[m_nNext] = LocalTimeText("[%y-%m-%d %H:%M:%S] ") + text;
    // With a capacity of 10 the index runs from 0 to 9 and returns to 0, so the eleventh line
    // replaces the first.
    if (static_cast<unsigned int>(++m_nNext) >= m_nCapacity)
        m_nNext = 0;
}

void CCachLog::Output()
{
    std::string dump = "\n" + m_strName;
    // Once the ring has wrapped, the oldest line is the one at m_nNext and not the first one
    // printed; slots not yet used come out as empty lines.
    for (const std::string& line : m_vecLines)
        dump += "\n" + line;
    dump += "\n";
    // The dump is passed as an argument, because a percent sign in a stored line would otherwise
    // be read as a format.
    Release_WriteLogF("%s", dump.c_str());
}

iLock* CCachLog::GetLock()
{
    return &mLock;
}

iLog& Engine_GetFileLog()
{
    static CFileLog s_log(nullptr, true);
    return s_log;
}

void Release_WriteLogF(const char* pszFormat, ...)
{
    // Stamp and text go out in one write so lines of two threads never mix.
    char szLine[32 + kLogTextMax + 1];
    std::string stamp = LocalTimeText("[%y-%m-%d %H:%M:%S] ");
    // copy adds no null and returns the length taken, normally 20 for this pattern; the text is
    // then formatted right behind it. An empty stamp gives 0, and the line starts with the text.
    size_t nStamp = stamp.copy(szLine, 32);
    va_list args;
    va_start(args, pszFormat);
    int n = vsnprintf(szLine + nStamp, kLogTextMax + 1, pszFormat, args);
    va_end(args);
    if (n < 0)
        szLine[nStamp] = '\0';
    Engine_GetFileLog().writeString(szLine);
}

int appAssertReleaseReport(const char* pszExpr, const char* pszFunction, const char* pszFile, int nLine)
{
    static const std::string s_format = appWideToAnsi(L"断言：%s 失败！\n%s\n%s:%d\n");
    CSafeLock guard(CCachLog::GetLock());
    AssertCache().WriteLogF(s_format.c_str(), pszExpr, pszFunction, pszFile, nLine);
    return 0;
}

int appAssertDebugReport(const char* pszExpr, const char* pszFunction, const char* pszFile, int nLine)
{
    // Zeroed arrays and a limit of 255 characters keep each text terminated even when its
    // conversion fails, for example because it is too long.
    wchar_t szExpr[256] = {}, szFunction[256] = {}, szFile[256] = {};
    MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, pszExpr, -1, szExpr, 255);
    MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, pszFunction, -1, szFunction, 255);
    MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, pszFile, -1, szFile, 255);
    wchar_t szText[1024];
    _snwprintf(szText, 1023, L"断言：%s 失败！\n%s\n%s:%d\n是否继续？\n点击“重试”中断程序。", szExpr, szFunction, szFile, nLine);
    szText[1023] = L'\0';
    static const std::string s_logFormat = appWideToAnsi(L"ERROR 断言：%s 失败 ERROR\n%s\n%d : %s\n");
    // The record is written before the box opens, because the box blocks until it is answered and
    // the user may then end the program.
    Release_WriteLogF(s_logFormat.c_str(), pszExpr, pszFunction, nLine, pszFile);
    // Returns the button chosen. The third button, Ignore, is the default, so pressing Enter means
    // going on.
    return appMessageBox(szText, L"断言", MB_ABORTRETRYIGNORE | MB_ICONERROR | MB_DEFBUTTON3);
}

void DumpCachLog()
{
    AssertCache().Output();
}

APP_MESSAGEBOX_HOOK appSetMessageBoxHook(APP_MESSAGEBOX_HOOK pfnHook)
{
    return g_pfnMessageBoxHook.exchange(pfnHook);
}

APP_MESSAGEBOX_HOOK appGetMessageBoxHook()
{
    return g_pfnMessageBoxHook.load();
}

int appMessageBox(const wchar_t* pszText, const wchar_t* pszCaption, unsigned int nStyle)
{
    if (APP_MESSAGEBOX_HOOK pfnHook = g_pfnMessageBoxHook.load())
        return pfnHook(pszText, pszCaption, nStyle);
    return MessageBoxW(nullptr, pszText, pszCaption, nStyle);
}

void MyOutputDebugString(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    std::string text = FormatGrowing(pszFormat, args);
    va_end(args);
    OutputDebugStringA(text.c_str());
}

void ClearLogFiles()
{
    WIN32_FIND_DATAW fd;
    CFindHandle find(FindFirstFileW(L"log\\*.log", &fd));
    if (!find.IsValid())
        return;
    FILETIME ftNow;
    GetSystemTimeAsFileTime(&ftNow);
    const ULONGLONG now = (static_cast<ULONGLONG>(ftNow.dwHighDateTime) << 32) | ftNow.dwLowDateTime;
    do {
        // Dividing the difference by 10,000 gives milliseconds, and 3,600,000 of them make an
        // hour. Testing now > written first keeps the unsigned subtraction from wrapping for a
        // file stamped in the future.
        const ULONGLONG written = (static_cast<ULONGLONG>(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
        // File times count 100 ns steps.
        if (now > written && (now - written) / 10000 > 3600000ULL)
            DeleteFileW((std::wstring(L"log\\") + fd.cFileName).c_str());
    } while (FindNextFileW(find.Get(), &fd));
}
