// The channel list export of a channel with 1,000 sub-channels (100 of the
// first level, nine below each) against the scripted server, which answers
// each 26/1 at once, beside the same 1,000 round trips alone: each request
// sent when the answer before it has been parsed into the model, nothing
// written. Both figures are printed for every pass; an export should take
// at most twice its round trips, and the highest ratio has the verdict.
#include "Bench.h"

#include "FakeServer/FakeServer.h"
#include "IM/VoiceChannel/Admin/ChannelListExport.h"
#include "IM/VoiceChannel/Admin/ExportChannelInfoDlg.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceSecondary.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"
#include "NetTestKit.h"
#include "Voice/Parser/VoiceParser.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Net.h"
#include "WySystem/TimeCounter.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>

namespace {
// Stamped on the model's hall, the requests and the scripted answers alike, so that the three
// speak of the same channel.
const uint64_t kChannelID = 4242;
const uint16_t kFirstLevel = 100;
// Counts only the children: with its parent each group has 9 + 1 sub-channels, so 100 groups make
// 1,000.
const uint16_t kBelowEach = 9;
const int kPasses = 3;
const double kMaxRatio = 2.0;
// The limit for one whole measurement, not for one request: over 1,000 round trips it leaves 120
// ms for each on average.
const DWORD kWaitMs = 120000;

stExportAnnouncementCmd Ask(uint16_t wID)
{
    stExportAnnouncementCmd ask;
    ask.cmd = protocol::VOICE_INFO_CMD;
    ask.para = protocol::VOICE_INFO_PARA_ANNOUNCEMENT;
    ask.qwChannelID = kChannelID;
    ask.wSubChannelID = wID;
    return ask;
}

// The reply is the request's own struct with wLen filled in, followed by the text. sizeof(kText)
// counts the terminating null, so wLen is 18 for 17 letters and the same 18 bytes are appended.
std::string Answer(uint16_t wID)
{
    static const char kText[] = "room announcement";
    stExportAnnouncementCmd answer = Ask(wID);
    answer.wLen = sizeof(kText);
    return std::string(reinterpret_cast<const char*>(&answer), sizeof(answer)) + std::string(kText, sizeof(kText));
}

void BuildModel(CVoiceChannel& model)
{
    model.m_hall.qwChannelID = kChannelID;
    model.m_hall.byLevel = 1;
    model.m_byInChannel = 1;
    uint16_t wID = 1;
    for (uint16_t i = 0; i < kFirstLevel; ++i) {
        const uint16_t wParent = wID;
        // k = 0 is the first-level sub-channel itself, with parent 0; k = 1 to 9 are its children.
        // IDs run on without gaps: the first group is 1 with 2 to 10 below it, the second 11 with
        // 12 to 20, and the last ID is 1000.
        for (uint16_t k = 0; k <= kBelowEach; ++k, ++wID)
            model.AddSubChannel(SubChannel("room", 0, static_cast<uint32_t>(kChannelID), 0, 0, wID, k ? wParent : 0), false);
    }
}

// The round trips alone: every answer asks for the next sub-channel.
class CRoundTrips : public CAppCommandParser {
public:
    explicit CRoundTrips(std::deque<stExportQueueEntry> queue) : m_queue(std::move(queue)) {}
    bool Parse(unsigned nSubId, WPARAM, LPARAM) override
    {
        // Only the export line event moves the chain on; other events are accepted and ignored, so
        // that one answer never triggers two requests.
        if (nSubId == VOICEINFOEVT_EXPORT_LINE)
            AskNext();
        return true;
    }
    void AskNext()
    {
        // Reached from the event of the last answer, not from the last send, so m_bDone means that
        // each request has been answered.
        if (m_queue.empty()) {
            m_bDone = true;
            return;
        }
        const stExportAnnouncementCmd ask = Ask(m_queue.front().wSubChannelID);
        m_queue.pop_front();
        CClientNetService::GetSingleton()->NetSendCommand(ask, sizeof(ask));
    }
    bool m_bDone = false;

private:
    std::deque<stExportQueueEntry> m_queue;
};

// Routes the voice info events to the parser of the measurement under way and hands out a
// do-nothing parser for the rest, so GetParser never returns null.
class CBenchBus : public IAppCommandParserManager {
public:
    CAppCommandParser* GetParser(unsigned nCategory) override
    {
        return nCategory == APPCMD_VOICEINFO && m_pInfo ? m_pInfo : &m_nothing;
    }
    // Not owned: it points to a parser on the stack of the running measurement.
    CAppCommandParser* m_pInfo = nullptr;

private:
    CNothingAppCommandParser m_nothing;
};

// Holds the client's singletons, the model and the scripted server through all passes, so both
// measurements use the same connection and the same queue of sub-channels.
class CExportRig {
public:
    CExportRig()
    {
        NetInit();
        Singleton<CTimeCounter>::NewInstance();
        Singleton<CIMTimeManager>::NewInstance();
        m_pApp = Singleton<CClientApplication>::NewInstance();
        m_pApp->SetMainFrame(m_frame.GetHwnd());
        m_pApp->SetCommandBus(&m_bus);
        RegisterVoiceParsers(m_pApp->GetParserManager());
        m_pNet = Singleton<CClientNetService>::NewInstance();
        m_pNet->Init();
        // Lets received answers reach the voice parsers registered above.
        m_pNet->GetReceiveQueue()->m_pParserManager = &m_pApp->GetParserManager();
        CMainCharacter::NewInstance()->m_id = 1;
        BuildModel(*CMainVoiceChannel::NewInstance());
        // The queue is derived from the model, so the model has to be built first.
        m_queue = BuildExportQueue(*CMainVoiceChannel::GetSingleton());
        wchar_t szTemp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, szTemp);
        m_path = std::wstring(szTemp) + L"ChannelExportBench.txt";
        // The port is known only once the server has started, and a failed start skips the
        // connect. The comma drops SetAddressList's result; Connect decides.
        m_bReady = m_server.Start() && (m_pNet->SetAddressList({"127.0.0.1"}, {m_server.GetPort()}), m_pNet->Connect());
    }
    // Singletons go in the reverse order of their creation. The frame and the bus are members,
    // destroyed after this body, so they outlive the application that was given their addresses.
    ~CExportRig()
    {
        CMainVoiceChannel::RemoveInstance();
        CMainCharacter::RemoveInstance();
        Singleton<CClientNetService>::RemoveInstance();
        Singleton<CClientApplication>::RemoveInstance();
        Singleton<CIMTimeManager>::RemoveInstance();
        NetUnInit();
        ::DeleteFileW(m_path.c_str());
    }

    // Milliseconds, or a negative value when the round trips did not end.
    double RoundTrips()
    {
        Script();
        // Takes a copy of the queue, since asking empties it and later measurements need it whole.
        CRoundTrips trips(m_queue);
        m_bus.m_pInfo = &trips;
        const double dStart = bench::Seconds();
        trips.AskNext();
        const bool bDone = PumpUntil([&] { return trips.m_bDone; }, kWaitMs);
        const double dMs = (bench::Seconds() - dStart) * 1000;
        m_bus.m_pInfo = nullptr;
        // The clock has already been read, so waiting for the server to finish its script adds
        // nothing to the figure.
        return bDone && m_server.WaitDone() ? dMs : -1;
    }

    // Milliseconds from the first request to the trailer, or a negative
    // value when the export did not end whole.
    double Export()
    {
        Script();
        CAppCommandParser_VoiceInfo info;
        m_bus.m_pInfo = &info;
        auto* pExport = new CExportChannelInfoDlg(nullptr);
        if (!pExport->Create()) {
            delete pExport;
            return -1;
        }
        pExport->SetChannelID(kChannelID);
        if (!pExport->StartExport(m_path))
            return -1;
        const double dStart = bench::Seconds();
        // Sent directly, so the first step runs at once and no timer delay enters the figure.
        pExport->SendMessage(WM_TIMER, CExportChannelInfoDlg::TIMER_SHOW);
        // The dialog's instance going away is the sign that the export has ended.
        const bool bDone = PumpUntil([] { return CExportChannelInfoDlg::GetInstance() == nullptr; }, kWaitMs);
        const double dMs = (bench::Seconds() - dStart) * 1000;
        m_bus.m_pInfo = nullptr;
        return bDone && m_server.WaitDone() ? dMs : -1;
    }

    bool m_bReady = false;

private:
    // Scripts one answer per queue entry, before the clock starts. The expectation names only the
    // command, not the sub-channel, so the answers fit only requests made in the queue's order.
    void Script()
    {
        for (const stExportQueueEntry& entry : m_queue)
            m_server.Expect(protocol::VOICE_INFO_CMD, protocol::VOICE_INFO_PARA_ANNOUNCEMENT).Reply(Answer(entry.wSubChannelID));
    }

    CTestMainFrame m_frame;
    CBenchBus m_bus;
    CClientApplication* m_pApp = nullptr;
    CClientNetService* m_pNet = nullptr;
    CFakeServer m_server;
    std::deque<stExportQueueEntry> m_queue;
    std::wstring m_path;
};
} // namespace

int main()
{
    const HWND hProbe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!hProbe)
        return bench::kNeedsDisplay;
    ::DestroyWindow(hProbe);
    // The pass whose export was slowest against its own round trips.
    double dWorstExport = 0, dWorstTrips = 1;
    {
        // The inner block tears the rig down before the verdict is printed.
        CExportRig rig;
        if (!rig.m_bReady) {
            fprintf(stderr, "ChannelExportBench: the scripted server could not be reached\n");
            return 1;
        }
        for (int nPass = 1; nPass <= kPasses; ++nPass) {
            const double dTrips = rig.RoundTrips();
            const double dExport = rig.Export();
            if (dTrips < 0 || dExport < 0) {
                fprintf(stderr, "ChannelExportBench: pass %d did not end (%s)\n", nPass, dTrips < 0 ? "round trips" : "export");
                return 1;
            }
            // The 1u makes the product unsigned, as %u requires.
            printf("pass %d: %u round trips alone %8.2f ms, export of %u sub-channels %8.2f ms (%.2f times)\n", nPass,
                   kFirstLevel * (kBelowEach + 1u), dTrips, kFirstLevel * (kBelowEach + 1u), dExport, dExport / dTrips);
            // Compares ratios, not times: 150 ms against 100 (1.5) stays the worst over a later
            // 180 ms against 150 (1.2). The starting ratio of 0 / 1 lets the first pass in.
            if (dExport / dTrips > dWorstExport / dWorstTrips) {
                dWorstExport = dExport;
                dWorstTrips = dTrips;
            }
        }
    }
    bench::Verdict("channel list export against its round trips alone, highest pass", dWorstExport, "ms", dWorstTrips,
                   bench::RatioBound{kMaxRatio});
    return 0;
}
