#pragma once
// What the list pages of the channel settings windows share: the channel
// id their window gives them before their window exists, the host they
// reach the outside through, their list with its one-pixel frame on the
// page's white, and the note to the window around that its OK button may
// now be pressed. UI thread only.
#include "FreeUI/FreeFlexListCtrl.h"
#include "IM/VoiceChannel/Settings/ChannelListPageHost.h"
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"

#include <cstdint>

class CChannelRoleList;
struct stListMenuTarget;
struct stMenuLook;

class CChannelListPageDlg : public CChannelSetPageDlg {
public:
    explicit CChannelListPageDlg(UINT nIDTemplate) : CChannelSetPageDlg(nIDTemplate) {}

    // Null takes the client's own.
    void SetHost(IChannelListPageHost* pHost) { m_pHost = pHost ? pHost : &IChannelListPageHost::Default(); }

    uint64_t m_qwChannelID = 0;

protected:
    IChannelListPageHost& Host() { return *m_pHost; }
    virtual CFreeFlexListCtrl& List() = 0;
    // The list as a visible child at the rectangle.
    void CreateList(UINT nID, const CRect& rc, DWORD dwExtraStyle = 0);
    // On WM_SIZE: x 15, y nTop, the width less 30, the height less
    // nLessHeight; nothing for a zero size or before the list exists.
    void PlaceList(int cx, int cy, int nTop, int nLessHeight);
    // The control keeps its size with its top nFromBottom pixels above the
    // page's bottom, its left at x (-1: centred).
    void PlaceAtBottom(UINT nID, int x, int cy, int nFromBottom);
    // The window around may take its OK button.
    void EnableHostOK();
    void Send(const void* pRecord, int nLen) { Host().Send(pRecord, nLen); }

    std::vector<IColourTarget*> ColouredControls() override { return {&List()}; }

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    IChannelListPageHost* m_pHost = &IChannelListPageHost::Default();
};

// The manager and member pages: a role list whose header sorts, whose
// right click opens the page's menu over the first selected row and whose
// double click the page may take.
class CChannelRolePageDlg : public CChannelListPageDlg {
public:
    using CChannelListPageDlg::CChannelListPageDlg;

protected:
    virtual CChannelRoleList& RoleList() = 0;
    virtual void PopMenu() = 0;
    virtual void OnRowDoubleClick(uint32_t) {}
    CFreeFlexListCtrl& List() override;
    // Me over the first selected row, which becomes the only one; false
    // without the model (reported), my member record, as a restricted
    // viewer or without a selection.
    bool MenuTarget(stListMenuTarget& target);
    // The skinned menu with the icons at their positions and the greying.
    void TrackRoleMenu(UINT nMenu, const UINT (&icons)[4][2], const stMenuLook& look);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
