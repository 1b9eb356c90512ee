/*
 * Reads the process log back from disk and finds what a call added by cutting off the length the
 * log had before. AssertionReports uses this on a dump of the cache.
 */
#include "Support/LogCapture.h"

#include "Support/TempDir.h"

#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

std::string ReadProcessLog()
{
    CFileLog* pLog = dynamic_cast<CFileLog*>(&Engine_GetFileLog());
    if (!pLog)
        return std::string();
    std::string raw = ReadWholeFile(pLog->GetFileName()), text;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays.
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text.push_back(raw[i]);
    }
    return text;
}

std::string LoggedBy(const std::function<void()>& fn)
{
    // This length is taken after the line ends are folded, so it fits the second read, which is
    // folded the same way.
    size_t nBefore = ReadProcessLog().size();
    fn();
    return ReadProcessLog().substr(nBefore);
}

size_t AssertionReports(const char* pszExpr)
{
    const std::string dump = LoggedBy(DumpCachLog);
    const std::string needle = appWideToAnsi(L"断言：") + pszExpr + appWideToAnsi(L" 失败！");
    size_t n = 0;
    for (size_t pos = dump.find(needle); pos != std::string::npos; pos = dump.find(needle, pos + 1))
        ++n;
    return n;
}
