#pragma once
// The member page "成员信息" of the channel settings window (template 502):
// at creation it asks the server for the channel's members (27/1); every
// answer (27/2) adds its rows after those already listed and sorts them.
// Menu 503 offers the contact commands and, to the owner and the general
// managers, taking back a membership or a guest's role (13/49), whose row
// stays until the server's answer removes it. UI thread only.
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "IM/VoiceChannel/Settings/ChannelListPageDlg.h"
#include "IM/VoiceChannel/Settings/ChannelRoleList.h"

#include <cstdint>

class CChannelVIPInfoDlg : public CChannelRolePageDlg {
public:
    enum { IDD = 502 };
    CChannelVIPInfoDlg() : CChannelRolePageDlg(IDD) {}

    // A record whose entries do not fit is dropped.
    void OnRecvVIPList(const void* pRecord, size_t nLen);
    // The first row of the user goes; nothing without one.
    void RemoveMemberRow(uint32_t dwUserID);

    CChannelVIPInfoList m_list;

protected:
    CChannelRoleList& RoleList() override { return m_list; }
    void PopMenu() override;
    void OnRowDoubleClick(uint32_t dwUserID) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
