/*
 * Checks the COM side of the game interface: a real child process finds this one through the
 * instance table, creates the application object, advises sinks and receives events. A second test
 * asks the class object directly about aggregation, refused interfaces and locks. Both end by
 * making sure that no object is left and that the client was not told to quit.
 */
#include "GameServerRig.h"

#include "IM/IMService/AppCommandParser_Game.h"
#include "IM/IMService/GameServiceLinks.h"
#include "IM/IMService/Unknown.h"
#include "IMApplicationPS.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// COM is initialised before a rig is made, as the rig needs it on this thread. The bus holds the
// real game parser, so raised events go on to the sinks.
class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        m_bus.SetParser(APPCMD_GAME, new CAppCommandParser_Game);
        SetGameCommandBus(&m_bus);
    }
    void TearDown() override
    {
        SetGameCommandBus(nullptr);
        CoUninitialize();
    }

    CAppCommandParserManager m_bus;
};

TEST_F(GameServerTest, GameFindsTheClientThroughTheTableAndDrivesItsObject)
{
    CGameServerRig rig;
    ASSERT_TRUE(rig.IsServing());
    EXPECT_EQ(S_OK, rig.SecurityResult()) << "COM security for the current user alone";
    CGameProcess game;
    // The reads below skip lines that don't match, so they have to follow the order in which the
    // game reports.
    ASSERT_TRUE(game.Start(rig.TableName(), L"script", 4));

    EXPECT_EQ("created 0x00000000", game.ReadUntil("created"));
    EXPECT_EQ("dispatch 0x80004002", game.ReadUntil("dispatch")) << "IDispatch: E_NOINTERFACE";
    EXPECT_EQ("reserved53 0x00000001", game.ReadUntil("reserved53")) << "S_FALSE";
    EXPECT_EQ("reserved5 0x00000000", game.ReadUntil("reserved5"));
    EXPECT_EQ("canjoin 0x00000000 1", game.ReadUntil("canjoin"));
    EXPECT_EQ("cookies 1 2 3 0x00000000 0x00000000", game.ReadUntil("cookies"))
        << "cookies 1 and 2, 1 unadvised, the next is 3; cookies 0 and 99 change nothing";
    ASSERT_EQ("advised", game.ReadUntil("advised"));

    // An odd-length record and an even one reach the two sinks still
    // advised, in cookie order. Wine's BSTR marshalling sends whole
    // characters: the 5-byte record arrives with one zero byte after it.
    const uint8_t state[7] = {13, 36, 0, 0, 0, 0, 3};
    // The sinks don't get the six-byte header. They get a four-byte number and the rest of the
    // record: 12 00 00 00 and then 03, which makes the five bytes mentioned above.
    RaiseGameEvent(GAMEEVT_GAME_CHANNEL_STATE, state, sizeof(state), 0);
    uint8_t left[14] = {13, 78};
    const uint64_t qwChannel = 0x1122334455667788ull;
    memcpy(left + 6, &qwChannel, 8);
    RaiseGameEvent(GAMEEVT_CHANNEL_INFO_CHANGED, left, sizeof(left), 0);

    std::vector<std::string> callbacks;
    std::string line;
    // Two events for two sinks make four callbacks. The loop also ends when the game stops or
    // stays silent, and the comparison then shows what is missing.
    while (callbacks.size() < 4 && game.ReadLine(line)) {
        if (line.compare(0, 9, "callback ") == 0)
            callbacks.push_back(line.substr(9));
    }
    const std::vector<std::string> expected = {
        "B 120000000300",
        "C 120000000300",
        "B 2d0000008877665544332211",
        "C 2d0000008877665544332211",
    };
    EXPECT_EQ(expected, callbacks);
    EXPECT_EQ("sinks 1 1 1", game.ReadUntil("sinks")) << "every sink released once unadvised";
    EXPECT_EQ("recreated 0x00000000", game.ReadUntil("recreated")) << "releasing every reference keeps the client serving";
    DWORD dwExit = 99;
    ASSERT_TRUE(game.WaitForExit(&dwExit));
    EXPECT_EQ(0u, dwExit);

    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit posted to the client";
    EXPECT_EQ(0, GetComponentCount());
}


// Works on the class object without a child process, so the object count can be checked after each
// step.
TEST_F(GameServerTest, ClassObjectMakesObjectsForTheirCallerAloneAndKeepsTheClientsLock)
{
    CGameServerRig rig;
    ASSERT_TRUE(rig.IsServing());
    IClassFactory* pFactory = nullptr;
    ASSERT_EQ(S_OK, CoGetClassObject(rig.ClassID(), CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                                     reinterpret_cast<void**>(&pFactory)));
    IUnknown* pObject = nullptr;
    // Any non-null outer object is refused; the factory itself serves as one here.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, pFactory->CreateInstance(pFactory, IID_IIMApplication, reinterpret_cast<void**>(&pObject)));
    EXPECT_EQ(E_NOINTERFACE, pFactory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&pObject)));
    EXPECT_EQ(nullptr, pObject);
    EXPECT_EQ(0, GetComponentCount()) << "a refused interface leaves no object behind";
    ASSERT_EQ(S_OK, pFactory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&pObject)));
    EXPECT_EQ(1, GetComponentCount());
    IIMApplication* pApp = nullptr;
    EXPECT_EQ(S_OK, pObject->QueryInterface(IID_IIMApplication, reinterpret_cast<void**>(&pApp)));
    ASSERT_NE(nullptr, pApp);
    pApp->Release();
    pObject->Release();
    EXPECT_EQ(0, GetComponentCount());

    // Unlocks no caller took leave the client's own lock in place.
    EXPECT_EQ(S_OK, pFactory->LockServer(FALSE));
    EXPECT_EQ(S_OK, pFactory->LockServer(FALSE));
    // A matched lock and unlock must not bring the lock count to zero either, since the client's
    // own lock still counts.
    EXPECT_EQ(S_OK, pFactory->LockServer(TRUE));
    EXPECT_EQ(S_OK, pFactory->LockServer(FALSE));
    pFactory->Release();
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit posted to the client";
}

} // namespace
