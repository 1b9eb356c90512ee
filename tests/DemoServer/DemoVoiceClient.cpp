// DemoVoiceClient.exe: one user of a voice channel of the demo server, for
// the end-to-end test. The client library logs on as the program does and
// the voice library enters the channel and speaks through the real channel
// engine; no window of the program is made. Arguments: a program folder of
// its own, the logon and verify ports, the account, its password, the
// channel, the part ("speaker" or "listener") and the name of an event
// that lets the listener end.
//
// The speaker logs on, enters, waits for the listener's arrival (13/34),
// speaks a tone once its engine is linked, tells the server it speaks
// (13/122) once its input level says so, as the channel window does, and
// ends when the listener has left its model. The listener enters after it,
// hears the tone, sees the speaker marked speaking (13/123), leaves the
// channel with 13/39 and stays logged on until the event is set, so that
// the speaker can only have lost him through his leave. Each step is
// reported on a line of its own; every wait is bounded, and a step that
// does not come ends the program with 1.
#include "IMBaseLib/CharBase.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/LogonTestKit.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Platform/Outside/iceclientlib/ICEClient.h"
#include "ToneFrames.h"
#include "Voice/GameVoiceChannel.h"
#include "Voice/Parser/VoiceParser.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceManager.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {
using namespace logontest;

// Tone frames the listener hears before it leaves.
const size_t kHeardFrames = 25;
// The channel window's input level above which I count as speaking.
const uint8_t kSpeakingLevel = 20;
// alice, the speaker of the demo session.
const uint32_t kSpeakerID = 10001;
const int32_t kGoodDelayLimit = 499;

void Report(const std::string& line)
{
    printf("%s\n", line.c_str());
    fflush(stdout);
}

int Fail(const std::string& step)
{
    Report("failed: " + step);
    return 1;
}

// The channel engine's voice object, as the engine makes it.
class CVoiceObjectWatch {
public:
    CVoiceObjectWatch() { ICEClientStandIn_SetRecorder(&CVoiceObjectWatch::OnCall, this); }
    ~CVoiceObjectWatch() { ICEClientStandIn_SetRecorder(nullptr, nullptr); }
    CVoiceObjectWatch(const CVoiceObjectWatch&) = delete;
    CVoiceObjectWatch& operator=(const CVoiceObjectWatch&) = delete;
    ICEClient* Get() const { return m_pClient.load(); }

private:
    static int OnCall(ICEClient* pClient, const char* pszCall, int nResult, void* pThis)
    {
        CVoiceObjectWatch& self = *static_cast<CVoiceObjectWatch*>(pThis);
        const std::string call = pszCall;
        if (call == "ICEClient()")
            self.m_pClient = pClient;
        else if (call == "~ICEClient()" && self.m_pClient == pClient)
            self.m_pClient = nullptr;
        return nResult;
    }

    std::atomic<ICEClient*> m_pClient{nullptr};
};

struct stArguments {
    std::wstring folder;
    uint16_t wLogonPort = 0, wVerifyPort = 0;
    std::string account, password;
    uint64_t qwChannelID = 0;
    bool bSpeaker = false;
    std::wstring releaseEvent;
};

bool ReadArguments(int argc, wchar_t** argv, stArguments& args)
{
    if (argc != 9)
        return false;
    args.folder = argv[1];
    args.wLogonPort = static_cast<uint16_t>(wcstoul(argv[2], nullptr, 10));
    args.wVerifyPort = static_cast<uint16_t>(wcstoul(argv[3], nullptr, 10));
    args.account = appWideToAnsi(argv[4]);
    args.password = appWideToAnsi(argv[5]);
    args.qwChannelID = wcstoull(argv[6], nullptr, 10);
    args.bSpeaker = std::wstring(argv[7]) == L"speaker";
    args.releaseEvent = argv[8];
    return args.wLogonPort && args.wVerifyPort && args.qwChannelID;
}

// The user's session: the client library in its folder, the voice
// singletons the shell makes, and the voice parsers in the dispatch.
class CVoiceUser {
public:
    explicit CVoiceUser(const stArguments& args) : m_args(args), m_rig(args.folder)
    {
        m_rig.m_bus.SetParser(APPCMD_VOICE, new CRecorder(APPCMD_VOICE, &m_rig.m_events));
        m_rig.m_bus.SetParser(APPCMD_VOICEACCESS, new CRecorder(APPCMD_VOICEACCESS, &m_rig.m_events));
    }
    ~CVoiceUser()
    {
        Singleton<CVoiceManager>::RemoveInstance();
        Singleton<CGameVoiceChannel>::RemoveInstance();
        Singleton<CVoiceChannelInfoManager>::RemoveInstance();
        Singleton<CMainVoiceChannel>::RemoveInstance();
    }

    bool LogOn()
    {
        if (!m_rig.Start(m_args.wLogonPort, m_args.wVerifyPort))
            return false;
        CClientNetService* pNet = CClientNetService::GetSingleton();
        Singleton<CMainVoiceChannel>::NewInstance();
        Singleton<CVoiceChannelInfoManager>::NewInstance()->SetNetworkIO(pNet);
        Singleton<CGameVoiceChannel>::NewInstance();
        Singleton<CVoiceManager>::NewInstance()->m_pNetIO = pNet;
        RegisterVoiceParsers(m_rig.m_pApp->GetParserManager());
        const std::string block = ProtectPassword(m_args.password);
        // Each character of the password takes two bytes of the block.
        m_rig.m_pMainChar->Login(m_args.account.c_str(), block.c_str(), ACCOUNT_KESTRIN_PASS, CMainCharacter::LOGIN_PASSWORD,
                                 IMSTATE_ONLINE, static_cast<uint32_t>(2 * m_args.password.size()));
        Pump([&] { return m_rig.Online() || m_rig.HasFailure(); });
        for (const stEvent& e : m_rig.EventsOf(APPCMD_LOGON, 1))
            Report("logon failed with " + std::to_string(e.wParam));
        return m_rig.Online();
    }

    // Asks to enter, as the main frame does, and waits for the entry to be
    // complete and the voice server named.
    bool Enter()
    {
        CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
        pModel->Reset();
        pModel->m_hall.qwChannelID = m_args.qwChannelID;
        stEnterChannelCmd cmd;
        cmd.qwChannelID = m_args.qwChannelID;
        CClientNetService::GetSingleton()->NetSendCommand(&cmd, sizeof(cmd));
        return Pump([&] {
            return Saw(APPCMD_VOICEACCESS, VOICEACCESSEVT_ENTER_READY) && Saw(APPCMD_VOICE, VOICEEVT_VOICE_SERVER) &&
                   m_voice.Get();
        });
    }

    bool WaitLinked()
    {
        CVoiceManager* pVoice = CVoiceManager::GetSingleton();
        return Pump([&] {
            const int32_t nDelay = pVoice->GetLinkDelay(m_args.qwChannelID, false);
            return nDelay >= 1 && nDelay <= 4999;
        });
    }

    void Leave()
    {
        const stChannelIDCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXIT_CHANNEL, m_args.qwChannelID);
        CClientNetService::GetSingleton()->NetSendCommand(&cmd, sizeof(cmd));
        CVoiceManager::GetSingleton()->Disconnect(m_args.qwChannelID);
    }

    // The link's delay as the network icon reads it.
    std::string NetworkLine() const
    {
        const int32_t nDelay = CVoiceManager::GetSingleton()->GetLinkDelay(m_args.qwChannelID, false);
        return nDelay >= 1 && nDelay <= kGoodDelayLimit ? "network good" : "network " + std::to_string(nDelay);
    }

    bool Saw(unsigned nCategory, unsigned nSubId) const { return !m_rig.EventsOf(nCategory, nSubId).empty(); }

    // The members of the model, in id order.
    static std::string Members()
    {
        std::string line = "members";
        for (const auto& member : CMainVoiceChannel::GetSingleton()->GetMemberIndex())
            line += " " + std::to_string(member.first);
        return line;
    }

    ICEClient* Voice() const { return m_voice.Get(); }
    uint32_t MyID() const { return m_rig.m_pMainChar->m_id; }
    uint64_t ChannelID() const { return m_args.qwChannelID; }

private:
    const stArguments& m_args;
    CVoiceObjectWatch m_voice;
    CLogonRig m_rig;
};

int Speak(CVoiceUser& user)
{
    if (!Pump([&] { return user.Saw(APPCMD_VOICE, VOICEEVT_MEMBER_ENTERED); }))
        return Fail("an arrival");
    Report("arrival seen");
    Report(CVoiceUser::Members());
    if (!user.WaitLinked())
        return Fail("the link");
    Report("linked");
    CToneSource source(0);
    ICEClientStandIn_SetSource(user.Voice(), &CToneSource::Fill, &source);
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    // Free speech on a link, as the channel window opens it.
    pVoice->SetTalkMute(false);
    if (!Pump([&] { return pVoice->GetLinkStateByte(user.ChannelID()) > kSpeakingLevel; }))
        return Fail("the input level");
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const stSpeakingStateCmd speaking(user.ChannelID(), pModel->GetMyMember()->wSubChannelID, 1);
    CClientNetService::GetSingleton()->NetSendCommand(&speaking, sizeof(speaking));
    Report("speaking");
    Report(user.NetworkLine());
    if (!Pump([&] { return user.Saw(APPCMD_VOICE, VOICEEVT_MEMBER_LEAVE_END); }))
        return Fail("the leave");
    Report("leave seen");
    Report(CVoiceUser::Members());
    ICEClientStandIn_SetSource(user.Voice(), nullptr, nullptr);
    return 0;
}

int Listen(CVoiceUser& user, const std::wstring& releaseEvent)
{
    Report(CVoiceUser::Members());
    if (!user.WaitLinked())
        return Fail("the link");
    Report("linked");
    CToneTap tap(0);
    ICEClientStandIn_SetTap(user.Voice(), &CToneTap::OnFrame, &tap);
    if (!Pump([&] { return tap.Frames() - tap.Foreign() >= kHeardFrames; }))
        return Fail("the tone");
    ICEClientStandIn_SetTap(user.Voice(), nullptr, nullptr);
    Report(std::string("heard the tone") + (tap.InOrder() ? " in order" : " out of order"));
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!Pump([&] {
            const ChannelMember* pSpeaker = pModel->FindMember(kSpeakerID);
            return pSpeaker && pSpeaker->bySpeaking == 1;
        }))
        return Fail("the speaker's mark");
    Report("saw the speaker speaking");
    Report(user.NetworkLine());
    user.Leave();
    Report("left");
    HANDLE hRelease = OpenEventW(SYNCHRONIZE, FALSE, releaseEvent.c_str());
    if (!hRelease)
        return Fail("the release event");
    const bool bReleased = Pump([&] { return WaitForSingleObject(hRelease, 0) == WAIT_OBJECT_0; });
    CloseHandle(hRelease);
    return bReleased ? 0 : Fail("the release");
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    stArguments args;
    if (!ReadArguments(argc, argv, args)) {
        fprintf(stderr, "usage: DemoVoiceClient FOLDER LOGON VERIFY ACCOUNT PASSWORD CHANNEL speaker|listener EVENT\n");
        return 2;
    }
    CreateDirectoryW(args.folder.c_str(), nullptr);
    int nResult = 0;
    {
        CVoiceUser user(args);
        if (!user.LogOn())
            return Fail("the logon");
        Report("online " + std::to_string(user.MyID()));
        if (!user.Enter())
            return Fail("the entry");
        Report("entered");
        nResult = args.bSpeaker ? Speak(user) : Listen(user, args.releaseEvent);
    }
    Report("done");
    return nResult;
}
