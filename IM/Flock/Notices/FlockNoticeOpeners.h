#pragma once
// The windows the flock notices and pages open that come with other parts
// of the flock area: the flock's settings window on its basic-data page,
// the single join-verification dialog for an invitation that needs the
// manager's consent, and the invite-friends dialog. The shell puts the
// client's openers in place; while one is empty a click opens nothing.
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>

struct stFlockNoticeOpeners {
    std::function<void(uint32_t dwFlockID)> openSetting;
    // The dialog on the desktop for the flock, with its title and an
    // empty input.
    std::function<void(uint32_t dwFlockID, const std::wstring& title)> openJoinVerify;
    // The single invite-friends dialog on the desktop for the flock, its
    // lists loaded again (the member page's "添加成员").
    std::function<void(uint32_t dwFlockID)> openInvite;
};

stFlockNoticeOpeners& FlockNoticeOpeners();

// Each does nothing while its opener is empty.
void OpenFlockSetting(uint32_t dwFlockID);
void OpenFlockJoinVerify(uint32_t dwFlockID, const std::wstring& title);
void OpenFlockInvite(uint32_t dwFlockID);
