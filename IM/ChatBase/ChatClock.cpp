/*
 * Reads the server's local time through the time manager and formats a clock time as text.
 */
#include "IM/ChatBase/ChatClock.h"

#include "IMLib/IMTimeManager.h"

#include <cwchar>

stIMDateTime ChatServerNow()
{
    stIMDateTime now;
    if (CIMTimeManager* pTime = CIMTimeManager::GetSingleton())
        pTime->GetServerLocalTime(now);
    // Without a manager, the default-made value goes back.
    return now;
}

std::wstring ChatClockText(const stIMDateTime& t)
{
    wchar_t szTime[32] = {};
    swprintf(szTime, 32, L"(%02d:%02d:%02d)", t.hour, t.minute, t.second);
    return szTime;
}
