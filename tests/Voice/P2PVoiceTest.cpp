// One-to-one talks between two voice managers in one process, each with
// its own connection service over its own Tunnelo stand-in engine on
// 127.0.0.1; the signalling goes from one to the other as the server would
// carry it.
#include "FakeSoundSystem.h"
#include "IMLib/P2P/TunneloProxy.h"
#include "IMLib/P2PTestClient.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Platform/Outside/iceclientlib/ICEClient.h"
#include "ScriptedVoiceEngine.h"
#include "Support/LogCapture.h"
#include "Support/MessagePump.h"
#include "ToneFrames.h"
#include "Voice/P2PVoiceProxy.h"
#include "Voice/VoiceDeviceMgr.h"
#include "Voice/VoiceManager.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Both managers live in one process, so these two numbers are what tells the sides apart: each
// host is built with its own, and a manager looks up its talk under the number of the other.
const uint32_t kCaller = 1001;
const uint32_t kAnswerer = 2002;

// The far end of a connection as a plain notify: the length of each block.
class CLengthNotify : public TunneloProxy::TunneloProxyNotify {
public:
    // The notify owns the handle given to OnConnected. Without a connection the pointer is still
    // null, and deleting null does nothing.
    ~CLengthNotify() { delete m_pHandle; }
    void OnConnected(TunneloProxy::CConnectionHandle* pHandle) override { m_pHandle = pHandle; }
    // The lengths are written here and read by Saw under one mutex, so a block may arrive on
    // another thread while the test is polling.
    void OnReceive(const char*, int nLen) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lengths.push_back(nLen);
    }
    void OnClosed() override {}
    // Looks through all lengths received so far, not just the newest, so a test must give each
    // packet it wants to recognise a length of its own, as 19999, 7 and 20000 are.
    bool Saw(int nLen)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (int n : m_lengths) {
            if (n == nLen)
                return true;
        }
        return false;
    }

    TunneloProxy::CConnectionHandle* m_pHandle = nullptr;

private:
    std::mutex m_mutex;
    std::vector<int> m_lengths;
};

class P2PVoiceTest : public ::testing::Test {
protected:
    // Hosts and proxies are tied to each other in both directions before the managers get pointers
    // to them. The two managers share the sound devices and the engine factory, but each has its
    // own proxy and its own host.
    void SetUp() override
    {
        m_callerHost.Link(m_answererHost);
        m_callerHost.m_pProxy = &m_callerP2P;
        m_answererHost.m_pProxy = &m_answererP2P;
        m_callerP2P.SetHost(&m_callerHost);
        m_answererP2P.SetHost(&m_answererHost);
        m_pCaller.reset(new CVoiceManager(m_devices, m_engines, &m_callerP2P));
        m_pAnswerer.reset(new CVoiceManager(m_devices, m_engines, &m_answererP2P));
        m_pCaller->m_pNetIO = &m_callerHost;
        m_pAnswerer->m_pNetIO = &m_answererHost;
    }
    // The managers were given raw pointers to the proxies and hosts, so they go first, while those
    // still exist.
    void TearDown() override
    {
        m_pCaller.reset();
        m_pAnswerer.reset();
    }

    // The caller's request to the answerer; the connection id it carries.
    uint32_t Request()
    {
        // The id is read back from what the host has sent. The first record with the exact size
        // and the header bytes 13 and 1 counts, so a second call in one test would return the
        // first id again. It is copied out with memcpy because a string's bytes need not be
        // aligned for the struct. Zero means that no request went out, which the tests assert
        // against.
        m_pCaller->RequestP2PTalk(kAnswerer);
        for (const std::string& rec : m_callerHost.m_sent) {
            if (rec.size() == sizeof(stP2PTalkRequestCmd) && rec[0] == 13 && rec[1] == 1) {
                stP2PTalkRequestCmd cmd;
                memcpy(&cmd, rec.data(), sizeof(cmd));
                return cmd.dwConnectionID;
            }
        }
        return 0;
    }
    // The voice stays owned by its session: the pointer is good until RemoveP2PVoiceSession, and
    // null when there is no talk with that peer.
    ICEClient* Voice(CVoiceManager& manager, uint32_t dwPeer)
    {
        const stP2PVoiceSession* pSession = manager.FindP2PVoiceSession(dwPeer);
        return pSession ? pSession->pVoice.get() : nullptr;
    }

    // The device manager takes the sound system in its initializer, so the system has to be
    // declared before it.
    CFakeSoundSystem m_system;
    CVoiceDeviceMgr m_devices{m_system};
    CScriptedEngineFactory m_engines;
    CTestClient m_callerHost{kCaller};
    CTestClient m_answererHost{kAnswerer};
    TunneloProxy m_callerP2P;
    TunneloProxy m_answererP2P;
    std::unique_ptr<CVoiceManager> m_pCaller;
    std::unique_ptr<CVoiceManager> m_pAnswerer;
};

} // namespace

// The test plays the server: it hands the caller's id to the answerer, lets him accept, and then
// gives the answer to the caller itself. After that both sides have a session under the other's
// number.
TEST_F(P2PVoiceTest, AcceptedTalkCarriesAToneFromOneSideToTheOther)
{
    const uint32_t dwID = Request();
    ASSERT_NE(0u, dwID);
    m_pAnswerer->NoteP2PTalkRequest(kCaller, dwID);
    m_pAnswerer->AckP2PTalkRequest(protocol::P2P_TALK_ACCEPTED, kCaller);
    ASSERT_TRUE(m_pCaller->OnP2PTalkAnswer(kAnswerer, protocol::P2P_TALK_ACCEPTED));
    EXPECT_FALSE(m_pCaller->HasPendingP2PRequest(kAnswerer));
    ICEClient* pSpeaker = Voice(*m_pCaller, kAnswerer);
    ICEClient* pListener = Voice(*m_pAnswerer, kCaller);
    ASSERT_TRUE(pSpeaker && pListener);

    CToneSource source(0);
    CToneTap tap(0);
    // The tap is set before the source, so the listener is already being watched when the first
    // tone frame leaves the speaker.
    ICEClientStandIn_SetTap(pListener, &CToneTap::OnFrame, &tap);
    ICEClientStandIn_SetSource(pSpeaker, &CToneSource::Fill, &source);
    ASSERT_TRUE(PumpUntil([&] { return tap.Frames() >= 20; }));
    EXPECT_EQ(0u, tap.Foreign());
    EXPECT_TRUE(tap.InOrder());
    EXPECT_TRUE(m_pCaller->MuteP2PMic(kAnswerer, true));
    EXPECT_TRUE(m_pAnswerer->MuteP2PSpeaker(kCaller, true));

    // Both ends go while the voice still flows.
    EXPECT_TRUE(m_pAnswerer->RemoveP2PVoiceSession(kCaller));
    EXPECT_TRUE(m_pCaller->RemoveP2PVoiceSession(kAnswerer));
    // The second removal finds no session and says so instead of failing.
    EXPECT_FALSE(m_pCaller->RemoveP2PVoiceSession(kAnswerer));
}

// The limit is tried from both sides: 19999 bytes pass, 20000 do not. The far end is a plain
// notify instead of a voice, so the length of each block that arrives can be seen.
TEST_F(P2PVoiceTest, PacketsOf20000BytesAndMoreAreLoggedAndDropped)
{
    CLengthNotify farEnd;
    const uint32_t dwID = Request();
    ASSERT_NE(0u, dwID);
    // The notify waits under the request's id in place of the answerer's manager, and does so
    // before the caller hears of the acceptance and opens his side.
    m_answererP2P.WaitingForP2PConnection(dwID, &farEnd);
    ASSERT_TRUE(m_pCaller->OnP2PTalkAnswer(kAnswerer, protocol::P2P_TALK_ACCEPTED));
    const stP2PVoiceSession* pSession = m_pCaller->FindP2PVoiceSession(kAnswerer);
    ASSERT_TRUE(pSession);
    // The packet callback gets its session as an untyped, writable pointer, hence the cast from
    // the const one held here.
    void* pContext = const_cast<stP2PVoiceSession*>(pSession);

    // Packets before the connection is open are dropped: send until one is through.
    const std::string big(20000, 'v');
    ASSERT_TRUE(PumpUntil([&] {
        CVoiceManager::OnP2PVoicePacket(big.data(), 19999, pContext);
        return farEnd.Saw(19999);
    }));
    const std::string logged = LoggedBy([&] { CVoiceManager::OnP2PVoicePacket(big.data(), 20000, pContext); });
    EXPECT_NE(std::string::npos, logged.find(appWideToAnsi(L"ICE回调越界：20000"))) << logged;
    // The short packet comes after the refused one. Its arrival shows that the link outlived the
    // refusal and gives a wrongly sent 20000 time to show up before its absence is checked.
    CVoiceManager::OnP2PVoicePacket(big.data(), 7, pContext);
    ASSERT_TRUE(PumpUntil([&] { return farEnd.Saw(7); }));
    EXPECT_FALSE(farEnd.Saw(20000));
    EXPECT_TRUE(m_pCaller->RemoveP2PVoiceSession(kAnswerer));
    // The proxy was given the address of a local object, so the connection is released before that
    // object leaves scope.
    m_answererP2P.ReleaseP2PConnection(dwID);
}

// One request to 2002 is pending throughout. Answers, removals and mutes naming 3003 must fail
// without touching it, and just the answer from 2002 settles it.
TEST_F(P2PVoiceTest, AnswersActOnlyOnTheRequestOfTheirOwnPeer)
{
    const uint32_t dwID = Request();
    ASSERT_NE(0u, dwID);
    EXPECT_FALSE(m_pCaller->OnP2PTalkAnswer(3003, protocol::P2P_TALK_ACCEPTED)) << "nobody asked 3003";
    EXPECT_EQ(nullptr, m_pCaller->FindP2PVoiceSession(3003));
    EXPECT_TRUE(m_pCaller->HasPendingP2PRequest(kAnswerer));
    EXPECT_FALSE(m_pCaller->RemoveP2PVoiceSession(3003));
    EXPECT_FALSE(m_pCaller->MuteP2PMic(3003, true));

    // Accepting 3003, who asked nothing, makes no talk, but answers him.
    m_pAnswerer->NoteP2PTalkRequest(kCaller, dwID);
    m_pAnswerer->AckP2PTalkRequest(protocol::P2P_TALK_ACCEPTED, 3003);
    EXPECT_EQ(nullptr, m_pAnswerer->FindP2PVoiceSession(3003));
    // There is no session to look at, so the record sent last is checked by its size: an answer
    // went out although no talk was made.
    ASSERT_FALSE(m_answererHost.m_sent.empty());
    EXPECT_EQ(sizeof(stP2PTalkAnswerCmd), m_answererHost.m_sent.back().size());

    // A refusal releases the caller's pending proxy and makes no talk.
    EXPECT_TRUE(m_pCaller->OnP2PTalkAnswer(kAnswerer, protocol::P2P_TALK_DECLINED));
    EXPECT_FALSE(m_pCaller->HasPendingP2PRequest(kAnswerer));
    EXPECT_EQ(nullptr, m_pCaller->FindP2PVoiceSession(kAnswerer));
}
