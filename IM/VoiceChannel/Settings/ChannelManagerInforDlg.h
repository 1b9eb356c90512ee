#pragma once
// The manager pages: the managers of the main channel (template 430, in the
// channel settings window) and of one sub-channel (431, in the sub-channel
// settings window). Both build their rows from the role entries of the
// channel model, ask the server (13/175) for the nicknames of those who are
// not in the channel, fill them in from its answer (13/176), and offer the
// contact commands and the revoke commands their role allows in menu 359.
// A revoke sends 13/49 and leaves the row until the server's confirmation
// calls DeleteManager. UI thread only.
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "IM/VoiceChannel/Settings/ChannelListPageDlg.h"
#include "IM/VoiceChannel/Settings/ChannelListPageRules.h"
#include "IM/VoiceChannel/Settings/ChannelRoleList.h"

#include <cstdint>
#include <vector>

class CVoiceChannel;
struct SubChannel;

class CChannelManagerPageBase : public CChannelRolePageDlg {
public:
    // 13/176 for this page: fills in the nicknames of its rows; entries
    // without a row are ignored, the rows keep their order. A record whose
    // entries do not fit is dropped.
    void OnRecvManagerList(const void* pRecord, size_t nLen);
    // The first row of the user goes.
    void DeleteManager(uint32_t dwUserID);

    uint16_t m_wSubChannelID = 0;
    CChannelManagerInfoList m_list;

protected:
    struct stLayout {
        const wchar_t* pszIDTitle;
        int nIDWidth;
        const wchar_t* pszNickTitle;
        int nNickWidth;
        int nTop;
        int nLessHeight;
    };
    CChannelManagerPageBase(UINT nIDTemplate, const stLayout& layout) : CChannelRolePageDlg(nIDTemplate), m_layout(layout) {}

    // The rows of the record's role entries that keep(role) takes, in map
    // order, the members' nicknames from the model; then 13/175 with the
    // absent ones (also with none), then the sort.
    void BuildList(const SubChannel& record, const CVoiceChannel& model, bool (*pfnKeep)(uint8_t byRole));
    // The menu's greying for me over the row; false: no menu.
    virtual bool MenuLook(const stListMenuTarget& target, stMenuLook& look) = 0;

    CChannelRoleList& RoleList() override { return m_list; }
    void PopMenu() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void AddRow(const CVoiceChannel& model, uint32_t dwUserID, uint8_t byRole, std::vector<uint32_t>& absent);
    void SendManagerPage(const std::vector<uint32_t>& absent);
    void Revoke(uint32_t dwUserID);

    stLayout m_layout;
};

class CChannelManagerInforDlg : public CChannelManagerPageBase {
public:
    enum { IDD = 430 };
    CChannelManagerInforDlg();

    // The main channel's managers: every role entry but the sub-channel
    // managers' (3 and 4). Nothing without the record or the list's window.
    void LoadManagerList(const CMainVoiceChannel* pRecord);

protected:
    bool MenuLook(const stListMenuTarget& target, stMenuLook& look) override;
    void OnRowDoubleClick(uint32_t dwUserID) override;
};
