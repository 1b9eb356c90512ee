// Two client instances in one process, each with its own file-transfer
// facade and library object, moving files over loopback through the
// wyP2PFileTrans stand-in, with the signalling relayed as the server would.
#include "IMLib/P2P/WyP2PFileTransFacade.h"

#include "P2PTestClient.h"
#include "Platform/Outside/P2PStandInKit.h"
#include "Support/TempDir.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <thread>

namespace {
// The stanzas written out further down spell these ids as 1001@vorna and 2002@vorna, so a change
// here has to be made in that text as well.
const uint32_t kSenderID = 1001;
const uint32_t kReceiverID = 2002;
// 5,242,880 bytes. The cancelling tests act only on a progress event that reports less than this,
// so the file must be big enough to give at least one such event before its end.
const uint32_t kBigSize = 5 * 1024 * 1024;

// The generator is built anew with a fixed seed on each call, so the same n gives the same bytes
// in every run and in every test. The low byte of each 32-bit output is kept.
std::string RandomBytes(size_t n)
{
    std::mt19937 rng(12345);
    std::string out(n, '\0');
    for (char& c : out)
        c = static_cast<char>(rng());
    return out;
}

bool Exists(const std::wstring& path)
{
    // A directory counts as existing too, and any failure to read the attributes counts as absent.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What the file's Internet-zone mark says; empty without one.
std::string ZoneOf(const std::wstring& path)
{
    // The mark is an alternate data stream named after the file, which only a file system with
    // streams, such as NTFS, can hold. The temp folder has to be on one.
    return ReadWholeFile(path + L":Zone.Identifier");
}
// Zone 3 is the Internet zone. The tests compare the whole stream, so the line ends count too.
const char kInternetZone[] = "[ZoneTransfer]\r\nZoneId=3\r\n";

// The value of a number attribute of the first relayed record holding what.
uint32_t RelayedNumber(const std::vector<std::string>& records, const char* pszWhat, const std::string& name)
{
    // A record counts only if it holds both pszWhat and the attribute. The space put before the
    // name keeps a search for id from stopping at sid. The 3 skips that space, the equals sign and
    // the opening quote: for port the digits start 4 + 3 = 7 characters after n, and strtoul ends
    // at the closing quote.
    for (const std::string& record : records) {
        size_t n = record.find(pszWhat) == std::string::npos ? std::string::npos : record.find(" " + name + "=\"");
        if (n != std::string::npos)
            return static_cast<uint32_t>(strtoul(record.c_str() + n + name.size() + 3, nullptr, 10));
    }
    // Zero stands for not found, so a caller must treat it as a failure, as the guessed-id test
    // does with the port.
    return 0;
}

// Each test gets two linked clients with a facade each. A test usually calls Offer, lets the
// receiver accept or cancel, pumps messages until the expected events are in, and then looks at
// the recorded events and the recv folder. Members are destroyed in reverse order, which matters
// here: the facades go first, while the clients they were given as hosts still live, and the
// folder goes last.
class P2PTransfer : public ::testing::Test {
protected:
    // The clients hold plain pointers to the facades, which Deliver hands to the parser, while the
    // unique_ptr members own them. A test that resets an owner early must clear the client's
    // pointer as well.
    void SetUp() override
    {
        // One call sets the peer on both sides. Without it a record would be stored in m_sent but
        // not relayed.
        m_sender.Link(m_receiver);
        for (CTestClient* p : {&m_sender, &m_receiver}) {
            p->m_pFacade = new CWyP2PFileTransFacade;
            p->m_pFacade->SetHost(p);
        }
        m_senderFacade.reset(m_sender.m_pFacade);
        m_receiverFacade.reset(m_receiver.m_pFacade);
        CreateDirectoryW(m_dir.File(L"recv").c_str(), nullptr);
    }

    // Writes a file to send and offers it; the receiver's transfer id.
    uint32_t Offer(const std::wstring& name, const std::string& bytes)
    {
        // The receiver's id comes from its own request event, because m_dwSendID is the sender's
        // id for the transfer. The checks are EXPECT and not ASSERT since the method returns a
        // value; with no request event it returns 0.
        WriteWholeFile(m_dir.File(name), bytes);
        m_dwSendID = m_senderFacade->SendFile(kReceiverID, Ansi(m_dir.File(name)).c_str());
        EXPECT_NE(0u, m_dwSendID);
        EXPECT_TRUE(PumpUntil([&] { return m_receiver.Saw(WM_FILETRANS_RECV_REQUEST); }));
        std::vector<stSeenEvent> offers = m_receiver.Events(WM_FILETRANS_RECV_REQUEST);
        return offers.empty() ? 0 : offers.back().info.dwTransID;
    }

    std::string ReceivePath(const std::string& name) const
    {
        // The folder is passed with its trailing backslash, the form the path table further down
        // uses too.
        return CWyP2PFileTransFacade::MakeReceivePath(Ansi(m_dir.File(L"recv\\")), name.c_str());
    }

    // The facade takes narrow strings, while the temp folder and the file checks work with wide
    // ones.
    static std::string Ansi(const std::wstring& text) { return appWideToAnsi(text); }

    CTempDir m_dir;
    CTestClient m_sender{kSenderID};
    CTestClient m_receiver{kReceiverID};
    std::unique_ptr<CWyP2PFileTransFacade> m_senderFacade;
    std::unique_ptr<CWyP2PFileTransFacade> m_receiverFacade;
    uint32_t m_dwSendID = 0;
};

// Checks that each progress event reports strictly more bytes than the one before, so a repeated
// count fails, and that the last one reaches dwLast. It compares the file size with kBigSize and
// so suits only files of that size.
void ExpectRisingTo(const std::vector<stSeenEvent>& progress, uint32_t dwLast)
{
    // This leaves only the helper, not the calling test, and keeps back() off an empty vector.
    ASSERT_FALSE(progress.empty());
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_LT(progress[i - 1].info.dwTransferred, progress[i].info.dwTransferred);
    EXPECT_EQ(dwLast, progress.back().info.dwTransferred);
    EXPECT_EQ(kBigSize, progress.back().info.dwFileSize);
}
} // namespace

TEST_F(P2PTransfer, FiveMegabytesArriveByteForByteWithProgress)
{
    const std::string bytes = RandomBytes(kBigSize);
    const uint32_t dwRecvID = Offer(L"photos 2010.bin", bytes);

    // The announcement went first and started the receiver's library.
    ASSERT_FALSE(m_sender.m_sent.empty());
    EXPECT_EQ(15u, m_sender.m_sent[0].size());
    EXPECT_TRUE(m_receiverFacade->HasLibraryObject());

    std::vector<stSeenEvent> started = m_sender.Events(WM_FILETRANS_SEND_START);
    // ASSERT, because the lines below index the first element.
    ASSERT_EQ(1u, started.size());
    EXPECT_EQ(kReceiverID, started[0].info.dwPeerID);
    EXPECT_EQ(m_dwSendID, started[0].info.dwTransID);
    EXPECT_EQ(kBigSize, started[0].info.dwFileSize);
    EXPECT_EQ(Ansi(L"photos 2010.bin"), started[0].fileName);

    stSeenEvent offer = m_receiver.Events(WM_FILETRANS_RECV_REQUEST)[0];
    EXPECT_EQ(kSenderID, offer.info.dwPeerID);
    EXPECT_EQ(kBigSize, offer.info.dwFileSize);
    ASSERT_EQ(Ansi(L"photos 2010.bin"), offer.fileName);

    // The relayed offer names its sender for the peer's library.
    const std::string from = "from=\"1001@vorna\"";
    bool bRelayed = false;
    // The offer is not the first record, so all of them are searched, and both texts must stand in
    // the same one.
    for (const std::string& record : m_sender.m_sent)
        bRelayed |= record.find(from) != std::string::npos && record.find("offer") != std::string::npos;
    EXPECT_TRUE(bRelayed);

    const std::string path = ReceivePath(offer.fileName);
    // The refused second call must not disturb the first: the transfer still has to complete
    // below.
    ASSERT_TRUE(m_receiverFacade->AcceptFile(dwRecvID, path.c_str()));
    EXPECT_FALSE(m_receiverFacade->AcceptFile(dwRecvID, path.c_str()));  // once only
    // Each side reports its own end in its own event, so the wait needs both before the files and
    // counts are checked.
    ASSERT_TRUE(PumpUntil([&] { return m_sender.Saw(WM_FILETRANS_SEND_COMPLETE) && m_receiver.Saw(WM_FILETRANS_RECV_COMPLETE); }));

    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both 5 MB strings.
    EXPECT_TRUE(bytes == ReadWholeFile(m_dir.File(L"recv\\photos 2010.bin")));
    EXPECT_EQ(kInternetZone, ZoneOf(m_dir.File(L"recv\\photos 2010.bin")));
    ExpectRisingTo(m_sender.Events(WM_FILETRANS_SEND_PROGRESS), kBigSize);
    ExpectRisingTo(m_receiver.Events(WM_FILETRANS_RECV_PROGRESS), kBigSize);
    EXPECT_EQ(kBigSize, m_receiver.Events(WM_FILETRANS_RECV_COMPLETE)[0].info.dwTransferred);
    EXPECT_EQ(dwRecvID, m_receiver.Events(WM_FILETRANS_RECV_COMPLETE)[0].info.dwTransID);
    EXPECT_TRUE(m_sender.Saw(WM_FILETRANS_SEND_CONNECTED));
    EXPECT_TRUE(m_receiver.Saw(WM_FILETRANS_RECV_CONNECTED));
    EXPECT_FALSE(m_sender.Saw(WM_FILETRANS_SEND_ERROR));
    EXPECT_FALSE(m_receiver.Saw(WM_FILETRANS_RECV_ERROR));
}

TEST_F(P2PTransfer, SenderCancelsWhileSending)
{
    const uint32_t dwRecvID = Offer(L"big.bin", RandomBytes(kBigSize));
    // The handler is set before the file is accepted, so no progress is missed. It runs inside the
    // delivery of the event, which means CancelFile is called from within the facade's own
    // notification, and again for each further partial progress event. A report of the full size
    // is left alone, as there is nothing left to cancel.
    m_sender.m_onEvent = [&](const stSeenEvent& e) {
        if (e.nMessage == WM_FILETRANS_SEND_PROGRESS && e.info.dwTransferred < kBigSize)
            m_senderFacade->CancelFile(e.info.dwTransID);
    };
    ASSERT_TRUE(m_receiverFacade->AcceptFile(dwRecvID, ReceivePath("big.bin").c_str()));
    ASSERT_TRUE(PumpUntil([&] { return m_sender.Saw(WM_FILETRANS_SEND_LOCAL_CANCEL) && m_receiver.Saw(WM_FILETRANS_RECV_REMOTE_CANCEL); }));
    // The cancel event carries the count reached, which must stay short of the whole file.
    EXPECT_LT(m_sender.Events(WM_FILETRANS_SEND_LOCAL_CANCEL)[0].info.dwTransferred, kBigSize);
    EXPECT_FALSE(m_receiver.Saw(WM_FILETRANS_RECV_COMPLETE));
    EXPECT_FALSE(Exists(m_dir.File(L"recv\\big.bin")));  // the partial file is gone
}

TEST_F(P2PTransfer, ReceiverCancelsWhileReceiving)
{
    const uint32_t dwRecvID = Offer(L"big.bin", RandomBytes(kBigSize));
    // The mirror of the sender's case: the side that cancels sees LOCAL_CANCEL and the other
    // REMOTE_CANCEL.
    m_receiver.m_onEvent = [&](const stSeenEvent& e) {
        if (e.nMessage == WM_FILETRANS_RECV_PROGRESS && e.info.dwTransferred < kBigSize)
            m_receiverFacade->CancelFile(e.info.dwTransID);
    };
    ASSERT_TRUE(m_receiverFacade->AcceptFile(dwRecvID, ReceivePath("big.bin").c_str()));
    ASSERT_TRUE(PumpUntil([&] { return m_receiver.Saw(WM_FILETRANS_RECV_LOCAL_CANCEL) && m_sender.Saw(WM_FILETRANS_SEND_REMOTE_CANCEL); }));
    // A cancel by the peer must reach the sender as that alone, neither as a finished transfer nor
    // as an error.
    EXPECT_FALSE(m_sender.Saw(WM_FILETRANS_SEND_COMPLETE));
    EXPECT_FALSE(m_sender.Saw(WM_FILETRANS_SEND_ERROR));
    EXPECT_FALSE(Exists(m_dir.File(L"recv\\big.bin")));
}

TEST_F(P2PTransfer, ReceiverRefusesTheOffer)
{
    const uint32_t dwRecvID = Offer(L"small.txt", "hello");
    // Cancelling an offer that was not yet accepted is how it is refused. It ends the transfer on
    // both sides, so the id can no longer be accepted, and no connection is reported.
    m_receiverFacade->CancelFile(dwRecvID);
    ASSERT_TRUE(PumpUntil([&] { return m_receiver.Saw(WM_FILETRANS_RECV_LOCAL_CANCEL) && m_sender.Saw(WM_FILETRANS_SEND_REMOTE_CANCEL); }));
    EXPECT_FALSE(m_receiverFacade->AcceptFile(dwRecvID, ReceivePath("small.txt").c_str()));
    EXPECT_FALSE(m_sender.Saw(WM_FILETRANS_SEND_CONNECTED));
    EXPECT_FALSE(Exists(m_dir.File(L"recv\\small.txt")));
}

TEST_F(P2PTransfer, SenderWithdrawsTheOfferBeforeItIsAccepted)
{
    const uint32_t dwRecvID = Offer(L"small.txt", "hello");
    m_senderFacade->CancelFile(m_dwSendID);
    ASSERT_TRUE(PumpUntil([&] { return m_sender.Saw(WM_FILETRANS_SEND_LOCAL_CANCEL) && m_receiver.Saw(WM_FILETRANS_RECV_REMOTE_CANCEL); }));
    // The remote cancel must carry the receiver's own id for the transfer, the one its request
    // event gave, for a window to find the right entry.
    EXPECT_EQ(dwRecvID, m_receiver.Events(WM_FILETRANS_RECV_REMOTE_CANCEL)[0].info.dwTransID);
    EXPECT_FALSE(m_receiverFacade->AcceptFile(dwRecvID, ReceivePath("small.txt").c_str()));
}

TEST_F(P2PTransfer, EmptyFileCompletes)
{
    // With no bytes to send, both sides must still report completion, and the receiver must still
    // create the file and mark it.
    const uint32_t dwRecvID = Offer(L"empty.txt", "");
    ASSERT_TRUE(m_receiverFacade->AcceptFile(dwRecvID, ReceivePath("empty.txt").c_str()));
    ASSERT_TRUE(PumpUntil([&] { return m_sender.Saw(WM_FILETRANS_SEND_COMPLETE) && m_receiver.Saw(WM_FILETRANS_RECV_COMPLETE); }));
    EXPECT_TRUE(Exists(m_dir.File(L"recv\\empty.txt")));
    EXPECT_EQ(kInternetZone, ZoneOf(m_dir.File(L"recv\\empty.txt")));
}

TEST_F(P2PTransfer, ATransferIsNotTakenWithAGuessedId)
{
    const std::string kContent = RandomBytes(100000);
    const uint32_t dwRecvID = Offer(L"secret.bin", kContent);
    // The port is read from the offer the sender really relayed; 0 would mean that no such record
    // was found.
    const uint32_t dwPort = RelayedNumber(m_sender.m_sent, "offer", "port");
    ASSERT_NE(0u, dwPort);
    // Another program on the machine connects first and gives the id, as
    // ids go, and a key it can only guess.
    standin::StartWinsock();
    standin::CSocket thief(standin::ConnectLoopback(static_cast<uint16_t>(dwPort)));
    ASSERT_TRUE(thief.IsValid());
    // Twenty bytes: the four of the sender's transfer id, followed by sixteen that stay zero as
    // the guessed key.
    std::string guess(20, '\0');
    memcpy(&guess[0], &m_dwSendID, sizeof(m_dwSendID));
    standin::StopTest never = [] { return false; };
    ASSERT_EQ(standin::IO_OK, standin::SendAll(thief.Get(), guess.data(), guess.size(), never));
    char byFirst = 0;
    // The unsigned difference stays right when the tick count wraps around, so the wait ends after
    // about 30 seconds in any case.
    const DWORD dwStart = GetTickCount();
    standin::StopTest patience = [dwStart] { return GetTickCount() - dwStart > 30000; };
    // A closed connection and a wait that runs out both pass; only a byte received from the sender
    // fails.
    EXPECT_NE(standin::IO_OK, standin::RecvAll(thief.Get(), &byFirst, 1, patience)) << "the sender answered a guess";
    // The guessing connection is closed first. The genuine receiver then accepts the same offer,
    // which shows that the failed try did not use it up.
    thief.Reset();

    ASSERT_TRUE(m_receiverFacade->AcceptFile(dwRecvID, ReceivePath("secret.bin").c_str()));
    ASSERT_TRUE(PumpUntil([&] { return m_sender.Saw(WM_FILETRANS_SEND_COMPLETE) && m_receiver.Saw(WM_FILETRANS_RECV_COMPLETE); }));
    EXPECT_TRUE(kContent == ReadWholeFile(m_dir.File(L"recv\\secret.bin")));
}

TEST_F(P2PTransfer, AnOfferedPortThatCannotAnswerForTheSessionGivesNothing)
{
    // A port on this machine that serves whatever it likes, in the frames
    // a sender would send.
    standin::StartWinsock();
    uint16_t wPort = 0;
    // wPort comes back with the port listened on, and the offer below is built with it.
    standin::CSocket listener(standin::ListenLoopback(wPort));
    ASSERT_TRUE(listener.IsValid());
    std::thread service([&] {
        standin::StopTest never = [] { return false; };
        standin::CSocket s(accept(listener.Get(), nullptr, nullptr));
        // The literals hold zero bytes, so their length is given; without it the string would end
        // at the first zero.
        std::string frames;
        frames += std::string("\x01\x05\x00\x00\x00", 5) + "evil!";
        frames += std::string("\x02\x00\x00\x00\x00", 5);
        frames += std::string(32, 'x');
        standin::SendAll(s.Get(), frames.data(), frames.size(), never);
        char by[64];
        // What the receiver sends is read and dropped until it closes the connection. The service
        // does not hang up first, so the transfer is not ended by a lost connection.
        while (recv(s.Get(), by, sizeof(by), 0) > 0) {
        }
    });
    // No sender has announced anything in this test, so the receiver's library is started by hand
    // before the offer is delivered.
    m_receiverFacade->Init();
    // The stated size of 5 matches the five bytes of content the service sends, so the size gives
    // no reason to refuse the file.
    const std::string offer = "<iq to=\"2002@vorna\" type=\"set\" id=\"1\" from=\"1001@vorna\"><file action=\"offer\" sid=\"7\" "
                              "name=\"evil.txt\" size=\"5\" port=\"" + std::to_string(wPort) + "\" key=\"" + std::string(64, '0') +
                              "\"/></iq>";
    ASSERT_TRUE(m_receiver.Deliver(kSenderID, protocol::P2P_CHANNEL_FILETRANS, offer));
    ASSERT_TRUE(PumpUntil([&] { return m_receiver.Saw(WM_FILETRANS_RECV_REQUEST); }));
    const uint32_t dwRecvID = m_receiver.Events(WM_FILETRANS_RECV_REQUEST)[0].info.dwTransID;
    ASSERT_TRUE(m_receiverFacade->AcceptFile(dwRecvID, ReceivePath("evil.txt").c_str()));
    // Waiting for either outcome lets a wrong completion fail at the check below instead of
    // running into the timeout.
    ASSERT_TRUE(PumpUntil([&] { return m_receiver.Saw(WM_FILETRANS_RECV_ERROR) || m_receiver.Saw(WM_FILETRANS_RECV_COMPLETE); }));
    // The thread ends once the receiver has closed its socket, so joining here also waits for
    // that.
    service.join();
    EXPECT_TRUE(m_receiver.Saw(WM_FILETRANS_RECV_ERROR));
    EXPECT_FALSE(Exists(m_dir.File(L"recv\\evil.txt")));
}

TEST_F(P2PTransfer, OfferedNamesThatLeaveTheReceiveFolderAreRefused)
{
    // A forged peer offers names that would point out of the folder.
    const char* const kNames[] = {"..\\evil.txt", "sub/evil.txt", "C:evil.txt", "CON", "nul.txt", "a..b"};
    m_receiverFacade->Init();
    for (const char* pszName : kNames) {
        std::string stanza = std::string("<iq to=\"2002@vorna\" type=\"set\" id=\"1\" from=\"1001@vorna\"><file action=\"offer\" sid=\"7\" name=\"") +
                             pszName + "\" size=\"5\" port=\"9\" key=\"" + std::string(64, '0') + "\"/></iq>";
        // Cleared for each name, so that the cancel found below answers this offer and not an
        // earlier one.
        m_receiver.m_sent.clear();
        // The parser takes the record, as the stanza names the user it was delivered from. The
        // refusal of the file name comes later, as a cancel record.
        ASSERT_TRUE(m_receiver.Deliver(kSenderID, protocol::P2P_CHANNEL_FILETRANS, stanza)) << pszName;
        // The refusal goes back to the peer; the windows never hear of it.
        ASSERT_TRUE(PumpUntil([&] {
            for (const std::string& record : m_receiver.m_sent) {
                if (record.find("action=\"cancel\"") != std::string::npos)
                    return true;
            }
            return false;
        })) << pszName;
    }
    // Checked after all the names, so a single event from any of them fails the test.
    EXPECT_TRUE(m_receiver.m_events.empty());

    struct Case {
        const char* name;
        bool bAccepted;
    };
    // MakeReceivePath applies its own check and returns an empty string for a refused name, the
    // empty name included.
    const Case kPaths[] = {{"report.doc", true}, {"..\\x", false}, {"", false}, {"d:\\x", false}, {"aux", false}};
    for (const Case& c : kPaths)
        EXPECT_EQ(c.bAccepted, !CWyP2PFileTransFacade::MakeReceivePath("C:\\recv\\", c.name).empty()) << c.name;
    EXPECT_EQ("C:\\recv\\report.doc", CWyP2PFileTransFacade::MakeReceivePath("C:\\recv\\", "report.doc"));
}

TEST_F(P2PTransfer, NoOneSpeaksForAFriend)
{
    const uint32_t kIntruderID = 3003;
    const std::string kContent = "genuine";
    const uint32_t dwRecvID = Offer(L"genuine.txt", kContent);
    // The forged cancel names the live transfer, so it would end the genuine one if it were let
    // through.
    const std::string sid = std::to_string(m_dwSendID);
    // The intruder's own records, as the server stamps them with his id,
    // each naming the friend as its sender.
    const std::string kForged[] = {
        "<iq to=\"2002@vorna\" type=\"set\" id=\"1\" from=\"1001@vorna\"><file action=\"cancel\" side=\"sender\" sid=\"" + sid +
            "\"/></iq>",
        "<iq to=\"2002@vorna\" type=\"set\" id=\"2\" from='1001@vorna'><file action=\"offer\" sid=\"9\" name=\"a.txt\" size=\"5\" port=\"9\"/></iq>",
        "<iq to=\"2002@vorna\" type=\"set\" id=\"3\" from=\"3003@vorna\" from=\"1001@vorna\"><file action=\"offer\" sid=\"9\" name=\"b.txt\" size=\"5\" port=\"9\"/></iq>",
        "<iq to=\"2002@vorna\" type=\"set\" id=\"4\"><file from=\"1001@vorna\" action=\"offer\" sid=\"9\" name=\"c.txt\" size=\"5\" port=\"9\"/></iq>",
    };
    // Deliver passes the intruder's id beside the text, and the parser has to refuse each record
    // because the two do not agree.
    for (const std::string& text : kForged)
        EXPECT_FALSE(m_receiver.Deliver(kIntruderID, protocol::P2P_CHANNEL_FILETRANS, text)) << text;
    // Whatever the library did with them, it did on its thread: the
    // friend's genuine offer still goes through, and nothing else came.
    ASSERT_TRUE(m_receiverFacade->AcceptFile(dwRecvID, ReceivePath("genuine.txt").c_str()));
    ASSERT_TRUE(PumpUntil([&] { return m_sender.Saw(WM_FILETRANS_SEND_COMPLETE) && m_receiver.Saw(WM_FILETRANS_RECV_COMPLETE); }));
    EXPECT_EQ(kContent, ReadWholeFile(m_dir.File(L"recv\\genuine.txt")));
    // The one request is the genuine offer; a second would mean that a forged one got through.
    EXPECT_EQ(1u, m_receiver.Events(WM_FILETRANS_RECV_REQUEST).size());
    EXPECT_FALSE(m_receiver.Saw(WM_FILETRANS_RECV_REMOTE_CANCEL));
}

TEST_F(P2PTransfer, DestroyingAFacadeMidTransferEndsItCleanly)
{
    const uint32_t dwRecvID = Offer(L"big.bin", RandomBytes(kBigSize));
    ASSERT_TRUE(m_receiverFacade->AcceptFile(dwRecvID, ReceivePath("big.bin").c_str()));
    ASSERT_TRUE(PumpUntil([&] { return m_receiver.Saw(WM_FILETRANS_RECV_PROGRESS); }));
    // Cleared before the facade is destroyed, because records from the receiver are still relayed
    // to this client, and Deliver would pass the parser a dangling pointer.
    m_sender.m_pFacade = nullptr;
    m_senderFacade.reset();
    // With the sender's facade gone, the receiver must report an error, not a completion, and
    // remove its partial file.
    ASSERT_TRUE(PumpUntil([&] { return m_receiver.Saw(WM_FILETRANS_RECV_ERROR); }));
    EXPECT_FALSE(Exists(m_dir.File(L"recv\\big.bin")));
}
