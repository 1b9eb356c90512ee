#pragma once
// The flock windows that the find of flocks opens, as the search area asks
// for them: the flock area puts its maker in place. Without one, nothing
// is opened. UI thread only.
#include <cstdint>
#include <string>

class IFlockFindWindows {
public:
    // The one-line notice for a (flock, kind) pair, kind 0 for a flock that
    // takes nobody and 1 for a full one; one open notice a pair.
    virtual bool IsNoticeShowing(uint32_t dwFlockID, uint32_t dwKind) = 0;
    virtual void ShowNotice(const std::wstring& text, uint32_t dwKind, uint32_t dwFlockID) = 0;
    // The single join-verification dialog for the flock, captioned
    // "申请加入群填写验证信息：", its text box cleared.
    virtual void ShowJoinVerify(uint32_t dwFlockID) = 0;
    // The flock's settings window on its basic data; nothing while offline.
    virtual void ShowFlockData(uint32_t dwFlockID) = 0;

protected:
    ~IFlockFindWindows() = default;
};

void SetFlockFindWindows(IFlockFindWindows* pWindows);
IFlockFindWindows* GetFlockFindWindows();
