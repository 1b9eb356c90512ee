// A message from one real client to another through the demo server: from
// Alice's send button to the text in Bob's open chat window. Beside each
// trip goes the same message between two bare wire clients of the same
// server (Carol to Dave), the wire's share of it: what is over it is the
// two programs' own work. Prints the median of both and their ratio.
#include "DemoBench.h"
#include "DemoWireClient.h"

#include "IMLib/Protocol/ChatCmd.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
const int kMessages = 15;
const double kBoundMs = 100;
const DWORD kSendGapMs = 700;

// Carol's message to Dave, sent to its arrival; negative when it did not come.
double BareTrip(CBareClient& carol, CBareClient& dave, const std::string& text)
{
    stSendChatMsgChatUserCmd head;
    head.dwPeerID = 10004;
    head.wTextLen = static_cast<uint16_t>(text.size() + 1);
    const double dStart = bench::Seconds();
    carol.Send(Bytes(head) + text + '\0');
    const std::string got = dave.Read(protocol::CHAT_CMD, protocol::CHAT_PARA_MESSAGE);
    return got.empty() ? -1 : bench::Seconds() - dStart;
}

// Alice's text sent from her chat window to its showing in Bob's view,
// which is read again a millisecond after each reading; negative when it
// did not show within the guard.
double ClientTrip(HWND hInput, HWND hBobView, const std::wstring& text)
{
    ::SendMessageW(hInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    const double dStart = bench::Seconds();
    ::PostMessageW(::GetParent(hInput), WM_COMMAND, IDC_CHAT_SEND, 0);
    while (WholeTextOf(hBobView).find(text) == std::wstring::npos) {
        if (bench::Seconds() - dStart > kGuardWaitMs / 1e3)
            return -1;
        ::Sleep(1);
    }
    return bench::Seconds() - dStart;
}

class MessageLatency : public DemoSession {};

TEST_F(MessageLatency, AliceToBobAgainstTheBareWire)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    const stChatWindow chat = LogOnBobThenAliceInChat(alice, bob);
    ASSERT_NE(nullptr, chat.hInput);
    const HWND hInput = chat.hInput;

    // The first message opens Bob's chat window, or his tray's notice does.
    TypeAndSend(hInput, L"你好");
    const HWND hBobChat = bob.ShownThroughTray(L"和爱丽丝聊天中");
    ASSERT_NE(nullptr, hBobChat) << bob.Logs();
    const HWND hBobView = FindDescendant(hBobChat, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hBobView);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(hBobView).find(L"你好") != std::wstring::npos; }));

    CBareClient carol(m_server.GetGatewayPort()), dave(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOnGateway(carol, m_server, "carol", "carol123").empty());
    ASSERT_FALSE(LogOnGateway(dave, m_server, "dave", "dave123").empty());

    std::vector<double> clientTrips, bareTrips;
    for (int i = 0; i < kMessages; ++i) {
        const double dBare = BareTrip(carol, dave, "message " + std::to_string(i));
        const double dClient = ClientTrip(hInput, hBobView, L"第" + std::to_wstring(i) + L"条消息");
        ASSERT_GE(dBare, 0) << "Dave got no message " << i;
        ASSERT_GE(dClient, 0) << "Bob's window did not show message " << i << "\nBob's view: "
                              << appWideToAnsi(WholeTextOf(hBobView), CP_UTF8) << "\nAlice's input: "
                              << appWideToAnsi(TextOf(hInput), CP_UTF8) << "\n"
                              << ServerLog();
        bareTrips.push_back(dBare * 1e3);
        clientTrips.push_back(dClient * 1e3);
        // The chat window takes one message each half second: the next one
        // waits for that, and for this one's history write and repaint.
        ::Sleep(kSendGapMs);
    }
    printf("%-40s %12.1f ms (fastest), %.1f ms (slowest)\n", "Alice to Bob's view",
           *std::min_element(clientTrips.begin(), clientTrips.end()), *std::max_element(clientTrips.begin(), clientTrips.end()));
    bench::Verdict("message from send to the peer's view, median", bench::Median(clientTrips), "ms", bench::Median(bareTrips),
                   bench::FigureBound{kBoundMs});
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}
} // namespace

int main(int argc, char** argv)
{
    return RunDemoBench(argc, argv, "MessageLatencyBench");
}
