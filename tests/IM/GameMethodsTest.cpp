/*
 * Calls the application object that games use, in this process, and compares the exact bytes each
 * method hands to the network, the events it raises for games and the state it leaves in the voice
 * engine. The fixture puts a recording network, a recording command bus and a ready-made channel
 * in place of the real ones. Sent() runs one call and returns its records as hex text, and the
 * expected text is put together from the same kind of hex pieces, field by field. The models are
 * singletons and the hooks are global, so what a test creates has to be removed again before the
 * next one runs.
 */
#include "IM/IMService/GameServiceLinks.h"
#include "IM/IMService/IMApplication.h"
#include "RecordHex.h"
#include "IMLib/TestNetIO.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/GameVoiceChannel.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/ScriptedVoiceEngine.h"
#include "Voice/VoiceDeviceMgr.h"
#include "Voice/VoiceManager.h"

#include <gtest/gtest.h>

#include <oleauto.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The 6-byte header as the game links send it (the network service stamps the time).
std::string Head(uint8_t byCmd, uint8_t byPara)
{
    // The result is hex text, two characters a byte, so it joins directly with the other pieces:
    // Head(13, 134) gives "0d86" and eight zeros.
    return Le(byCmd) + Le(byPara) + Z(4);
}

// The eight bytes all differ, so a swapped half or a wrong byte order shows up in the expected
// text.
const uint64_t kChannel = 0x1122334455667788ull;
// SetUp makes this the main character's id and adds it to the sub-channel with power 5, but leaves
// it out of the microphone queue.
const uint32_t kOwnID = 500;
const uint16_t kSub = 7;

// The game events the methods raise: "sub-id:record hex:lParam".
class CEventRecorder : public CAppCommandParser {
public:
    // The vector is borrowed, not owned: Parse appends to it, so it has to exist whenever an event
    // may be raised.
    explicit CEventRecorder(std::vector<std::string>* pOut) : m_pOut(pOut) {}
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override
    {
        const stAppEventRecord* pRecord = reinterpret_cast<const stAppEventRecord*>(wParam);
        // For these four sub-ids wParam is printed as a decimal number and never followed as a
        // record pointer. For the other ids it is taken as a pointer to a record, and a null one
        // is printed as "0".
        const bool bRecord = nSubId != 93 && nSubId != 98 && nSubId != 107 && nSubId != 111;
        const std::string data = bRecord && pRecord ? Bytes(pRecord->pData, pRecord->nLen) : std::to_string(wParam);
        m_pOut->push_back(std::to_string(nSubId) + ":" + data + ":" + std::to_string(lParam));
        return true;
    }

private:
    std::vector<std::string>* m_pOut;
};

// Holds one BSTR for the length of a scope, so that string arguments need no cleanup in the tests.
// The conversion hands out the pointer without giving it away: the callee must not free it, and
// the object has to outlive the call.
class CBstr {
public:
    explicit CBstr(const wchar_t* psz) : m_b(::SysAllocString(psz)) {}
    ~CBstr() { ::SysFreeString(m_b); }
    operator BSTR() const { return m_b; }

private:
    BSTR m_b;
};

// Each test starts inside channel kChannel with one sub-channel, kSub, whose queue is 10, 11, 12,
// 13. User 10 at position 0 is the speaker and the other three wait. The own user is not queued
// but has power 5, which the methods accept as a manager's, while the queued users have power 9.
class GameMethodsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The network and the bus are fixture members handed over by address, which is why
        // TearDown sets both hooks back to null before the members are destroyed.
        SetGameNetIO(&m_net);
        m_bus.SetParser(APPCMD_GAME, new CEventRecorder(&m_events));
        SetGameCommandBus(&m_bus);
        CUnknown* pObject = nullptr;
        ASSERT_EQ(S_OK, CIMApplication::CreateInstance(nullptr, &pObject));
        // The query takes a reference of its own. Once the creation reference is given back below,
        // m_pApp holds the only one left, and TearDown's Release ends the object.
        ASSERT_EQ(S_OK, pObject->NondelegatingQueryInterface(IID_IIMApplication, reinterpret_cast<void**>(&m_pApp)));
        pObject->NondelegatingRelease();

        CMainCharacter::NewInstance()->m_id = kOwnID;
        CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
        // The model is filled in by hand as if the server had already let the user in. Methods
        // that compare the channel id with the model's accept kChannel because of this.
        pModel->m_hall.qwChannelID = kChannel;
        pModel->m_byInChannel = 1;
        pModel->m_hall.byLevel = 1;
        SubChannel sub;
        sub.wID = kSub;
        sub.byMicMode = SubChannel::MIC_QUEUE;
        // This number comes back in the record that AddMicTime sends for the speaker, as Le(120u).
        sub.dwMicTime = 120;
        sub.micQueue = {10, 11, 12, 13};
        sub.powers[kOwnID] = 5;
        // The sub-channel has to be in the model before the members, because AddMember looks it up
        // by id and uses the result at once.
        pModel->AddSubChannel(sub, false);
        AddMember(kOwnID, 5);
        for (uint32_t dwID : {10u, 11u, 12u, 13u})
            AddMember(dwID, 9);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion ended SetUp early, and then the interface pointer
        // may still be null.
        if (m_pApp)
            m_pApp->Release();
        // Several tests never create some of these singletons, so the removals also run with no
        // instance there. The application object is released first, while the models it works on
        // still exist.
        CVoiceChannelInfoManager::RemoveInstance();
        CVoiceManager::RemoveInstance();
        CMainVoiceChannel::RemoveInstance();
        CMainCharacter::RemoveInstance();
        SetGameCommandBus(nullptr);
        SetGameNetIO(nullptr);
    }

    static void AddMember(uint32_t dwID, uint8_t byPower)
    {
        // The sixth argument is the member's power, the only value besides the id that differs
        // between the fixture's members.
        ChannelMember m(dwID, "", 2, kSub, 0, byPower, 0);
        CMainVoiceChannel::GetSingleton()->FindSubChannel(kSub)->AddMember(m);
    }
    // What one call sent, records in hex separated by blanks.
    std::string Sent(const std::function<HRESULT()>& call, HRESULT hrExpected = S_OK)
    {
        // Only the network records are cleared, so the result belongs to this one call. The events
        // in m_events keep adding up over the whole test. A call that sends nothing gives an empty
        // string, and a wrong HRESULT is reported without stopping the test.
        m_net.m_sent.clear();
        EXPECT_EQ(hrExpected, call());
        std::string out;
        for (const std::string& rec : m_net.m_sent)
            out += (out.empty() ? "" : " ") + Bytes(rec.data(), rec.size());
        return out;
    }

    // A voice manager over scripted engines.
    CVoiceManager* NewVoice() { return new CVoiceManager(CVoiceDeviceMgr::Instance(), m_engines); }

    // The voice manager gets its engines from here, and m_pLast is the one made last. It is null
    // until an engine is needed, so tests make the manager choose an engine before they follow the
    // pointer.
    CScriptedEngineFactory m_engines;
    CRecordingNetIO m_net;
    CAppCommandParserManager m_bus;
    std::vector<std::string> m_events;
    IIMApplication* m_pApp = nullptr;
};

// As hex text this is "8877665544332211", the channel id with its lowest byte first.
const std::string kID = Le(kChannel);

// A queued user can move between positions 1 and the last one. Position 0 belongs to the speaker,
// who can't be moved and whose place can't be taken. Refused moves still return S_OK, so the lack
// of a record is the only sign of them.
TEST_F(GameMethodsTest, MicrophoneOrderMovesOnlyWithinTheQueue)
{
    struct stMove {
        const char* name;
        LONG nUser;
        BYTE byDirection;
        std::string expected;
    };
    // The record carries the user with the old and the new position. User 12 moving up gives 12,
    // 2, 1, and moving down gives 12, 2, 3.
    auto move = [](uint32_t dwUser, uint32_t dwOld, uint32_t dwNew) {
        return Head(13, 134) + kID + Z(4) + Le(kSub) + Le(dwUser) + Le(dwOld) + Le(dwNew) + Z(1);
    };
    // The call only sends the request and leaves the local queue as it was, so the rows don't
    // depend on each other: user 12 is at position 2 in each of its rows. Directions 0, 1 and 2
    // are up, down and to the top. To the top means position 1, so user 13 goes from 3 to 1, while
    // user 11, who is already there, sends nothing.
    const stMove kMoves[] = {
        {"up from position 1", 11, 0, ""},
        {"up from position 2", 12, 0, move(12, 2, 1)},
        {"down from position 2", 12, 1, move(12, 2, 3)},
        {"down from the last position", 13, 1, ""},
        {"to the top from position 3", 13, 2, move(13, 3, 1)},
        {"to the top from position 1", 11, 2, ""},
        {"the speaker at position 0", 10, 1, ""},
        {"a user not queued", 99, 0, ""},
        {"an unknown direction", 12, 3, ""},
    };
    for (const stMove& m : kMoves)
        EXPECT_EQ(m.expected, Sent([&] { return m_pApp->MoveMicOrder(kChannel, kSub, m.nUser, m.byDirection); })) << m.name;

    // From here each call repeats the accepted move of user 12 with one condition broken.
    EXPECT_EQ("", Sent([&] { return m_pApp->MoveMicOrder(kChannel + 1, kSub, 12, 0); })) << "another channel";
    EXPECT_EQ("", Sent([&] { return m_pApp->MoveMicOrder(kChannel, 8, 12, 0); })) << "not my sub-channel";
    // This changes the model for the rest of the test, so it has to stay the last case. Power 6 is
    // no longer enough to manage the queue.
    CMainVoiceChannel::GetSingleton()->FindMember(kOwnID)->byPower = 6;
    EXPECT_EQ("", Sent([&] { return m_pApp->MoveMicOrder(kChannel, kSub, 12, 0); })) << "no manager";
}

// Checks the creation request, the copy of it kept in the model, and the cases in which nothing is
// sent.
TEST_F(GameMethodsTest, SubChannelsAreCreatedOneLevelBelowAParentOfAValidLevel)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const CBstr name(L"频道"), password(L"pw"), empty(L"");
    // The fields up to the password take 6 + 8 + 41 + 1 + 33 = 89 bytes. Zeros follow up to offset
    // 218, where the new level stands, then the parent's id and two zero bytes. The name goes out
    // as four GBK bytes in a field of 41, the password as two bytes in a field of 33.
    EXPECT_EQ(Head(23, 16) + kID + "c6b5b5c0" + Z(37) + "01" + Le('p') + Le('w') + Z(31) + Z(218 - 89) + "03" + Le(kSub) + Z(2),
              Sent([&] { return m_pApp->CreateSubChannel(kChannel, kSub, 1, password, name); }));
    // The request's data is also kept in the model, with the name already in its narrow form, the
    // same four bytes as in the record.
    EXPECT_STREQ("\xC6\xB5\xB5\xC0", pModel->m_pendingSubChannel.szName);
    EXPECT_EQ(3, pModel->m_pendingSubChannel.byLevel);
    EXPECT_EQ(kSub, pModel->m_pendingSubChannel.wParentID);

    // An empty name gives S_FALSE, but an unknown parent gives S_OK. Both send nothing, so a
    // caller can't tell from S_OK alone that a request went out.
    EXPECT_EQ("", Sent([&] { return m_pApp->CreateSubChannel(kChannel, kSub, 0, password, empty); }, S_FALSE)) << "empty name";
    EXPECT_EQ("", Sent([&] { return m_pApp->CreateSubChannel(kChannel, 44, 0, password, name); })) << "no such parent";
    // Both ends of the byte are refused as a parent's level. One more than 255 would not fit and
    // would wrap round to 0.
    for (uint8_t byLevel : {0, 255}) {
        pModel->FindSubChannel(kSub)->byLevel = byLevel;
        EXPECT_EQ("", Sent([&] { return m_pApp->CreateSubChannel(kChannel, kSub, 0, password, name); }, S_FALSE)) << int(byLevel);
    }
}

// The body is a 72-byte text header describing the font, followed by the message, which is cut to
// 1024 bytes.
TEST_F(GameMethodsTest, ChannelTextCarriesTheFontHeaderAndAtMost1024BytesOfBody)
{
    const CBstr text(std::wstring(1100, L'x').c_str());
    // The numbers stand right-aligned in fixed columns, filled with blanks: 255, the call's second
    // argument, takes eight places and "-134217665" fills its ten. The widths add up to 30 + 4 + 4
    // + 8 + 3 + 3 + 10 + 10 = 72.
    const std::string head = std::string(30, ' ') + "\xCB\xCE\xCC\xE5" + " 180" + "     255" + "134" + "  0" + "         0" + "-134217665";
    ASSERT_EQ(72u, head.size()) << "70 characters, the face name two bytes each";
    const std::string body = head + std::string(1024, 'x');
    // The length field counts the closing zero as well: 72 + 1024 + 1 = 1097. Of the 1100
    // characters given, the last 76 are dropped.
    EXPECT_EQ(Head(13, 63) + kID + Le(kOwnID) + Le(static_cast<uint16_t>(body.size() + 1)) + Bytes(body.data(), body.size()) + Z(1),
              Sent([&] { return m_pApp->SendChannelText(kChannel, 255, text); }));
    EXPECT_EQ("", Sent([&] { return m_pApp->SendChannelText(kChannel + 1, 255, text); })) << "another channel";
}

// Games give volumes from 0 to 1000, and the engine has its own range. The step is the number of
// engine units in one thousandth.
TEST_F(GameMethodsTest, VolumesAreSetInControlUnitsAndReadBackInThousandths)
{
    // As long as there is no voice manager, the voice methods called here answer S_FALSE.
    EXPECT_EQ(S_FALSE, m_pApp->SetSpeakerVolume(500)) << "no voice manager";
    LONG nValue = -1;
    EXPECT_EQ(S_FALSE, m_pApp->IsMicOn(&nValue));
    EXPECT_EQ(S_FALSE, m_pApp->MuteMic());
    EXPECT_EQ(S_FALSE, m_pApp->StartMicTest1());
    EXPECT_EQ(S_FALSE, m_pApp->SetVoiceFont(1));

    CVoiceManager* pVoice = NewVoice();
    // No engine exists right after NewVoice. This first call makes the manager create one of type
    // 1, and only then is m_pLast set.
    EXPECT_EQ(S_OK, m_pApp->MuteSpeaker());
    EXPECT_EQ(1, pVoice->GetEngineType()) << "the first use makes the engine";
    ASSERT_TRUE(m_engines.m_pLast);
    CScriptedVoiceEngine& engine = *m_engines.m_pLast;
    EXPECT_EQ(S_OK, m_pApp->IsSpeakerOn(&nValue));
    EXPECT_EQ(0, nValue);
    EXPECT_EQ(S_OK, m_pApp->UnmuteSpeakerEx());
    EXPECT_EQ(S_OK, m_pApp->IsSpeakerOn(&nValue));
    EXPECT_EQ(1, nValue);

    // 500 times 65.535 is 32767.5, stored as 32767. Read back, 32767 / 65.535 is just under 500
    // and is cut to 499, so a volume may come back one lower than it was set.
    engine.m_dOutputStep = 65.535;
    EXPECT_EQ(S_OK, m_pApp->SetSpeakerVolume(500));
    EXPECT_EQ(32767, engine.m_nOutputVolume);
    EXPECT_EQ(S_OK, m_pApp->GetSpeakerVolume(&nValue));
    EXPECT_EQ(499, nValue) << "32767 / 65.535, truncated";
    // The capture side has a step of its own: 500 times 0.1 gives 50.
    engine.m_dCaptureStep = 0.1;
    EXPECT_EQ(S_OK, m_pApp->SetMicVolume(500));
    EXPECT_EQ(50, engine.m_nCaptureVolume);
    EXPECT_EQ(S_OK, m_pApp->GetMicVolumeMax(&nValue));
    EXPECT_EQ(1000, nValue);

    // A non-zero answer from the engine is turned into S_FALSE. Font type 7 reaches the engine as
    // font 0.
    engine.m_nFontAnswer = 5;
    EXPECT_EQ(S_FALSE, m_pApp->SetVoiceFont(7)) << "the engine refused";
    EXPECT_EQ(0, engine.m_nVoiceFont) << "types other than 1 and 2 give font 0";
}

// Runs the methods one after another on the same model and compares what each sends. An empty
// expectation means the method takes the call but has nothing to ask of the server.
TEST_F(GameMethodsTest, RequestsOfTheChannelMethods)
{
    CVoiceManager::NewInstance();
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const CBstr pw(L"secret"), t1(L"a"), t2(L"b"), any(L"");
    const std::string sub = Le(kSub);
    struct stCall {
        const char* name;
        std::function<HRESULT()> call;
        std::string expected;
    };
    // The order matters at the end: the last row leaves the channel and resets the model, so new
    // rows belong before it. Where a call passes 0 or another id and still sends, the record has
    // the model's own ids, as with AddMicTime and ExitGameChannel. Microphone mode 3 sends nothing
    // because SetUp already chose the queue mode. Role 1 goes out as power 05 and role 7 has none.
    // Removing a role needs the member to hold it: user 12 has power 9, the own user 5.
    const stCall kCalls[] = {
        {"favourite add", [&] { return m_pApp->SetChannelFavorite(0, kChannel, any); }, Head(13, 70) + kID},
        {"favourite remove", [&] { return m_pApp->SetChannelFavorite(1, kChannel, any); }, Head(13, 71) + kID},
        {"favourite other op", [&] { return m_pApp->SetChannelFavorite(2, kChannel, any); }, ""},
        {"channel information", [&] { return m_pApp->RequestChannelInfo(kChannel); }, Head(13, 110) + kID},
        {"game voice state", [&] { return m_pApp->QueryGameVoiceState(); }, Head(16, 34)},
        {"request 51", [&] { return m_pApp->SendChannelRequest51(kChannel, 0x0102, 0x03040506, 9); },
         Head(13, 51) + kID + Le(0x03040506u) + Z(1) + Le(uint16_t(0x0102))},
        {"request 127", [&] { return m_pApp->SendChannelRequest127(42, 3); }, Head(13, 127) + kID + Le(42u) + "03"},
        {"join the queue", [&] { return m_pApp->JoinMicQueue(kChannel, kSub, 1); }, Head(13, 81) + kID + sub},
        {"leave the queue", [&] { return m_pApp->JoinMicQueue(kChannel, kSub, 0); }, Head(13, 136) + kID + sub + Le(kOwnID)},
        {"request the microphone", [&] { return m_pApp->RequestMic(kChannel, kSub); }, Head(13, 87) + kID + sub},
        {"release the microphone not held", [&] { return m_pApp->ReleaseMic(kChannel, kSub); }, ""},
        {"add a user to the queue", [&] { return m_pApp->ManageMicQueue(kChannel, kSub, 12, 1); },
         Head(13, 163) + kID + Le(12u) + sub + "04"},
        {"clear the queue", [&] { return m_pApp->ClearMicOrder(kChannel, kSub); }, Head(13, 135) + kID + Z(4) + sub},
        {"forbid grabbing", [&] { return m_pApp->ForbidGrabMic(kChannel, kSub, 1); }, Head(13, 90) + kID + Z(4) + sub + "01"},
        {"control the microphone", [&] { return m_pApp->ControlMic(kChannel, kSub, 2); }, Head(13, 89) + kID + sub + "02" + Z(4)},
        {"more time for the speaker", [&] { return m_pApp->AddMicTime(kChannel, 0, 10); },
         Head(13, 132) + kID + Z(4) + sub + Le(120u) + Le(10u)},
        {"more time for a queued user", [&] { return m_pApp->AddMicTime(kChannel, 0, 11); }, ""},
        {"role 1", [&] { return m_pApp->SetMemberRole(kChannel, 12, 1); }, Head(13, 47) + kID + Le(12u) + "05" + sub},
        {"role 7", [&] { return m_pApp->SetMemberRole(kChannel, 12, 7); }, ""},
        {"remove a role he lacks", [&] { return m_pApp->RemoveMemberRole(kChannel, 12, 1); }, ""},
        {"remove my role", [&] { return m_pApp->RemoveMemberRole(kChannel, kOwnID, 1); }, Head(13, 49) + kID + Le(kOwnID) + sub},
        {"member speak mode", [&] { return m_pApp->SetMemberSpeakMode(kChannel, 12); },
         Head(13, 201) + kID + sub + Z(2 + 4 + 33) + Le(12u)},
        {"all speak mode", [&] { return m_pApp->SetAllSpeakMode(kChannel, kSub); }, Head(13, 202) + kID + sub + Z(39)},
        {"microphone mode unchanged", [&] { return m_pApp->SetMicMode(0, 0, 3); }, ""},
        {"microphone mode", [&] { return m_pApp->SetMicMode(0, 0, 1); }, Head(13, 79) + kID + sub + "01"},
        {"stereo mix off", [&] { return m_pApp->SetStereoMixMode(kChannel, 0); }, Head(13, 171) + kID + sub},
        {"sub-channel request", [&] { return m_pApp->RequestSubChannel(kChannel, 3); }, Head(13, 21) + kID + Le(uint16_t(3))},
        {"game channel", [&] { return m_pApp->CreateGameChannel(t1, 1, pw, 2, 3, 4); },
         Head(16, 36) + "61" + Z(40) + "01" + Bytes("secret", 6) + Z(27) + "020304" + Z(6)},
        {"reserved", [&] { return m_pApp->Reserved38(1, 2, 3, 4, any, 5); }, ""},
        {"leave the game channel by another id", [&] { return m_pApp->ExitGameChannel(kChannel + 5); }, Head(13, 39) + kID},
    };
    for (const stCall& c : kCalls)
        EXPECT_EQ(c.expected, Sent(c.call)) << c.name;
    // The model is emptied as soon as the request is made, without waiting for the server's
    // answer.
    EXPECT_EQ(0u, pModel->GetChannelID()) << "leaving resets the model";
    EXPECT_EQ(S_FALSE, m_pApp->Reserved53(GUID()));
}

// The third argument chooses between request 36, which has a password field, and request 35, which
// has none.
TEST_F(GameMethodsTest, SubChannelEntryCarriesTheNetworkLine)
{
    // The chosen line is kept in this singleton, so it has to exist before SetNetLine. The fixture
    // doesn't know of it, so the test removes it itself.
    CSysParameter::NewInstance();
    const CBstr pw(L"pw");
    EXPECT_EQ(S_OK, m_pApp->SetNetLine(1));
    EXPECT_EQ(Head(13, 36) + kID + Le(uint16_t(3)) + Bytes("pw", 2) + Z(31) + Le(uint16_t(1)) + Z(8),
              Sent([&] { return m_pApp->EnterSubChannel(kChannel, 3, 1, pw); }));
    EXPECT_EQ(S_OK, m_pApp->SetNetLine(2));
    EXPECT_EQ(Head(13, 35) + kID + Le(uint16_t(3)) + Le(uint16_t(0)) + Z(8), Sent([&] { return m_pApp->EnterSubChannel(kChannel, 3, 0, pw); }));
    CSysParameter::RemoveInstance();
}

// UpdateSpeaking compares the engine's link state with what is already marked in the model and
// sends a request only when the two differ.
TEST_F(GameMethodsTest, SpeakingIsReportedOnceEachWay)
{
    // Choosing the engine here makes it exist, so that m_pLast can be followed on the next line.
    NewVoice()->SwitchEngine(1);
    CScriptedVoiceEngine& engine = *m_engines.m_pLast;
    // In this test link state 21 counts as talking and 20 as silent.
    engine.m_byLinkState = 21;
    SubChannel& sub = *CMainVoiceChannel::GetSingleton()->FindSubChannel(kSub);
    // The own user goes to the front of the queue, position 0, and so becomes the speaker.
    sub.micQueue.insert(sub.micQueue.begin(), kOwnID);
    // Neither 0 nor 1, so the check below proves that the call wrote its answer.
    BYTE bySpeaking = 9;
    const std::string talking = Head(13, 122) + kID + Le(kSub) + "01";
    EXPECT_EQ(talking, Sent([&] { return m_pApp->UpdateSpeaking(kChannel, &bySpeaking); }));
    EXPECT_EQ(1, bySpeaking);
    EXPECT_EQ("", Sent([&] { return m_pApp->UpdateSpeaking(kChannel, &bySpeaking); })) << "already marked speaking";
    engine.m_byLinkState = 20;
    EXPECT_EQ(Head(13, 122) + kID + Le(kSub) + "00", Sent([&] { return m_pApp->UpdateSpeaking(kChannel, &bySpeaking); }));
    EXPECT_EQ(0, bySpeaking);
}

// A list that isn't cached is asked for from the server. A cached one is answered with events
// alone: first the ids in order, then a description of each channel that still has a record.
TEST_F(GameMethodsTest, ChannelListsComeFromTheCacheOrAreAskedFor)
{
    CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::NewInstance();
    EXPECT_EQ(Head(13, 68), Sent([&] { return m_pApp->GetChannelList(1); })) << "no favourites cached";
    EXPECT_TRUE(m_events.empty());
    pInfos->AddCategory(2, "");
    // The id is passed in two halves, the low one first: 0x55667788, then 0x11223344.
    VoiceChannelInfo info(static_cast<uint32_t>(kChannel), static_cast<uint32_t>(kChannel >> 32), "name");
    info.dwMemberCount = 5;
    info.byIconKind = 6;
    strcpy(info.szIconName, "text");
    pInfos->AddChannelInfo(info, 2, false);
    // The order keeps naming a channel whose record went.
    pInfos->AddChannelInfo(VoiceChannelInfo(77, 0, "gone"), 2, false);
    pInfos->RemoveChannelInfo(77);
    EXPECT_EQ("", Sent([&] { return m_pApp->GetChannelList(0); }));
    ASSERT_EQ(2u, m_events.size()) << "the list, then the one channel described";
    // The count is 2 and both ids are listed, although channel 77 no longer has a record. Only the
    // first channel gets an event 57.
    EXPECT_EQ("56:" + Head(13, 160) + "00" + Le(2u) + kID + Le(uint64_t(77)) + ":0", m_events[0]);
    // The name fills a field of 41 bytes (4 + 37) and the icon text one of 65 (4 + 61).
    EXPECT_EQ("57:" + Head(13, 65) + kID + Bytes("name", 4) + Z(37) + Le(5u) + "06" + Le(uint16_t(1)) + Bytes("text", 4) + Z(61) + ":0",
              m_events[1]);
    EXPECT_EQ("", Sent([&] { return m_pApp->GetChannelList(3); }));
}

// The first join sends a request. The same join, once the model says the user is in, is answered
// with an event and sends nothing.
TEST_F(GameMethodsTest, GameChannelJoinAnswersFromTheModelWhenAlreadyIn)
{
    const CBstr t1(L"a"), t2(L"b");
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // Each text has a field of 33 bytes, one character and 32 zeros here. The fifth argument
    // follows as a byte and the second as a four-byte number.
    EXPECT_EQ(Head(16, 41) + Le(kChannel + 1) + "61" + Z(32) + "62" + Z(32) + "05" + Le(9u),
              Sent([&] { return m_pApp->JoinGameChannel(kChannel + 1, 9, t1, t2, 5); }));
    EXPECT_EQ(kChannel + 1, pModel->GetChannelID()) << "the model waits for the game channel";
    // Set by hand to stand for the server's answer that the join succeeded.
    pModel->m_dwGameChannel = 1;
    pModel->m_byInChannel = 1;
    EXPECT_EQ("", Sent([&] { return m_pApp->JoinGameChannel(kChannel + 1, 9, t1, t2, 5); }));
    ASSERT_EQ(1u, m_events.size());
    EXPECT_EQ("52:" + Head(16, 39) + Le(kChannel + 1) + "08" + Z(33) + ":0", m_events[0]);
}

// Switching the mix off is a request, 13/171, as the table of channel methods shows. Switching it
// on is handled locally: the engine is set and the games get event 95 with lParam 1.
TEST_F(GameMethodsTest, StereoMixOnIsAnEventForTheGamesAndNoRequest)
{
    NewVoice()->SwitchEngine(1);
    EXPECT_EQ("", Sent([&] { return m_pApp->SetStereoMixMode(kChannel, 1); }));
    EXPECT_TRUE(m_engines.m_pLast->m_bStereoMixMuted);
    ASSERT_EQ(1u, m_events.size());
    EXPECT_EQ("95:" + Head(13, 172) + kID + Le(kSub) + "08:1", m_events[0]);
}

// The member is a plain block of bytes and each output is read from a fixed offset in it. The test
// writes a different value at each offset, so an output read from the wrong place fails.
TEST_F(GameMethodsTest, GameChannelMembersAreReadFromTheirRecordsAndOutOfRangeGivesAnEmptyOne)
{
    LONG nCount = 0, nUser = 0, nUnset = 77, n16 = 0;
    SHORT n4 = 0, n6 = 0, n12 = 0, n14 = 0;
    BSTR b32 = nullptr, b65 = nullptr;
    BYTE by100 = 0;
    EXPECT_EQ(S_FALSE, m_pApp->GetGameChannelMemberCount(&nCount)) << "no game channel";
    CGameVoiceChannel* pGame = CGameVoiceChannel::NewInstance();
    // The block starts as zeros, so the two texts written at 32 and 65 end at the first byte not
    // filled in.
    std::vector<uint8_t> member(CGameVoiceChannel::kMemberBytes, 0);
    const uint32_t dwUser = 4242, dw16 = 0x01020304;
    memcpy(&member[0], &dwUser, 4);
    member[4] = 5;
    member[6] = 6;
    member[12] = 12;
    member[14] = 14;
    memcpy(&member[16], &dw16, 4);
    memcpy(&member[32], "\xCD\xE6\xBC\xD2", 4);
    memcpy(&member[65], "guild", 5);
    member[100] = 9;
    pGame->m_members.push_back(member);
    EXPECT_EQ(S_OK, m_pApp->GetGameChannelMemberCount(&nCount));
    EXPECT_EQ(1, nCount);
    ASSERT_EQ(S_OK, m_pApp->GetGameChannelMember(0, &nUser, &n4, &n6, &n12, &n14, &nUnset, &n16, &b32, &b65, &by100));
    EXPECT_EQ(4242, nUser);
    EXPECT_EQ(5, n4);
    EXPECT_EQ(6, n6);
    EXPECT_EQ(12, n12);
    EXPECT_EQ(14, n14);
    // The value from before the call is still there, so a caller has to initialise this argument
    // itself.
    EXPECT_EQ(77, nUnset) << "no field is copied into the sixth argument";
    EXPECT_EQ(0x01020304, n16);
    EXPECT_STREQ(L"玩家", b32);
    EXPECT_STREQ(L"guild", b65);
    EXPECT_EQ(9, by100);
    ::SysFreeString(b32);
    ::SysFreeString(b65);
    // Index 3 with only one member still returns S_OK. The numbers are 0 and the texts are empty
    // but allocated, so the caller has to free them in this case too.
    ASSERT_EQ(S_OK, m_pApp->GetGameChannelMember(3, &nUser, &n4, &n6, &n12, &n14, &nUnset, &n16, &b32, &b65, &by100));
    EXPECT_EQ(0, nUser);
    EXPECT_EQ(0, by100);
    EXPECT_STREQ(L"", b32);
    ::SysFreeString(b32);
    ::SysFreeString(b65);
    // TearDown doesn't remove this singleton, so the test does.
    CGameVoiceChannel::RemoveInstance();
}

// The replay raises event 89 with the categories, then for each category above 20 event 90 with
// the ids in its order and event 91 for each record it holds.
TEST_F(GameMethodsTest, DirectoryIsReplayedEntryByEntry)
{
    CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::NewInstance();
    // With no categories loaded the call still succeeds and simply raises nothing.
    EXPECT_EQ(S_OK, m_pApp->ReplayChannelDirectory());
    EXPECT_TRUE(m_events.empty()) << "no directory";
    pInfos->AddCategory(20, "low");
    pInfos->AddCategory(21, "high");
    pInfos->AddChannelInfo(VoiceChannelInfo(1, 2, "x"), 20, false);
    pInfos->AddChannelInfo(VoiceChannelInfo(static_cast<uint32_t>(kChannel), static_cast<uint32_t>(kChannel >> 32), "c"), 21, false);
    // Category 21 now orders a channel whose record went and still lists
    // the record its order no longer names.
    const uint64_t qwNew = 0x0000000400000003ull;
    // The new id replaces the old one in the category's order, but the record stays under the old
    // id. That is why event 90 below names 3 and 4, the two halves of the new id, while event 91
    // still has kChannel.
    pInfos->ChangeChannelID(kChannel, qwNew);
    pInfos->RemoveChannelInfo(qwNew);
    EXPECT_EQ(S_OK, m_pApp->ReplayChannelDirectory());
    // The channel in category 20 shows up in none of the events, although the category itself is
    // in the list.
    ASSERT_EQ(3u, m_events.size()) << "the list, then pairs and channels of the entries above 20 only";
    // Each category takes 37 bytes, a four-byte id and a name field of 33, such as 3 + 30 for
    // "low".
    EXPECT_EQ("89:" + Head(13, 180) + Le(uint16_t(2)) + Le(20u) + Bytes("low", 3) + Z(30) + Le(21u) + Bytes("high", 4) + Z(29) + ":0",
              m_events[0]);
    EXPECT_EQ("90:" + Head(13, 182) + Le(21u) + Le(uint16_t(1)) + Le(3u) + Le(4u) + ":0", m_events[1]);
    EXPECT_EQ("91:" + Head(13, 197) + kID + Le(21u) + "63" + Z(40) + Z(4) + Z(1) + Le(uint16_t(1)) + Z(65) + ":0", m_events[2]);
}

// The logon a game asks for: the hook stands for the main character's logon.
std::vector<std::string> g_logons;
// Returning true reports the logon as started. The account arrives here already in narrow form, as
// GBK bytes.
bool RecordLogon(const char* pszAccount, const char* pszToken)
{
    g_logons.push_back(std::string(pszAccount) + "/" + pszToken);
    return true;
}

// A logon is started only while nobody is online. After that the same account gets S_FALSE and
// another one E_ACCESSDENIED, and neither reaches the hook.
TEST_F(GameMethodsTest, LogonNeverMixesTwoAccountsSessions)
{
    g_logons.clear();
    SetGameTokenLogon(RecordLogon);
    CClientApplication* pClient = CClientApplication::NewInstance();
    // The name that the later calls are compared with, and the one GetLogInName returns.
    strcpy(CMainCharacter::GetSingleton()->m_logonAccount, "player");
    const CBstr same(L"player"), other(L"玩家"), token(L"12345");
    LONG nState = -1;

    EXPECT_EQ(S_OK, m_pApp->Logon(other, token)) << "nobody logged on";
    ASSERT_EQ(1u, g_logons.size());
    EXPECT_EQ("\xCD\xE6\xBC\xD2/12345", g_logons[0]);
    // Games see three states instead of the client's steps: step 3 is reported as 1, online as 2
    // and step 7 as 0.
    pClient->SetLogonStep(3);
    EXPECT_EQ(S_OK, m_pApp->GetLogonState(&nState));
    EXPECT_EQ(1, nState);

    pClient->SetLogonStep(CClientApplication::LOGON_ONLINE);
    EXPECT_EQ(S_OK, m_pApp->GetLogonState(&nState));
    EXPECT_EQ(2, nState);
    EXPECT_EQ(S_FALSE, m_pApp->Logon(same, token)) << "the same account";
    EXPECT_EQ(E_ACCESSDENIED, m_pApp->Logon(other, token)) << "another account while logged on";
    EXPECT_EQ(1u, g_logons.size()) << "no second logon started";

    BSTR bstrName = nullptr;
    EXPECT_EQ(S_OK, m_pApp->GetLogInName(&bstrName));
    EXPECT_STREQ(L"player", bstrName);
    ::SysFreeString(bstrName);
    pClient->SetLogonStep(7);
    EXPECT_EQ(S_OK, m_pApp->GetLogonState(&nState));
    EXPECT_EQ(0, nState);
    // The client object and the logon hook are not covered by TearDown, so they are put back here.
    CClientApplication::RemoveInstance();
    SetGameTokenLogon(nullptr);
}

} // namespace
