#pragma once
// The open user information windows, one per user id. The map owns them:
// a window leaves it only through RemoveDlg, which deletes it, and the
// manager's end deletes those still open. The application object makes
// and deletes the instance in its fixed order. UI thread only.
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Search/SeeInformationDlg.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <map>
#include <memory>

class CSeeInfoDlgManager : public Singleton<CSeeInfoDlgManager>, public ISeeInfoWindowManager {
public:
    CSeeInfoDlgManager() = default;
    ~CSeeInfoDlgManager();

    void PopSeeInforDlgByID(uint32_t dwUserID, uint32_t dwMode) override;
    // The window, or null for a null user.
    CSeeInformationDlg* PopSeeInforDlg(const CIMUser* pUser, uint8_t byRelation);
    void PopSeeInforDlg(const CIMUser* pUser, int nRelation) override { PopSeeInforDlg(pUser, static_cast<uint8_t>(nRelation)); }
    void PopFlockMemberInfoDlg(uint32_t dwUserID, uint32_t dwFlockID) override;
    CSeeInformationDlg* FindDlg(uint32_t dwUserID) const;
    void RemoveDlg(uint32_t dwUserID);
    // The window was destroyed from outside: it leaves the map, and deletes
    // itself.
    void WindowGone(CSeeInformationDlg* pDlg);

    void RemarkArrived(const CIMUser* pUser) override;
    void RefreshHead(uint32_t dwUserID) override;
    void SetGuildPage(uint32_t dwUserID, bool bShow) override;
    IChannelUnionPage* GuildPage(uint32_t dwUserID) override;

private:
    // The user's window, made and shown when there is none.
    CSeeInformationDlg* OpenDlg(uint32_t dwUserID, uint8_t byRelation, bool bFlockCard);

    std::map<uint32_t, std::unique_ptr<CSeeInformationDlg>> m_dlgs;
};
