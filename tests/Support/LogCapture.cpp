#include "Support/LogCapture.h"

#include "Support/TempDir.h"

#include "WySystem/Log.h"

std::string ReadProcessLog()
{
    CFileLog* pLog = dynamic_cast<CFileLog*>(&Engine_GetFileLog());
    if (!pLog)
        return std::string();
    std::string raw = ReadWholeFile(pLog->GetFileName()), text;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text.push_back(raw[i]);
    }
    return text;
}

std::string LoggedBy(const std::function<void()>& fn)
{
    size_t nBefore = ReadProcessLog().size();
    fn();
    return ReadProcessLog().substr(nBefore);
}
