// The signalling relay and the category-11 parser: stanzas out as 11/9 and
// 11/10, records in to the right library, and the limits on both.
#include "IMLib/NetParser/P2PFileTranParser.h"
#include "IMLib/P2P/SignalingRelay.h"
#include "IMLib/P2P/TunneloProxy.h"
#include "IMLib/P2P/WyP2PFileTransFacade.h"
#include "Support/ShortRecords.h"

#include "AssertProbe.h"
#include "P2PTestClient.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Copies the head out of the byte string, which need not be aligned for it. The record must hold
// at least the 15 bytes of the head.
stP2PSignalCmd SignalHead(const std::string& record)
{
    stP2PSignalCmd head;
    memcpy(&head, record.data(), sizeof(head));
    return head;
}

// The text behind the head, empty when the record is the head alone. A record shorter than the
// head makes substr throw.
std::string SignalText(const std::string& record)
{
    return record.substr(sizeof(stP2PSignalCmd));
}

// Builds a record from peer 77. The length is passed apart from the text so that a test can make
// them disagree, as with "<iq/>", five bytes long, announced as six.
std::string SignalRecord(uint8_t byChannel, const std::string& text, uint32_t dwLength)
{
    stP2PSignalCmd head;
    head.dwPeerID = 77;
    head.byChannel = byChannel;
    head.dwLength = dwLength;
    return std::string(reinterpret_cast<const char*>(&head), sizeof(head)) + text;
}

std::string SignalRecord(uint8_t byChannel, const std::string& text)
{
    return SignalRecord(byChannel, text, static_cast<uint32_t>(text.size()));
}

// Calls the static handler directly, so a test chooses both targets and may pass null for either.
bool Parse(const std::string& record, CWyP2PFileTransFacade* pFacade, TunneloProxy* pProxy)
{
    return CP2PFileTranParser::OnRetXmppAdapterInfo(reinterpret_cast<const stNullUserCmd*>(record.data()),
                                                    static_cast<unsigned>(record.size()), pFacade, pProxy);
}
} // namespace

TEST(SignalingRelay, TwoStanzasGiveTwoRecordsWithTheSenderInTheirFirstTag)
{
    CTestClient client(1001);
    CSignalingRelay relay(protocol::P2P_CHANNEL_FILETRANS);
    relay.SetHost(&client);
    // The text around and between the stanzas must not be sent. The sender goes at the end of each
    // stanza's first tag, before "/>" or ">", and the nested x tag stays as it is.
    const std::string text =
        "junk<iq to=\"2002@vorna\" type=\"set\" id=\"1\"/>between"
        "<iq to=\"3003@other\" type=\"result\" id=\"2\"><x a=\"1\"/></iq>tail";
    relay.ProcessXmppIqs(text.c_str(), static_cast<int>(text.size()));
    ASSERT_EQ(2u, client.m_sent.size());
    stP2PSignalCmd first = SignalHead(client.m_sent[0]);
    EXPECT_EQ(11, first.cmd);
    EXPECT_EQ(9, first.para);
    EXPECT_EQ(0u, first.dwTimestamp);
    EXPECT_EQ(2002u, first.dwPeerID);
    EXPECT_EQ(1, first.byChannel);
    EXPECT_EQ("<iq to=\"2002@vorna\" type=\"set\" id=\"1\" from=\"1001@vorna\"/>", SignalText(client.m_sent[0]));
    EXPECT_EQ(SignalText(client.m_sent[0]).size(), first.dwLength);
    // The head takes 15 bytes: cmd and para, 4 of time, 4 of peer, 1 of channel and 4 of length.
    // The first text has 57 bytes, so its record has 72.
    EXPECT_EQ(15 + first.dwLength, client.m_sent[0].size());
    EXPECT_EQ(3003u, SignalHead(client.m_sent[1]).dwPeerID);
    EXPECT_EQ("<iq to=\"3003@other\" type=\"result\" id=\"2\" from=\"1001@vorna\"><x a=\"1\"/></iq>", SignalText(client.m_sent[1]));
}

TEST(SignalingRelay, QueryIsAnsweredAndNotRelayed)
{
    CTestClient client(1001);
    CSignalingRelay relay(protocol::P2P_CHANNEL_ENGINE);
    relay.SetHost(&client);
    // The sid attribute stands before id and ends in the same letters, so a plain search for "id="
    // would find 9 and not 42.
    const std::string text = "<iq to=\"2002@vorna\" type=\"get\" sid=\"9\" id=\"42\"><q/></iq>";
    relay.ProcessXmppIqs(text.c_str(), static_cast<int>(text.size()));
    ASSERT_EQ(1u, client.m_sent.size());
    // An answer is 11 bytes: cmd and para, 4 of time, 4 of query ID and 1 of channel. It carries
    // no text.
    ASSERT_EQ(11u, client.m_sent[0].size());
    stP2PQueryAnswerCmd answer;
    memcpy(&answer, client.m_sent[0].data(), sizeof(answer));
    EXPECT_EQ(10, answer.para);
    EXPECT_EQ(42u, answer.dwQueryID);
    EXPECT_EQ(2, answer.byChannel);
}

TEST(SignalingRelay, RefusedTexts)
{
    struct Case {
        const char* name;
        std::string text;
        const char* assertion;
    };
    const std::string longText = "<iq to=\"2002@vorna\" type=\"set\">" + std::string(4096, 'x') + "</iq>";
    // The last column is the assertion a refusal must raise. An unclosed stanza has none to check;
    // it only must not be sent.
    const Case kCases[] = {
        {"no @ in to", "<iq to=\"2002\" type=\"set\"/>", "0"},
        {"no to", "<iq type=\"set\"/>", "0"},
        {"to not a number", "<iq to=\"abc@vorna\"/>", "0"},
        {"4096 bytes or more", longText, "len < 4096"},
        {"unclosed stanza", "<iq to=\"2002@vorna\"><x/>", nullptr},
    };
    for (const Case& c : kCases) {
        // A new client and relay for each case, so nothing left from one text can affect the next.
        CTestClient client(1001);
        CSignalingRelay relay(protocol::P2P_CHANNEL_FILETRANS);
        relay.SetHost(&client);
        std::string dump = AssertionsBy([&] { relay.ProcessXmppIqs(c.text.c_str(), static_cast<int>(c.text.size())); });
        EXPECT_TRUE(client.m_sent.empty()) << c.name;
        if (c.assertion) {
            EXPECT_TRUE(Recorded(dump, c.assertion)) << c.name;
        }
    }
    // Just below the limit still goes, lengthened by its from attribute.
    CTestClient client(1001);
    CSignalingRelay relay(protocol::P2P_CHANNEL_FILETRANS);
    relay.SetHost(&client);
    std::string text = "<iq to=\"2002@vorna\">";
    // The opening tag has 20 characters and the closing one 5, so 4070 fillers make exactly 4095.
    // The limit is on the text handed in: the added sender makes the sent text longer than that.
    text += std::string(4095 - text.size() - 5, 'y') + "</iq>";
    ASSERT_EQ(4095u, text.size());
    relay.ProcessXmppIqs(text.c_str(), static_cast<int>(text.size()));
    ASSERT_EQ(1u, client.m_sent.size());
    EXPECT_GT(SignalHead(client.m_sent[0]).dwLength, 4095u);

    // The same text that has just been sent is dropped when the host has no main character, since
    // there is no sender to write into it.
    CTestClient nobody(1001, false);
    relay.SetHost(&nobody);
    std::string dump = AssertionsBy([&] { relay.ProcessXmppIqs(text.c_str(), static_cast<int>(text.size())); });
    EXPECT_TRUE(nobody.m_sent.empty());
    EXPECT_TRUE(Recorded(dump, "pMainChar"));
}

TEST(FileTranParser, RecordsGoToTheirChannelAndBadOnesAreRefused)
{
    CTestClient client(2002);
    CWyP2PFileTransFacade facade;
    facade.SetHost(&client);
    ASSERT_TRUE(facade.IsLibraryLoaded());

    // An announcement with no text starts the library on this side.
    EXPECT_FALSE(facade.HasLibraryObject());
    EXPECT_TRUE(Parse(SignalRecord(1, ""), &facade, nullptr));
    EXPECT_TRUE(facade.HasLibraryObject());

    struct Case {
        const char* name;
        std::string record;
    };
    // A sender counts only if the number before its @ is the whole peer ID: 771 is not 77. Every
    // stanza needs one, and a from in a nested tag is checked as well.
    const Case kBad[] = {
        {"shorter than the head", SignalRecord(1, "").substr(0, 14)},
        {"text longer than the record", SignalRecord(1, "<iq/>", 6)},
        {"length of 4096", SignalRecord(1, std::string(4096, 'x'))},
        {"huge length", SignalRecord(1, "<iq/>", 0xFFFFFFF0u)},
        {"unknown channel", SignalRecord(3, "<iq/>")},
        // The head says the text comes from user 77.
        {"another sender", SignalRecord(1, "<iq to=\"2002@vorna\" from=\"1001@vorna\"/>")},
        {"another sender in single quotes", SignalRecord(1, "<iq from = '1001@vorna'/>")},
        {"a sender whose id starts with the peer's", SignalRecord(1, "<iq from=\"771@vorna\"/>")},
        {"a sender without a domain", SignalRecord(1, "<iq from=\"77\"/>")},
        {"a second from naming another", SignalRecord(1, "<iq from=\"77@vorna\"><x from=\"1001@vorna\"/></iq>")},
        {"a stanza without a sender", SignalRecord(1, "<iq from=\"77@vorna\"/><iq to=\"2002@vorna\"/>")},
        {"an unclosed sender", SignalRecord(1, "<iq from=\"77@vorna/>")},
        {"the engine's channel too", SignalRecord(2, "<iq from=\"1001@vorna\"/>")},
    };
    // The channel 2 case needs a real proxy: with a null one the record would count as taken
    // before its sender is looked at.
    TunneloProxy proxy;
    for (const Case& c : kBad)
        EXPECT_FALSE(Parse(c.record, &facade, &proxy)) << c.name;
    // Accepted forms: several stanzas in one record, single quotes, and a resource after the
    // domain.
    EXPECT_TRUE(Parse(SignalRecord(1, "<iq to=\"2002@vorna\" from=\"77@vorna\"/><iq from='77@vorna/r'></iq>"), &facade, nullptr));

    // A missing target raises an assertion, yet the record counts as taken. "<iq/>" has no sender,
    // so this also shows that the target is checked before the text.
    std::string dump = AssertionsBy([&] { EXPECT_TRUE(Parse(SignalRecord(2, "<iq/>"), &facade, nullptr)); });
    EXPECT_TRUE(Recorded(dump, "pProxy"));
    dump = AssertionsBy([&] { EXPECT_TRUE(Parse(SignalRecord(1, "<iq/>"), nullptr, nullptr)); });
    EXPECT_TRUE(Recorded(dump, "pFacade"));

    CP2PFileTranParser parser;
    const std::string answer = SignalRecord(1, "");
    std::string other = answer;
    // Byte 1 is para. The parser object takes 11/9 and refuses the same bytes as 11/10, a record
    // this side only sends.
    other[1] = 10;
    EXPECT_FALSE(parser.ParaseCommand(reinterpret_cast<const stNullUserCmd*>(other.data()), static_cast<unsigned>(other.size())));
}

TEST(FileTransFacade, SendToPeerZeroAnnouncesButStartsNothing)
{
    CTestClient client(1001);
    CWyP2PFileTransFacade facade;
    facade.SetHost(&client);
    // Peer 0 still gets its announcement, a bare head of 15 bytes, and the library object is
    // created, but no transfer number comes back.
    EXPECT_EQ(0u, facade.SendFile(0, "C:\\any.txt"));
    ASSERT_EQ(1u, client.m_sent.size());
    ASSERT_EQ(15u, client.m_sent[0].size());
    stP2PSignalCmd head = SignalHead(client.m_sent[0]);
    EXPECT_EQ(0u, head.dwPeerID);
    EXPECT_EQ(1, head.byChannel);
    EXPECT_EQ(0u, head.dwLength);
    EXPECT_TRUE(facade.HasLibraryObject());
    EXPECT_TRUE(client.m_events.empty());
    // A file that is not there starts no transfer either.
    EXPECT_EQ(0u, facade.SendFile(2002, "C:\\no\\such\\file.txt"));
}

TEST(FileTransFacade, WithoutAMainCharacterTheLibraryWaits)
{
    CTestClient client(1001, false);
    CWyP2PFileTransFacade facade;
    facade.SetHost(&client);
    // Init() needs the main character. Without one it raises an assertion and creates nothing, and
    // accepting or cancelling then finds no library object.
    std::string dump = AssertionsBy([&] { facade.Init(); });
    EXPECT_TRUE(Recorded(dump, "0"));
    EXPECT_FALSE(facade.HasLibraryObject());
    dump = AssertionsBy([&] {
        EXPECT_FALSE(facade.AcceptFile(1, "C:\\x"));
        facade.CancelFile(1);
    });
    EXPECT_TRUE(Recorded(dump, "m_pLibJingleApp"));
    // The failed Init() is not final: once the character exists, calling it again creates the
    // object.
    client.m_bHasMainChar = true;
    facade.Init();
    EXPECT_TRUE(facade.HasLibraryObject());
}

TEST(P2PParser, ListedRecordsOneByteShortAreRefusedByName)
{
    CP2PFileTranParser parser;
    // The parser answers only true or false, so the lambda turns that into the word the shared
    // helper compares with "refused".
    ExpectShortRecordsRefused(protocol::P2P_CMD, protocol::kP2PRecords, "refused", [&](const std::string& record) {
        return parser.ParaseCommand(reinterpret_cast<const stNullUserCmd*>(record.data()), static_cast<unsigned>(record.size()))
                   ? "taken"
                   : "refused";
    });
}
