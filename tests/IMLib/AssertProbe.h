#pragma once
// Tells which non-fatal assertions a piece of code records: the cache is
// first filled with neutral entries, so only what the code records can match.
#include "Support/LogCapture.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <functional>
#include <string>

inline std::string AssertionsBy(const std::function<void()>& fn)
{
    for (int i = 0; i < 10; ++i)
        appAssertReleaseReport("probe-filler", "", "", 0);
    fn();
    return LoggedBy(DumpCachLog);
}

inline bool Recorded(const std::string& dump, const std::string& expr)
{
    return dump.find(expr + appWideToAnsi(L" 失败！")) != std::string::npos;
}
