/*
 * Opens flock windows through one shared table of callbacks. The table is built on first use and
 * handed out by reference, so a callback put in place counts from the next call on.
 */
#include "IM/Flock/Notices/FlockNoticeOpeners.h"

stFlockNoticeOpeners& FlockNoticeOpeners()
{
    static stFlockNoticeOpeners s_openers;
    return s_openers;
}

void OpenFlockSetting(uint32_t dwFlockID)
{
    if (FlockNoticeOpeners().openSetting)
        FlockNoticeOpeners().openSetting(dwFlockID);
}

void OpenFlockJoinVerify(uint32_t dwFlockID, const std::wstring& title)
{
    if (FlockNoticeOpeners().openJoinVerify)
        FlockNoticeOpeners().openJoinVerify(dwFlockID, title);
}

void OpenFlockInvite(uint32_t dwFlockID)
{
    if (FlockNoticeOpeners().openInvite)
        FlockNoticeOpeners().openInvite(dwFlockID);
}
