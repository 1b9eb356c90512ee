#pragma once
// A one-line flock notice whose text the caller gives. While one is open
// for a (flock, notice kind) pair no second one is shown: callers ask
// IsShowing first. Made by CreateDlg, shown by the caller.
#include "FreeUI/FreeUIStatic.h"
#include "IM/Flock/Notices/FlockNoticeBaseDlg.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CFlockInforNotifyDlg : public CFlockNoticeBaseDlg {
public:
    enum { WIDTH = 325, HEIGHT = 150 };

    // Created under the parent, not yet shown; null when it was not made.
    static CFlockInforNotifyDlg* CreateDlg(CWnd* pParent);
    static bool IsShowing(uint32_t dwFlockID, uint32_t dwKind);
    // Whether one of the notice kind is open, whichever flock it names.
    static bool IsShowingKind(uint32_t dwKind);

    ~CFlockInforNotifyDlg() override;

    // The caption "Vorna提示", the text, and the pair taken into the list.
    void SetInfomation(const std::wstring& text, uint32_t dwKind, uint32_t dwFlockID);

    BOOL OnInitDialog() override;
    void OnDrawClient() override;

    CFreeUIStatic m_stcText;

    // The (flock, kind) pairs of the filled notices that are open.
    static std::vector<std::pair<uint32_t, uint32_t>> m_vecStoredFlockNotify;

protected:
    CFlockInforNotifyDlg();
    void DoDataExchange(CDataExchange* pDX) override;

private:
    uint32_t m_dwKind = 0;
    uint32_t m_dwFlockID = 0;
    bool m_bRegistered = false;
};
