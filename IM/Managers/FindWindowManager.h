#pragma once
// The find window as the other areas open it. The search area implements
// it. UI thread only; callers check that the own user is online first.
class IFindWindowManager {
public:
    // The pages of the find window, in the order of its tabs.
    enum EFindPage { PAGE_BASE = 0, PAGE_ADVANCED = 1, PAGE_JIAOYOU = 2, PAGE_FLOCK = 3, PAGE_CHANNEL = 4 };

    // Opens the single find window (made when there is none), brings it up
    // and gives it the focus, on the page it shows.
    virtual void ShowFindUserDlg() = 0;
    // The same, then switches to the page.
    virtual void ShowFindPage(EFindPage page) = 0;

protected:
    ~IFindWindowManager() = default;
};

IFindWindowManager& GetFindWindowManager();
