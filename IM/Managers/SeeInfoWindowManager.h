#pragma once
// The user information windows as the other areas reach them. The search
// and information area implements it. UI thread only.
#include "IM/Managers/AreaManager.h"

#include <cstdint>

class CIMUser;
class IChannelUnionPage;

class ISeeInfoWindowManager {
public:
    // Opens (or brings forward) the user's information: mode 1 checks the
    // friendship, 2 hides the add button, 0 only asks for the data.
    virtual void PopSeeInforDlgByID(uint32_t dwUserID, uint32_t dwMode) = 0;
    // The user's data arrived: nRelation 1 a friend, 0 a stranger, 2
    // without the add button.
    virtual void PopSeeInforDlg(const CIMUser* pUser, int nRelation) = 0;
    // The user's information from a group's member list, with his card.
    virtual void PopFlockMemberInfoDlg(uint32_t dwUserID, uint32_t dwFlockID) = 0;
    // His remark arrived: an open, visible window shows it.
    virtual void RemarkArrived(const CIMUser* pUser) = 0;
    // His head arrived: an open, visible window draws it again.
    virtual void RefreshHead(uint32_t dwUserID) = 0;
    // His guild data arrived: the guild tab is added or removed.
    virtual void SetGuildPage(uint32_t dwUserID, bool bShow) = 0;
    // The guild page of his window while it has its window; null otherwise.
    virtual IChannelUnionPage* GuildPage(uint32_t dwUserID) = 0;

protected:
    ~ISeeInfoWindowManager() = default;
};

// Implemented in IM/Search/SeeInfoDlgManager.cpp, handed in by the shell
// while it keeps the information windows; null before they are made and
// after they are gone.
inline ISeeInfoWindowManager* GetSeeInfoWindowManager()
{
    return CAreaManager<ISeeInfoWindowManager>::Registered();
}
