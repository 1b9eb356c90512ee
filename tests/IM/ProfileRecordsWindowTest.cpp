// The profile pages' values as they reach the server once the settings
// are applied: the detail record 3/44 and the settings record 3/12, byte by
// byte, over a real connection to the scripted server.
#include "FakeServer/FakeServer.h"
#include "IM/Setting/ProfilePagesData.h"
#include "IM/Shell/AppParsers.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "WySystem/Net.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Checks that values entered on the profile pages reach the server at exact byte positions. A test
// saves page values into the main character, then SendProfile scripts the local server, sends both
// records over the connection opened in SetUp and hands back what arrived with bytes 2 to 5
// zeroed. The expected records start here as zero-filled buffers holding only the two command
// bytes, and PutText and PutWord lay the fields over them. Every byte not written therefore has to
// arrive as zero, which also covers the unused tail of each text field.
std::string Golden(uint8_t cmd, uint8_t para, size_t nSize)
{
    std::string record(nSize, '\0');
    record[0] = static_cast<char>(cmd);
    record[1] = static_cast<char>(para);
    return record;
}

void PutText(std::string& record, size_t nOffset, const std::string& text)
{
    // Replacing as many bytes as the text has keeps the later offsets in place, provided the text
    // ends inside the record. No terminator is written, because the zeros from Golden already
    // follow it.
    record.replace(nOffset, text.size(), text);
}

void PutWord(std::string& record, size_t nOffset, uint32_t dw)
{
    // Copies the value in memory order, low byte first on Windows: 3 becomes 03 00 00 00.
    record.replace(nOffset, 4, reinterpret_cast<const char*>(&dw), 4);
}

std::string Oem(const std::wstring& text)
{
    return appWideToAnsi(text, CP_OEMCP);
}

class ProfileRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, NetInit());
        // The bus is filled and handed over before StartLibrary, and the server is started before
        // its port is read for the address list.
        FillCommandBus(m_bus);
        m_pClient = Singleton<CClientApplication>::NewInstance();
        m_pClient->SetCommandBus(&m_bus);
        ASSERT_TRUE(m_pClient->StartLibrary());
        ASSERT_TRUE(m_server.Start());
        CClientNetService* pNet = CClientNetService::GetSingleton();
        pNet->SetAddressList({"127.0.0.1"}, {m_server.GetPort()});
        ASSERT_TRUE(pNet->Connect());
    }
    void TearDown() override
    {
        // The client goes before the network is shut down, and m_bus, to which it was given a
        // pointer, is still alive here as a member of the fixture.
        Singleton<CClientApplication>::RemoveInstance();
        NetUnInit();
    }

    // The two records sent after the pages saved, with the network's time
    // stamp cleared.
    std::vector<std::string> SendProfile()
    {
        // The script has the same order as the two sends below, so callers find the detail record
        // in element 0 and the settings record in element 1.
        m_server.Expect(3, 44).Expect(3, 12);
        CMainCharacter* pMe = CMainCharacter::GetSingleton();
        pMe->SendUserDetailInfo();
        pMe->SendUserSettings();
        EXPECT_TRUE(m_server.WaitDone()) << m_server.GetError();
        std::vector<std::string> got = m_server.Received();
        for (std::string& record : got)
            record.replace(2, 4, 4, '\0');
        return got;
    }

    CAppCommandParserManager m_bus;
    CFakeServer m_server;
    CClientApplication* m_pClient = nullptr;
};

TEST_F(ProfileRecords, PageValuesGoIntoTheDetailAndSettingsRecords)
{
    CMainCharacter& me = *CMainCharacter::GetSingleton();
    stSchoolPageValues school;
    school.university = L"清华大学";
    school.highSchool = L"high";
    school.company = L"公司";
    school.game1 = L"游戏一";
    school.game2 = L"g2";
    SaveSchoolPage(school, me);
    stMoreInfoPageValues more;
    more.byVisibility = 2;
    more.contactExtra = L"13900001111";
    more.phone = L"010-1234";
    more.email = L"me@example.com";
    more.languages[0] = 2, more.languages[1] = 0, more.languages[2] = 5;
    more.occupation = L"工程师";
    // The home page has no place in the expected detail record, so the full comparison fails if
    // its text turns up there.
    more.homePage = L"http://home";
    // With a code page of two bytes per character this gives 254 bytes, filling 200 to 453, just
    // short of the next field at 458.
    more.description = std::wstring(127, L'好');
    SaveMoreInfoPage(more, me);
    stPrivacyPageValues privacy;
    privacy.bShowInputState = true;
    privacy.bShowLocation = false;
    privacy.bShowPlayingGame = true;
    privacy.bCameraVisible = false;
    privacy.byAddFriendMode = 3;
    privacy.bGuildBoxChecked = false;
    SavePrivacyPage(privacy, me);

    const std::vector<std::string> got = SendProfile();
    ASSERT_EQ(2u, got.size());

    std::string detail = Golden(3, 44, 614);
    detail[6] = 2;
    PutText(detail, 7, "13900001111");
    PutText(detail, 28, "010-1234");
    PutText(detail, 61, "me@example.com");
    // The three languages share one number: 2 * 65536 + 0 * 256 + 5 = 131077, the first one in the
    // highest place.
    PutWord(detail, 142, 131077);
    PutText(detail, 146, Oem(L"工程师"));
    PutText(detail, 167, Oem(L"清华大学"));
    PutText(detail, 200, Oem(std::wstring(127, L'好')));
    PutText(detail, 458, "high");
    PutText(detail, 491, Oem(L"公司"));
    PutText(detail, 532, Oem(L"游戏一"));
    PutText(detail, 573, "g2");
    // Records travel padded with zeros to whole cipher blocks.
    EXPECT_EQ(detail, got[0].substr(0, 614));
    EXPECT_EQ(std::string(got[0].size() - 614, '\0'), got[0].substr(614));

    std::string settings = Golden(3, 12, 17);
    settings[6] = 1;   // typing shown
    // The test sets no page value for bytes 7 and 8, yet both are expected as 1.
    settings[7] = 1;
    settings[8] = 1;
    settings[9] = 0;   // location
    settings[10] = 1;  // playing game
    settings[11] = 0;  // camera
    PutWord(settings, 12, 3);
    settings[16] = 1;  // guild data open: the box was left unchecked
    EXPECT_EQ(settings, got[1].substr(0, 17));
    EXPECT_EQ(std::string(got[1].size() - 17, '\0'), got[1].substr(17));
}

TEST_F(ProfileRecords, AStoredModeOutsideTheRadiosIsSentAsAnyone)
{
    CMainCharacter& me = *CMainCharacter::GetSingleton();
    // Element 0 is the add-friend mode, sent at offset 12, and element 6 is the guild value, sent
    // at byte 16. Loading and saving the page without a change has to bring both back into range:
    // 9 becomes 1 and 5 becomes 0.
    me.m_privacy[0] = 9;
    me.m_privacy[6] = 5;
    SavePrivacyPage(LoadPrivacyPage(me), me);
    const std::vector<std::string> got = SendProfile();
    ASSERT_EQ(2u, got.size());
    uint32_t dwMode = 0;
    memcpy(&dwMode, got[1].data() + 12, 4);
    EXPECT_EQ(1u, dwMode);
    EXPECT_EQ(0, got[1][16]) << "a guild value other than 1 shows the box checked and is saved as 0";
}
} // namespace
