#pragma once
// The guild page (template 433): the guilds a user belongs to, from the
// server's guild list, with the menu that sets his resident guild, leaves a
// guild, enters a guild's channel or shows its information. Hosted by the
// personal channel settings window, the settings window and the user
// information window; the last two also show a nickname box above the
// list. Requests go through the network given, or the client's service.
// UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIStatic.h"
#include "IM/Managers/ChannelUnionPage.h"
#include "IM/VoiceChannel/Personal/ChannelUnionList.h"
#include "IM/VoiceChannel/Personal/ChannelUserSetIds.h"
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"

#include <cstdint>

class IWYNetworkIO;
struct stNullUserCmd;

class CChannelUnionInfo : public CChannelSetPageDlg, public IChannelUnionPage {
public:
    enum { IDD = IDD_CHANNEL_UNION_PAGE };
    explicit CChannelUnionInfo(IWYNetworkIO* pNet = nullptr) : CChannelSetPageDlg(IDD), m_pNet(pNet) {}

    BOOL CreatePage(CWnd* pParent) override { return Create(IDD, pParent); }
    CWnd* PageWindow() override { return GetSafeHwnd() ? this : nullptr; }
    void ShowNickName() override;
    void SetNickName(const char* pszNickName) override;
    bool CheckResult() override;
    void SaveResult() override;
    void SetIconSet(uint8_t bySex) override { m_byIconSet = bySex > 1 ? 0 : bySex; }
    // Rows anew from the reply; a malformed reply is dropped and the rows
    // stay.
    void OnRecvUnionList(const void* pRecord, size_t nLen) override;
    void OnExitGuild(uint64_t qwChannelID) override;
    void SetResidentGuild(uint64_t qwChannelID) override;
    uint32_t ShownUser() const override { return m_dwUserID; }
    // One take for both bases: the interface's is the white page's.
    void TakeScheme(const CColourChange& change) override { CChannelSetPageDlg::TakeScheme(change); }

    // The menu's greyed commands for the row: the resident guild and
    // leaving are the own list's, and the owner never leaves.
    bool CanSetResident(int nRow);
    bool CanLeave(int nRow);
    // A command of the menu on the selected row.
    void OnUnionCommand(UINT nID);
    // The right click's menu; nothing without a selected row.
    void OpenMenu(POINT ptScreen);
    bool IsOwnList() const;

    CChannelUnionList m_list;
    CFreeLimitedEdit m_edtNick;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    std::vector<IColourTarget*> ColouredControls() override { return {&m_edtNick}; }

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    int SelectedRow();
    void Send(const stNullUserCmd& cmd, int nLen);
    bool Ask(const wchar_t* pszText);
    void SetResidentRow(int nRow);
    void LeaveGuild(int nRow);
    void StoreResident(uint64_t qwChannelID, const std::string& name);

    IWYNetworkIO* m_pNet;
    CFreeUIStatic m_lblNick;
    bool m_bNickShown = false;
    uint8_t m_byIconSet = 0;
    uint32_t m_dwUserID = 0;
    uint64_t m_qwResident = 0;
};
