#pragma once
// The user card's view of the data model: the own record, the contact
// lists and the flocks' members. The card uses it unless a test put
// another source in place.
#include "IM/Main/UserInforTipsDlg.h"

class CRelationTipsSource : public IUserTipsSource {
public:
    uint32_t GetOwnID() override;
    stTipsPerson GetOwnPerson() override;
    bool FindContact(uint32_t dwUserID, stTipsPerson& person, bool& bFriend) override;
    int FindFlockMember(uint32_t dwFlockID, uint32_t dwUserID, stTipsPerson& person) override;
};
