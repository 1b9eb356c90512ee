// The one rule for a person's shown name: nickname, remark or group card,
// by the name mode and by whether a flock member is a friend.
#include "IM/Helpers/NameStringHelper.h"

#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/UserParameter.h"
#include "Support/LogCapture.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// The one flock of the model; kFlock + 1 serves as the unknown flock in the last test.
const uint32_t kFlock = 700;

// The tests write names as wide text while the model stores them as bytes in the OEM code page, so
// names pass through here on their way in. Results come back wide and are compared directly.
std::string Oem(const wchar_t* pszText)
{
    return appWideToAnsi(pszText, CP_OEMCP);
}

class NameStringHelper : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pParam = Singleton<CUserParameter>::NewInstance();
        FreshModel();
    }
    // An empty model with the flock and the custom friend group 10.
    void FreshModel()
    {
        Singleton<CRelationManager>::RemoveInstance();
        m_pRelation = Singleton<CRelationManager>::NewInstance();
        m_pRelation->AddFlock(kFlock, "flock");
        m_pRelation->AddFriendGroup(10, "custom");
    }
    void TearDown() override
    {
        Singleton<CUserParameter>::RemoveInstance();
        Singleton<CRelationManager>::RemoveInstance();
    }

    // A user in the friend group (1 friends, 2 strangers, 3 black list)
    // with his names and, when pszCard is given, a flock member card.
    CIMUser* AddUser(uint16_t wGroup, uint32_t dwID, const wchar_t* pszNick, const wchar_t* pszRemark,
                     const wchar_t* pszCard = nullptr, bool bCardShown = false)
    {
        CIMUser* pUser = m_pRelation->AddUserToFriendGroup(wGroup, dwID);
        strcpy(pUser->m_nickName, Oem(pszNick).c_str());
        strcpy(pUser->m_remarkName, Oem(pszRemark).c_str());
        // Without a card the user is not added to the flock at all, which is how the last test
        // gets a user who is no member.
        if (pszCard)
            m_pRelation->AddUserToFlock(kFlock, dwID, 0, Oem(pszCard).c_str(), bCardShown);
        return pUser;
    }

    // FreshModel replaces this pointer together with the instance, so a user or flock taken from
    // it must not be used across that call.
    CRelationManager* m_pRelation = nullptr;
    CUserParameter* m_pParam = nullptr;
};
} // namespace

TEST_F(NameStringHelper, TheNameModeChoosesBetweenNicknameRemarkAndID)
{
    struct Case {
        int nShowNickName;
        const wchar_t* pszNick;
        const wchar_t* pszRemark;
        const wchar_t* pszShown;
    };
    // Mode 0 takes the remark, then the nickname, then the ID, so a user without names shows
    // "4001". Mode 1 takes the nickname alone and stays empty without one, even if a remark
    // exists. Mode 2 prefers the remark here.
    const Case kCases[] = {
        {0, L"小明", L"老同学", L"老同学"}, {0, L"小明", L"", L"小明"},     {0, L"", L"", L"4001"},
        {0, L"", L"老同学", L"老同学"},     {1, L"小明", L"老同学", L"小明"}, {1, L"", L"老同学", L""},
        {1, L"", L"", L""},                {2, L"小明", L"老同学", L"老同学"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nShowNickName << " nick " << Oem(c.pszNick) << " remark " << Oem(c.pszRemark));
        FreshModel();
        m_pParam->m_nShowNickName = c.nShowNickName;
        AddUser(1, 4001, c.pszNick, c.pszRemark);
        EXPECT_EQ(c.pszShown, CNameStringHelper::GetUIShowName(4001));
    }
    // The fall back to the ID needs a user in the model; for an unknown one the name is empty and
    // not "4999".
    EXPECT_EQ(L"", CNameStringHelper::GetUIShowName(4999)) << "a user the model does not hold";
}

TEST_F(NameStringHelper, AFlockMemberIsShownByHisCardUnlessAFriendWithoutTheCardFlag)
{
    struct Case {
        const char* pszWho;
        uint16_t wGroup;
        bool bCardShown;
        int nShowNickName;
        const wchar_t* pszShown;
    };
    // Friends, in group 1 or in the custom group 10, follow the name mode unless the card flag is
    // set. Strangers and black-listed members show the card although their flag is off.
    const Case kCases[] = {
        {"friend", 1, false, 0, L"老同学"},    {"friend by nickname", 1, false, 1, L"小明"},
        {"friend with card", 1, true, 0, L"群名片"}, {"friend of a custom group", 10, false, 0, L"老同学"},
        {"stranger", 2, false, 0, L"群名片"},    {"black-listed", 3, false, 1, L"群名片"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszWho);
        FreshModel();
        m_pParam->m_nShowNickName = c.nShowNickName;
        // Nickname, remark and card are all different, so the result tells which of them was
        // chosen.
        AddUser(c.wGroup, 5001, L"小明", L"老同学", L"群名片", c.bCardShown);
        EXPECT_EQ(c.pszShown, CNameStringHelper::GetFlockShowName(kFlock, 5001));
        // The same name must come out when the caller already holds the member record instead of
        // the two IDs.
        const stFlockUser* pMember = m_pRelation->GetFlock(kFlock)->GetMember(5001);
        ASSERT_NE(nullptr, pMember);
        EXPECT_EQ(c.pszShown, CNameStringHelper::GetFlockMemberShowName(*pMember));
    }
}

TEST_F(NameStringHelper, ANonMemberIsEmptySilentlyAnUnknownFlockIsReported)
{
    AddUser(1, 6001, L"小明", L"");
    // The count may include reports from earlier, so only the difference is checked: none for the
    // missing member, exactly one for the missing flock.
    const size_t nBefore = AssertionReports("pFlock");
    EXPECT_EQ(L"", CNameStringHelper::GetFlockShowName(kFlock, 6001));
    EXPECT_EQ(nBefore, AssertionReports("pFlock")) << "no member: no report";
    EXPECT_EQ(L"", CNameStringHelper::GetFlockShowName(kFlock + 1, 6001));
    EXPECT_EQ(nBefore + 1, AssertionReports("pFlock"));
}
