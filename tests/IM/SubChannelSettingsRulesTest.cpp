// The rules of a sub-channel's base page and of the sub-channel creation
// without a window: the member-limit check by level, the text-interval and
// microphone-time checks in their order, the 13/56 record the page builds,
// and the 23/16 request with the record the member tree keeps of it.
#include "IM/VoiceChannel/Admin/CreateSubChannelRecord.h"
#include "IM/VoiceChannel/Settings/SubChannelSettingsIds.h"
#include "IM/VoiceChannel/Settings/SubChannelSettingsRules.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using SubChannelSettings::stBasePage;

// These tests call the rule functions directly, without a window or a server. This page passes the
// checks with its boxes unticked, and each test spoils only the entries it is about. CheckBasePage
// returns the first refusal, with its control and text, and BuildBaseSetCmd turns a page into the
// record without checking it again. For a new sub-channel BuildCmd checks and builds in one call,
// and SentRecord reads the kept record back from the bytes it made.
stBasePage PlainPage()
{
    stBasePage page;
    page.name = L"一号房";
    page.memberLimit = L"100";
    page.micTime = L"300";
    return page;
}

TEST(SubChannelSettingsRules, TheMemberLimitIsCheckedOnlyOnTheSubChannelLevels)
{
    // The edges of 1-50000 from both sides. 00000 is not empty but still counts as zero.
    const struct {
        const wchar_t* pszLimit;
        bool bPasses;
    } kLimits[] = {{L"50001", false}, {L"0", false}, {L"00000", false}, {L"", false}, {L"1", true}, {L"50000", true}};
    for (const auto& c : kLimits) {
        stBasePage page = PlainPage();
        page.memberLimit = c.pszLimit;
        const ChannelSettings::stRefusal second = SubChannelSettings::CheckBasePage(page, 2);
        const ChannelSettings::stRefusal third = SubChannelSettings::CheckBasePage(page, 3);
        EXPECT_EQ(!c.bPasses, static_cast<bool>(second)) << "level 2, " << appWideToAnsi(c.pszLimit);
        EXPECT_EQ(!c.bPasses, static_cast<bool>(third)) << "level 3, " << appWideToAnsi(c.pszLimit);
        if (!c.bPasses) {
            EXPECT_EQ(unsigned(IDC_SUBBASE_MEMBER_LIMIT), second.nControl);
            EXPECT_EQ(L"二级频道人数限制应在1-50000之间，输入不合法！", second.text);
            EXPECT_EQ(L"三级频道人数限制应在1-50000之间，输入不合法！", third.text);
        }
        // The same bad limits pass at these levels, since only 2 and 3 have the check.
        for (uint8_t byLevel : {0, 1, 4, 255})
            EXPECT_FALSE(SubChannelSettings::CheckBasePage(page, byLevel)) << "level " << int(byLevel) << " is not checked";
    }
}

TEST(SubChannelSettingsRules, TheChecksComeInTheirOrder)
{
    // All four entries start out wrong. Each round repairs the one just reported, so the next
    // refusal shows which check comes after it. The interval box has to be ticked, or its text
    // would be passed over.
    stBasePage page = PlainPage();
    page.name.clear();
    page.bInterval = true;
    page.interval = L"0";
    page.memberLimit = L"0";
    page.micTime = L"0";
    const struct {
        const char* pszStep;
        unsigned nControl;
        const wchar_t* pszText;
    } kSteps[] = {
        {"name", IDC_SUBBASE_NAME, L"频道名称不能为空！"},
        {"interval", IDC_SUBBASE_INTERVAL, L"文字聊天速度应在1-65535之间，输入不合法！"},
        {"member limit", IDC_SUBBASE_MEMBER_LIMIT, L"二级频道人数限制应在1-50000之间，输入不合法！"},
        {"microphone time", IDC_SUBBASE_MIC_TIME, L"麦序时间限制应在1-3600秒之间，输入不合法！"},
    };
    for (const auto& step : kSteps) {
        const ChannelSettings::stRefusal refusal = SubChannelSettings::CheckBasePage(page, 2);
        EXPECT_EQ(step.nControl, refusal.nControl) << step.pszStep;
        EXPECT_EQ(step.pszText, refusal.text) << step.pszStep;
        if (step.nControl == IDC_SUBBASE_NAME)
            page.name = L"一号房";
        else if (step.nControl == IDC_SUBBASE_INTERVAL)
            page.interval = L"10";
        else if (step.nControl == IDC_SUBBASE_MEMBER_LIMIT)
            page.memberLimit = L"10";
    }
    // The other entries are valid by now, so a refusal can only come from the microphone time.
    for (const wchar_t* pszMic : {L"", L"3601", L"-1"}) {
        page.micTime = pszMic;
        EXPECT_EQ(unsigned(IDC_SUBBASE_MIC_TIME), SubChannelSettings::CheckBasePage(page, 2).nControl) << appWideToAnsi(pszMic);
    }
    page.micTime = L"3600";
    EXPECT_FALSE(SubChannelSettings::CheckBasePage(page, 2));
}

TEST(SubChannelSettingsRules, TheRecordCarriesTheLimitBeforeTheID)
{
    stBasePage page = PlainPage();
    // The limit is over 50000, but building does not check it; 70000 leaves 70000 - 65536 = 4464
    // in the field.
    page.memberLimit = L"70000";
    page.bPassword = true;
    // The text the password box shows in place of a stored password. It is recognised as such, and
    // its asterisks do not get into the record.
    page.password = L"*****************";
    page.bNoVisitorText = true;
    page.bNoTickets = true;
    page.interval = L"12";
    const SubChannelBaseSetCmd cmd = SubChannelSettings::BuildBaseSetCmd(page, 88001, 7);
    std::string bytes(reinterpret_cast<const char*>(&cmd), sizeof(cmd));
    EXPECT_EQ(0x0D, bytes[0]);
    EXPECT_EQ(0x38, bytes[1]);
    // The interval starts at 1, so the 0 expected below must have come from the record.
    uint16_t wLimit = 0, wSub = 0, wInterval = 1;
    memcpy(&wLimit, &bytes[14], 2);
    memcpy(&wSub, &bytes[16], 2);
    memcpy(&wInterval, &bytes[18], 2);
    EXPECT_EQ(70000 & 0xFFFF, wLimit) << "cut to 16 bits";
    EXPECT_EQ(7, wSub);
    EXPECT_EQ(0, wInterval) << "the interval box is not checked";
    EXPECT_EQ(1, bytes[20]);
    EXPECT_EQ(0, bytes[21]) << "the placeholder keeps the password";
    EXPECT_EQ(std::string(33, '\0'), bytes.substr(22, 33));
    // Only the visitors' box is ticked, which gives 2; the window test has 1 for the case where
    // visitors may chat but not everyone.
    EXPECT_EQ(2, bytes[96]) << "visitors may not chat, everyone else may";
    EXPECT_EQ(1, bytes[101]);
}

class CreateSubChannelRecord : public ::testing::Test {
protected:
    // A hall of level 1 with ID 0. It is made anew for each test, so a test may change its level
    // and ID freely.
    CreateSubChannelRecord() : m_parent("hall", 1, 88001, 0, 0, 0, 0) {}
    static CreateSubChannel::stInput Input(const std::wstring& comment)
    {
        CreateSubChannel::stInput input;
        input.name = L"新房间";
        input.comment = comment;
        return input;
    }
    SubChannel m_parent;
};

TEST_F(CreateSubChannelRecord, TheAnnouncementIsRefusedOverTheWireLimitNotCut)
{
    // "频" is three bytes of UTF-8: 351 of them and a byte make 1054.
    const std::wstring fits = std::wstring(351, L'频') + L"x";
    std::vector<uint8_t> record;
    ASSERT_EQ(CreateSubChannel::CREATE_OK, CreateSubChannel::BuildCmd(Input(fits), m_parent, 88001, record));
    // 223 bytes come before the text; the other 1055 are its 1054 bytes and the closing zero.
    ASSERT_EQ(223u + 1055u, record.size());
    uint16_t n = 0;
    memcpy(&n, &record[221], 2);
    EXPECT_EQ(1055, n);
    EXPECT_EQ(0, record.back());
    // One more byte makes 1055. The buffer still holds the good record from above, and a refusal
    // has to empty it so that it cannot be sent by mistake.
    EXPECT_EQ(CreateSubChannel::CREATE_TOO_LONG, CreateSubChannel::BuildCmd(Input(fits + L"y"), m_parent, 88001, record));
    EXPECT_TRUE(record.empty());
    // 1055 letters are refused just like the 353 characters above, so the limit is on bytes and
    // not on characters.
    EXPECT_EQ(CreateSubChannel::CREATE_TOO_LONG, CreateSubChannel::BuildCmd(Input(std::wstring(1055, L'a')), m_parent, 88001, record));
}

TEST_F(CreateSubChannelRecord, FiveFacesPassSixAreRefused)
{
    std::vector<uint8_t> record;
    CreateSubChannel::stInput input = Input(L"hi");
    // The caller gives the number of faces; the text "hi" contains none, so the check goes by this
    // field alone.
    input.nSysFaces = 5;
    EXPECT_EQ(CreateSubChannel::CREATE_OK, CreateSubChannel::BuildCmd(input, m_parent, 88001, record));
    input.nSysFaces = 6;
    EXPECT_EQ(CreateSubChannel::CREATE_TOO_MANY_FACES, CreateSubChannel::BuildCmd(input, m_parent, 88001, record));
}

TEST_F(CreateSubChannelRecord, TheKeptRecordHasTheLocalMemberLimitOfItsLevel)
{
    // A child is one level below its parent: level 2 gets 1000, level 3 gets 500, and level 4 has
    // no local limit and keeps 0.
    const struct {
        uint8_t byParentLevel;
        uint16_t wLimit;
    } kLevels[] = {{1, 1000}, {2, 500}, {3, 0}};
    for (const auto& c : kLevels) {
        m_parent.byLevel = c.byParentLevel;
        // An ID other than the hall's 0, so the parent ID in the kept record is seen to come from
        // the parent.
        m_parent.wID = 9;
        std::vector<uint8_t> record;
        CreateSubChannel::stInput input = Input(L"公告");
        input.password = L"pw";
        ASSERT_EQ(CreateSubChannel::CREATE_OK, CreateSubChannel::BuildCmd(input, m_parent, 88001, record));
        const SubChannel kept = CreateSubChannel::SentRecord(record);
        EXPECT_EQ(c.wLimit, kept.wMemberLimit) << int(c.byParentLevel);
        EXPECT_EQ(c.byParentLevel + 1, kept.byLevel);
        EXPECT_EQ(9, kept.wParentID);
        EXPECT_EQ(1, kept.byPassword);
        // The input does not name a text permission; the kept record has 3 on its own.
        EXPECT_EQ(3, kept.byTextPermission);
        EXPECT_EQ(88001u, kept.qwChannelID);
        // The name is kept in the OEM code page but the announcement in UTF-8, so the two need
        // different conversions.
        EXPECT_EQ(appWideToAnsi(L"新房间", CP_OEMCP), kept.szName);
        EXPECT_EQ(appWideToAnsi(L"公告", CP_UTF8), kept.szAnnouncement);
    }
    // No valid child level follows from these: 0 + 1 is the hall's own level, and 255 + 1 does not
    // fit into a byte.
    for (uint8_t byBad : {0, 255}) {
        m_parent.byLevel = byBad;
        std::vector<uint8_t> record;
        EXPECT_EQ(CreateSubChannel::CREATE_BAD_LEVEL, CreateSubChannel::BuildCmd(Input(L"x"), m_parent, 88001, record));
        EXPECT_TRUE(record.empty());
    }
}
} // namespace
