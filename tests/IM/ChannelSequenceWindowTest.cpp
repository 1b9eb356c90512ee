// The channel list management dialog and the channel list export: the file
// written for a tree whose announcements the scripted server sends one
// request at a time, the order of the queue, the time-out on the driven
// clock and the cut-short export marked incomplete, the proposed name, the
// order request and the server's answer closing the dialog, and the
// pictures of the dialog, the progress window and the result box.
#include "FakeServer/FakeServer.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceSecondary.h"
#include "IM/VoiceChannel/Admin/ChannelListExport.h"
#include "IM/VoiceChannel/Admin/ChannelSequenceDlg.h"
#include "IM/VoiceChannel/Admin/ChannelSequenceIds.h"
#include "IM/VoiceChannel/Admin/ExportChannelInfoDlg.h"
#include "IM/VoiceChannel/Admin/FileSaveSuccessDlg.h"
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"
#include "IMLib/TestNetIO.h"
#include "IMTestSupport.h"
#include "DrivenDialog.h"
#include "Support/MessagePump.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/ChannelFixture.h"
#include "Voice/MainConnectionRig.h"
#include "Voice/Parser/VoiceParser.h"
#include "WySystem/FrameAllocator.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
using namespace channel_fixture;

// B1 has the higher id but must be listed before B2, so sorting by id would fail the tests. The
// ids stay below 256 because the checks on sent requests look at the low byte alone.
const uint16_t kA = 41, kB = 42, kC = 43, kB1 = 52, kB2 = 51;
const uint32_t kServerTime = 1767323045;
const stImageTolerance kTolerance = {8, 40};

// Milliseconds, moved by the tests themselves, so thirty seconds of waiting cost no real time. It
// is global, hence the reset in SetUp.
uint32_t g_dwClock = 0;
uint32_t DrivenClock()
{
    return g_dwClock;
}

// Converts with the system's ANSI code page, so the bytes are GBK where that page is 936.
std::string Gbk(const std::wstring& text)
{
    return appWideToAnsi(text, CP_ACP);
}

// Binary mode keeps the CR LF pairs that Lines puts into the expected text. A file that can't be
// opened reads as an empty string.
std::string ReadFile(const std::wstring& path)
{
    std::ifstream in(appWideToAnsi(path, CP_ACP), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The last line gets its CR LF too, and an empty string in the list becomes a blank line.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

// The text travels as UTF-8 with its closing zero, and wLen counts that zero. "A的公告" is 10 bytes,
// so wLen is 11; an empty text still sends one byte with wLen 1.
std::string AnnouncementAnswer(uint16_t wID, const std::wstring& text)
{
    const std::string utf8 = appWideToAnsi(text, CP_UTF8);
    stExportAnnouncementCmd answer;
    answer.cmd = protocol::VOICE_INFO_CMD;
    answer.para = protocol::VOICE_INFO_PARA_ANNOUNCEMENT;
    answer.qwChannelID = kChannelID;
    answer.wSubChannelID = wID;
    answer.wLen = static_cast<uint16_t>(utf8.size() + 1);
    return std::string(reinterpret_cast<const char*>(&answer), sizeof(answer)) + utf8 + '\0';
}

// 13/161 result 1 with the entries given as (id, order).
std::string OrderAnswer(const std::vector<std::pair<uint16_t, uint16_t>>& entries)
{
    stOrderSavedCmd head;
    head.cmd = protocol::VOICE_CMD;
    head.para = protocol::VOICE_PARA_ORDER_SAVED;
    head.qwChannelID = kChannelID;
    head.byResult = protocol::ORDER_RESULT_SAVED;
    std::string out(reinterpret_cast<const char*>(&head), sizeof(head));
    // The count is a separate 32-bit value between the head and the entries, so it is appended on
    // its own.
    const uint32_t dwCount = static_cast<uint32_t>(entries.size());
    out.append(reinterpret_cast<const char*>(&dwCount), sizeof(dwCount));
    for (const auto& e : entries) {
        stOrderEntry entry;
        entry.wSubChannelID = e.first;
        entry.wOrder = e.second;
        out.append(reinterpret_cast<const char*>(&entry), sizeof(entry));
    }
    return out;
}

// What the dialog's seams saw; the dialog deletes itself with its window.
struct stSeen {
    std::wstring proposed;
    int nResultDialogs = 0;
    std::vector<std::wstring> opened;
};

// Replaces the three steps that would need a user or start another program: choosing the path, the
// result box and the shell. The export and save logic of the base class runs unchanged.
class CTestSequenceDlg : public CChannelSequenceDlg {
public:
    CTestSequenceDlg(IWYNetworkIO* pNet, stSeen& seen, std::wstring path, int nResult)
        : CChannelSequenceDlg(pNet), m_seen(seen), m_path(std::move(path)), m_nResult(nResult)
    {
    }

protected:
    // Returns the path given to the constructor whatever was proposed; the proposal is kept for
    // the test to compare.
    std::wstring AskExportPath(const std::wstring& proposed) override
    {
        m_seen.proposed = proposed;
        return m_path;
    }
    int RunResultDialog() override
    {
        ++m_seen.nResultDialogs;
        return m_nResult;
    }
    // Stored as verb and target in one string: "open" with the file for RESULT_OPEN_FILE,
    // "explore" with its folder for RESULT_OPEN_FOLDER.
    void OpenWithShell(const wchar_t* pszVerb, const std::wstring& target, int) override
    {
        m_seen.opened.push_back(std::wstring(pszVerb) + L" " + target);
    }

private:
    // Refers to the fixture's record, so what was seen can still be read after the dialog has
    // deleted itself.
    stSeen& m_seen;
    std::wstring m_path;
    int m_nResult;
};

// A logged-on session with the built skin, so the dialogs look as users
// see them.
struct CSkinnedSession {
    CSkinnedSession()
    {
        // The skin path is set before the session begins.
        CSkinParameter* pSkin = Singleton<CSkinParameter>::NewInstance();
        wcsncpy(pSkin->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        CClientApplication::GetSingleton()->BeginUserSession();
    }
    ~CSkinnedSession() { Singleton<CSkinParameter>::RemoveInstance(); }
};

class ChannelSequence : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadAppResources(); }
    void SetUp() override
    {
        FrameAllocator::init(64 * 1024);
        g_dwClock = 0;
        // The clock is replaced before the server time is set, so that time is set under the
        // driven clock.
        CTimeCounter::SetClockSource(DrivenClock);
        CIMTimeManager::GetSingleton()->SetServerTime(kServerTime);
        // Answers take the real path: the rig hands received records to the voice parsers, and the
        // bus carries their commands to these two parsers. Without them an answer would reach
        // neither the model nor the dialogs.
        m_bus.SetParser(APPCMD_VOICE, new CAppCommandParser_Voice);
        m_bus.SetParser(APPCMD_VOICEINFO, new CAppCommandParser_VoiceInfo);
        m_rig.App().SetCommandBus(&m_bus);
        RegisterVoiceParsers(m_rig.App().GetParserManager());
        m_rig.DispatchToParsers();
        CVoiceChannel& model = m_fixture.Model();
        // The name is stored in the ANSI code page but the announcement in UTF-8, as the server
        // sends it. The file is expected in GBK throughout, so the export has to convert the
        // announcement and copy the name.
        strcpy(model.m_hall.szName, Gbk(L"演示频道").c_str());
        strcpy(model.m_hall.szAnnouncement, appWideToAnsi(L"欢迎光临", CP_UTF8).c_str());
        model.m_dwOwner = kMe;
    }
    void TearDown() override
    {
        // The dialog frees itself with its window, so it is reached through its instance pointer,
        // which is null when the test has already closed it.
        if (CChannelSequenceDlg* pDlg = CChannelSequenceDlg::GetInstance())
            pDlg->DestroyWindow();
        // m_bus is declared after m_rig and so destroyed before it; the application must not keep
        // a pointer to it.
        m_rig.App().SetCommandBus(nullptr);
        FrameAllocator::destroy();
    }
    // The hall with A (position 3, order 5), B (1, 9) holding B1 (0, 1)
    // and B2 (0, 4), and C (0, 2).
    void BuildTree()
    {
        // Expected display: B (1), A (3), then C, whose 0 counts as last. B1 and B2 share the
        // number 0, so their creation times 1 and 4 decide.
        CVoiceChannel& model = m_fixture.Model();
        model.RemoveSubChannel(kFirst);
        model.RemoveSubChannel(kOther);
        // wPosition goes into the record's wOrder and dwOrder into its dwCreated, despite the
        // names. B stands before its children because a parent has to exist first, and B2 before
        // B1 so that the order of insertion gives the wrong answer.
        const struct {
            const char* pszName;
            uint16_t wID, wParent, wPosition;
            uint32_t dwOrder;
        } kRooms[] = {{"A", kA, 0, 3, 5}, {"B", kB, 0, 1, 9}, {"C", kC, 0, 0, 2}, {"B2", kB2, kB, 0, 4}, {"B1", kB1, kB, 0, 1}};
        for (const auto& room : kRooms) {
            ASSERT_TRUE(model.AddSubChannel(SubChannel(room.pszName, 0, 0x17, 0x45, 0, room.wID, room.wParent), false));
            model.FindSubChannel(room.wID)->wOrder = room.wPosition;
            model.FindSubChannel(room.wID)->dwCreated = room.dwOrder;
        }
    }
    void RemoveSubChannels()
    {
        m_fixture.Model().RemoveSubChannel(kFirst);
        m_fixture.Model().RemoveSubChannel(kOther);
    }
    // With a null pNet the requests go over the rig's connection to the fake server; a
    // CRecordingNetIO keeps them in m_sent instead. The dialog owns itself, so the returned
    // reference is dead once its window is closed.
    CChannelSequenceDlg& Open(IWYNetworkIO* pNet, int nResult = CFileSaveSuccessDlg::RESULT_NOTHING)
    {
        auto* pDlg = new CTestSequenceDlg(pNet, m_seen, m_dir.File(L"list.txt"), nResult);
        pDlg->SetChannelID(kChannelID);
        EXPECT_TRUE(pDlg->Create());
        pDlg->ShowWindow(SW_SHOWNORMAL);
        PumpPending();
        return *pDlg;
    }
    // SendMessage runs the handler before it returns, so its effects can be checked on the next
    // line. A modal box opened by the handler needs its answer queued beforehand.
    static void Press(CChannelSequenceDlg& dlg, CWnd& button)
    {
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(button.GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
    }
    static CExportChannelInfoDlg* Export() { return CExportChannelInfoDlg::GetInstance(); }
    // The lines from the title down to the hall, which is numbered <1> and followed by its
    // announcement.
    std::vector<std::string> Header() const
    {
        return {Gbk(L"Vorna语音 游戏玩家的互动聊天平台"), Gbk(L"频道ID：" + std::to_wstring(kChannelID)), Gbk(L"频道名称：演示频道"),
                std::string(36, '='), Gbk(L"<1>演示频道"), Gbk(L"欢迎光临")};
    }
    // The date comes from the manager's server time at the moment of the call, converted to local
    // time, so the expected text follows the time zone of the machine.
    static std::vector<std::string> Trailer()
    {
        stIMDateTime t;
        EXPECT_EQ(1, CIMTimeManager::TimeToLocal(CIMTimeManager::GetSingleton()->GetServerTime(), t));
        char szDate[64];
        snprintf(szDate, sizeof(szDate), "%d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
        return {std::string(36, '='), "Powered by www.vorna.example", szDate};
    }

    // Members are built in this order and destroyed in reverse. CSkinnedSession calls the
    // application singleton in its constructor, so it comes after the rig.
    CMainConnectionRig m_rig;
    CSkinnedSession m_skin;
    CChannelFixture m_fixture;
    CAppCommandParserManager m_bus;
    CTempDir m_dir;
    stSeen m_seen;
};

TEST(ChannelListExportRules, ProposedNameAndPercent)
{
    // Characters that Windows forbids in file names are dropped, not replaced: "a/b:c" becomes
    // "abc". An empty name still leaves the dash and the id.
    const struct {
        const char* pszName;
        uint64_t qwID;
        const wchar_t* pszExpected;
    } kNames[] = {
        {"a/b:c", 12, L"abc-12.txt"},
        {"\\*?\"<>|x", 7, L"x-7.txt"},
        {"", 0, L"-0.txt"},
    };
    for (const auto& c : kNames) {
        char szField[41] = {};
        strcpy(szField, c.pszName);
        EXPECT_EQ(c.pszExpected, ProposedExportFileName(szField, sizeof(szField), c.qwID)) << c.pszName;
    }
    char szFull[41];
    // All 41 bytes are used with no closing zero, so the length passed in is the one thing that
    // ends the name.
    memset(szFull, 'n', sizeof(szFull));
    EXPECT_EQ(std::wstring(41, L'n') + L"-1.txt", ProposedExportFileName(szFull, sizeof(szFull), 1)) << "bounded by its field";
    // The percentage is rounded down, 1 of 3 giving 33, and held at 100 when more is done than the
    // total. A total of 0 gives 100, which also avoids dividing by zero.
    const struct {
        uint32_t dwDone, dwTotal;
        int nPercent;
    } kPercents[] = {{0, 0, 100}, {0, 3, 0}, {1, 3, 33}, {3, 3, 100}, {4, 3, 100}};
    for (const auto& c : kPercents)
        EXPECT_EQ(c.nPercent, ExportPercent(c.dwDone, c.dwTotal)) << c.dwDone << "/" << c.dwTotal;
}

TEST_F(ChannelSequence, ExportWritesTheTreeInDisplayOrderAskingTheServerOneAtATime)
{
    BuildTree();
    // In the order the requests must arrive: depth first, so B's children come between B and A. B1
    // answers with an empty text to show that its line is still written.
    const struct {
        uint16_t wID;
        const wchar_t* pszText;
    } kAnswers[] = {{kB, L"B的公告"}, {kB1, L""}, {kB2, L"B2公告"}, {kA, L"A的公告"}, {kC, L"C的公告"}};
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    for (const auto& answer : kAnswers)
        server.Expect(protocol::VOICE_INFO_CMD, protocol::VOICE_INFO_PARA_ANNOUNCEMENT).Reply(AnnouncementAnswer(answer.wID, answer.pszText));
    ASSERT_TRUE(m_rig.Connect(server.GetPort()));
    CChannelSequenceDlg& dlg = Open(nullptr, CFileSaveSuccessDlg::RESULT_OPEN_FILE);
    Press(dlg, dlg.m_btnExport);
    EXPECT_EQ(Gbk(L"演示频道") + "-" + std::to_string(kChannelID) + ".txt", Gbk(m_seen.proposed));
    ASSERT_NE(nullptr, Export());
    // The five sub-channels. The hall is not counted, as its announcement is already in the model
    // and needs no request.
    EXPECT_EQ(5u, Export()->GetTotal());
    EXPECT_FALSE(Export()->IsWindowVisible()) << "hidden until its first tick";
    // Each answer arrives through the message loop and sets off the next request, so the export
    // moves on only while messages are pumped.
    ASSERT_TRUE(PumpUntil([&] { return m_seen.nResultDialogs > 0; })) << server.GetError();
    ASSERT_TRUE(server.WaitDone()) << server.GetError();
    EXPECT_EQ(nullptr, Export());
    EXPECT_EQ(1, m_seen.nResultDialogs);
    EXPECT_EQ(std::vector<std::wstring>{L"open " + m_dir.File(L"list.txt")}, m_seen.opened);

    const std::vector<std::string> received = server.Received();
    ASSERT_EQ(5u, received.size());
    for (size_t i = 0; i < received.size(); ++i) {
        // 26/1, the time, the channel id, the sub-channel id, four zeros.
        std::string golden("\x1A\x01\0\0\0\0" "\x17\0\0\0\x45\0\0\0" "\0\0" "\0\0\0\0", 20);
        // Two bytes of command, four of time and eight of channel id put the sub-channel id at
        // byte 14. The time in bytes 2 to 5 is left out of the comparison.
        golden[14] = static_cast<char>(kAnswers[i].wID);
        ASSERT_LE(20u, received[i].size());
        EXPECT_EQ(golden.substr(0, 2), received[i].substr(0, 2));
        EXPECT_EQ(golden.substr(6), received[i].substr(6, 14)) << "request " << i;
        EXPECT_EQ(std::string::npos, received[i].find_first_not_of('\0', 20)) << "padding only";
    }

    std::vector<std::string> expected = Header();
    // A blank line comes before each first-level room but not before a nested one. The empty
    // string after B1 is B1's own empty announcement, which still takes a line.
    for (const std::string& line : {std::string(), Gbk(L"<1.1>B"), Gbk(L"B的公告"), Gbk(L"<1.1.1>B1"), std::string(), Gbk(L"<1.1.2>B2"),
                                    Gbk(L"B2公告"), std::string(), Gbk(L"<1.2>A"), Gbk(L"A的公告"), std::string(), Gbk(L"<1.3>C"),
                                    Gbk(L"C的公告")})
        expected.push_back(line);
    for (const std::string& line : Trailer())
        expected.push_back(line);
    EXPECT_EQ(Lines(expected), ReadFile(m_dir.File(L"list.txt")));
    // The model keeps the UTF-8 text as received; the conversion to GBK is for the file alone.
    EXPECT_EQ(appWideToAnsi(L"B2公告", CP_UTF8), m_fixture.Model().FindSubChannel(kB2)->szAnnouncement)
        << "the answer's text is kept in the model";
}

TEST_F(ChannelSequence, AChannelWithoutSubChannelsGivesHeaderAndTrailerAfterTheFirstTick)
{
    RemoveSubChannels();
    CRecordingNetIO net;
    CChannelSequenceDlg& dlg = Open(&net, CFileSaveSuccessDlg::RESULT_OPEN_FOLDER);
    Press(dlg, dlg.m_btnExport);
    ASSERT_NE(nullptr, Export());
    EXPECT_EQ(L"正在导出频道列表100%", Export()->ProgressText()) << "nothing to ask counts as done";
    // The message is sent by hand, so the test doesn't wait for the real timer. With no room to
    // ask about, this first tick finishes the export and removes its window.
    Export()->SendMessage(WM_TIMER, CExportChannelInfoDlg::TIMER_SHOW);
    EXPECT_EQ(nullptr, Export());
    EXPECT_TRUE(net.m_sent.empty());
    // The export window is already gone here, but the result box may need the message loop to run
    // first.
    ASSERT_TRUE(PumpUntil([&] { return m_seen.nResultDialogs > 0; }));
    EXPECT_EQ(std::vector<std::wstring>{L"explore " + m_dir.Path()}, m_seen.opened);
    std::vector<std::string> expected = Header();
    for (const std::string& line : Trailer())
        expected.push_back(line);
    EXPECT_EQ(Lines(expected), ReadFile(m_dir.File(L"list.txt")));
}

TEST_F(ChannelSequence, NoAnswerForThirtySecondsEndsTheFileMarkedIncomplete)
{
    BuildTree();
    CRecordingNetIO net;
    CMessageBoxAnswerer boxes;
    // Queued before the time-out, because the warning opens inside the SendMessage that detects
    // it.
    boxes.Then(IDOK);
    CChannelSequenceDlg& dlg = Open(&net);
    Press(dlg, dlg.m_btnExport);
    ASSERT_NE(nullptr, Export());
    // The first tick both shows the window and sends the first request, here at clock 0.
    Export()->SendMessage(WM_TIMER, CExportChannelInfoDlg::TIMER_SHOW);
    EXPECT_TRUE(Export()->IsWindowVisible());
    ASSERT_EQ(1u, net.m_sent.size());
    g_dwClock = 20000;
    // Stands in for the server's answer for B. It writes B's lines, counts one of five rooms as
    // done (20%) and asks for B1.
    Export()->AppendChannelLine(m_fixture.Model().FindSubChannel(kB));
    ASSERT_EQ(2u, net.m_sent.size()) << "each answer asks for the next";
    EXPECT_EQ(kB1, static_cast<uint8_t>(net.m_sent[1][14]));
    EXPECT_EQ(L"正在导出频道列表20%", Export()->ProgressText());
    // Null means that the answered room has no record: B1 gets no line and is not counted, so the
    // figure stays at 20%, but the queue still moves on to B2.
    Export()->AppendChannelLine(nullptr);
    ASSERT_EQ(3u, net.m_sent.size()) << "an answer without its record only asks for the next";
    EXPECT_EQ(kB2, static_cast<uint8_t>(net.m_sent[2][14]));
    EXPECT_EQ(L"正在导出频道列表20%", Export()->ProgressText());
    // The last request left at 20000, so this is 29999 ms of waiting, one short of the limit;
    // 50000 makes it exactly 30000 and ends the export. Counted from the start of the export, the
    // limit would already have passed.
    g_dwClock = 49999;
    Export()->SendMessage(WM_TIMER, CExportChannelInfoDlg::TIMER_WAIT);
    ASSERT_NE(nullptr, Export()) << "the limit counts from the last request";
    EXPECT_TRUE(boxes.Shown().empty());
    g_dwClock = 50000;
    Export()->SendMessage(WM_TIMER, CExportChannelInfoDlg::TIMER_WAIT);
    EXPECT_EQ(nullptr, Export());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"频道列表导出未完成，导出的频道列表不完整！", boxes.Shown()[0].text);
    // Gives a result box that was wrongly queued the chance to appear before its absence is
    // checked.
    PumpPending();
    EXPECT_EQ(0, m_seen.nResultDialogs) << "no result box for a cut list";
    std::vector<std::string> expected = Header();
    // B is the last room in the file. The empty string is its missing announcement, and the
    // incomplete mark follows directly, ahead of the usual trailer.
    for (const std::string& line : {std::string(), Gbk(L"<1.1>B"), std::string(), Gbk(CChannelListFile::kIncompleteLine)})
        expected.push_back(line);
    for (const std::string& line : Trailer())
        expected.push_back(line);
    EXPECT_EQ(Lines(expected), ReadFile(m_dir.File(L"list.txt")));
}

TEST_F(ChannelSequence, SavingDuringAnExportSendsNothingAndClosingCutsTheExportShort)
{
    CRecordingNetIO net;
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    CChannelSequenceDlg& dlg = Open(&net);
    Press(dlg, dlg.m_btnExport);
    ASSERT_NE(nullptr, Export());
    Export()->SendMessage(WM_TIMER, CExportChannelInfoDlg::TIMER_SHOW);
    ASSERT_EQ(1u, net.m_sent.size());
    // While an export runs, both buttons are ignored without any message, so the one request sent
    // so far stays the only one.
    Press(dlg, dlg.m_btnSave);
    Press(dlg, dlg.m_btnExport);
    EXPECT_EQ(1u, net.m_sent.size()) << "no order request, no second export";
    ASSERT_NE(nullptr, CChannelSequenceDlg::GetInstance());
    EXPECT_TRUE(boxes.Shown().empty());
    // Closing the dialog ends the running export as well, which finishes its file and shows the
    // warning. dlg must not be used after this line.
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(nullptr, CChannelSequenceDlg::GetInstance());
    EXPECT_EQ(nullptr, Export());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"频道列表导出未完成，导出的频道列表不完整！", boxes.Shown()[0].text);
    const std::string file = ReadFile(m_dir.File(L"list.txt"));
    // The mark stands directly above the row of 36 equal signs that opens the trailer, so a file
    // cut short is still closed in the usual form.
    EXPECT_NE(std::string::npos, file.find(Gbk(CChannelListFile::kIncompleteLine) + "\r\n" + std::string(36, '=') + "\r\n"));
}

TEST_F(ChannelSequence, AFileThatCannotBeCreatedIsReported)
{
    CRecordingNetIO net;
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    // Built here and not by Open, which fixes the path to list.txt; the missing folder is what
    // makes creating the file fail.
    auto* pDlg = new CTestSequenceDlg(&net, m_seen, m_dir.File(L"no-such-folder\\list.txt"), 2);
    pDlg->SetChannelID(kChannelID);
    ASSERT_TRUE(pDlg->Create());
    Press(*pDlg, pDlg->m_btnExport);
    EXPECT_EQ(nullptr, Export());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"无法创建导出文件，频道列表导出失败！", boxes.Shown()[0].text);
    EXPECT_TRUE(net.m_sent.empty());
}

TEST_F(ChannelSequence, AnExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    {
        // The braces close the stream, so "old" is on disk before the dialog looks for the file.
        std::ofstream old(appWideToAnsi(m_dir.File(L"list.txt"), CP_ACP), std::ios::binary);
        old << "old";
    }
    CRecordingNetIO net;
    CMessageBoxAnswerer boxes;
    // In the order the boxes appear: refuse to overwrite, agree to overwrite, then confirm the
    // warning when closing cuts the export short.
    boxes.Then(IDCANCEL).Then(IDOK).Then(IDOK);
    CChannelSequenceDlg& dlg = Open(&net);
    Press(dlg, dlg.m_btnExport);
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"文件已存在，是否覆盖原文件？", boxes.Shown()[0].text);
    EXPECT_EQ(nullptr, Export());
    EXPECT_EQ("old", ReadFile(m_dir.File(L"list.txt")));
    Press(dlg, dlg.m_btnExport);
    ASSERT_EQ(2u, boxes.Shown().size());
    ASSERT_NE(nullptr, Export());
    EXPECT_EQ(m_dir.File(L"list.txt"), dlg.GetExportPath());
    dlg.SendMessage(WM_CLOSE);
    // Position 0: the new text starts the file, so nothing of the old content stands in front of
    // it.
    EXPECT_EQ(0u, ReadFile(m_dir.File(L"list.txt")).find(Gbk(L"Vorna语音"))) << "the file was written anew";
}

TEST_F(ChannelSequence, AnExportForAnotherChannelWritesNothingAndLeavesTheSaveFree)
{
    CRecordingNetIO net;
    CChannelSequenceDlg& dlg = Open(&net);
    // The dialog now names a channel that the model does not hold, so the export has to stop
    // before it creates a file or a window.
    dlg.SetChannelID(kChannelID + 1);
    Press(dlg, dlg.m_btnExport);
    EXPECT_EQ(nullptr, Export());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(m_dir.File(L"list.txt").c_str()));
    // A save is ignored while an export is running, so the request sent here proves that the
    // failed attempt left no such state behind.
    Press(dlg, dlg.m_btnSave);
    ASSERT_EQ(1u, net.m_sent.size());
    // The cast matters where char is signed: the byte for 161 would otherwise compare as a
    // negative number.
    EXPECT_EQ(protocol::VOICE_PARA_ORDER_SAVED, static_cast<uint8_t>(net.m_sent[0][1]));
}

TEST_F(ChannelSequence, EachSaveSendsAndTheFirstAnswerClosesWithItsBox)
{
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    // Both requests are expected before the first reply, so the two saves are already out when an
    // answer arrives. The replies carry opposite orders, which lets the test tell which one
    // reached the model.
    server.Expect(protocol::VOICE_CMD, protocol::VOICE_PARA_ORDER_SAVED)
        .Expect(protocol::VOICE_CMD, protocol::VOICE_PARA_ORDER_SAVED)
        .Reply(OrderAnswer({{kFirst, 1}, {kOther, 2}}))
        .Reply(OrderAnswer({{kFirst, 2}, {kOther, 1}}));
    ASSERT_TRUE(m_rig.Connect(server.GetPort()));
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    CChannelSequenceDlg& dlg = Open(nullptr);
    Press(dlg, dlg.m_btnSave);
    Press(dlg, dlg.m_btnSave);
    ASSERT_NE(nullptr, CChannelSequenceDlg::GetInstance()) << "it waits for the answer";
    ASSERT_TRUE(server.WaitDone()) << server.GetError();
    // The first answer sets kOther to 2 and the second to 1, so 1 means that both were handled.
    // The second must still update the model although the dialog has closed.
    ASSERT_TRUE(PumpUntil([&] { return m_fixture.Model().FindSubChannel(kOther)->wOrder == 1; })) << "both answers arrived";
    EXPECT_EQ(nullptr, CChannelSequenceDlg::GetInstance());
    ASSERT_EQ(1u, boxes.Shown().size()) << "the later answer finds no dialog";
    EXPECT_EQ(L"修改频道顺序成功！", boxes.Shown()[0].text);
    EXPECT_EQ(L"Vorna提示", boxes.Shown()[0].caption);
}

TEST_F(ChannelSequence, ARefusedOrderClosesWithItsBox)
{
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    Open(nullptr);
    CVoiceEventWindows windows;
    // Calls the handler for the server's refusal directly, so neither a connection nor a request
    // is needed.
    windows.SaveOrderReturn(false);
    EXPECT_EQ(nullptr, CChannelSequenceDlg::GetInstance());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"修改频道顺序失败！", boxes.Shown()[0].text);
}

TEST_F(ChannelSequence, ShownAgainItKeepsItsPaneAndTakesTheNewChannel)
{
    // Goes through the public entry function, so this is the plain dialog and not the test
    // subclass.
    ShowChannelSequenceDlg(kChannelID);
    CChannelSequenceDlg* pDlg = CChannelSequenceDlg::GetInstance();
    ASSERT_NE(nullptr, pDlg);
    const HWND hPane = pDlg->m_list.m_hWnd;
    ASSERT_NE(nullptr, hPane);
    EXPECT_EQ(2u, pDlg->m_list.Rows().size());
    // The second call must reuse the open dialog: same object, same pane window, with the channel
    // id alone replaced.
    ShowChannelSequenceDlg(kChannelID + 1);
    EXPECT_EQ(pDlg, CChannelSequenceDlg::GetInstance());
    EXPECT_EQ(kChannelID + 1, pDlg->GetChannelID());
    EXPECT_EQ(hPane, pDlg->m_list.m_hWnd);
    EXPECT_TRUE(pDlg->IsWindowVisible());
}

TEST_F(ChannelSequence, Pictures)
{
    BuildTree();
    CRecordingNetIO net;
    CChannelSequenceDlg& dlg = Open(&net);
    // Forces the dialog and its child windows to paint at once, so the capture does not depend on
    // when WM_PAINT would come.
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(dlg.m_hWnd), L"ChannelSequence_dialog", kTolerance));

    Press(dlg, dlg.m_btnExport);
    ASSERT_NE(nullptr, Export());
    Export()->SendMessage(WM_TIMER, CExportChannelInfoDlg::TIMER_SHOW);
    // Two answers of five give the 40% in the picture without a server.
    Export()->AppendChannelLine(m_fixture.Model().FindSubChannel(kB));
    Export()->AppendChannelLine(m_fixture.Model().FindSubChannel(kB1));
    Export()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpPending();
    EXPECT_EQ(L"正在导出频道列表40%", Export()->ProgressText());
    EXPECT_TRUE(MatchesReference(CaptureWindow(Export()->m_hWnd), L"ChannelSequence_progress", kTolerance));
    Export()->DestroyWindow();

    typedef CDrivenDialog<CFileSaveSuccessDlg> CDrivenSuccess;
    // DoModal blocks, so the lambda does its work while the box is open: it compares the captured
    // picture, then presses the folder button, which ends the box.
    CDrivenSuccess box([](CDrivenSuccess& d) {
        EXPECT_TRUE(MatchesReference(d.m_shot, L"ChannelSequence_saved", kTolerance));
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SAVED_OPEN_FOLDER, BN_CLICKED), reinterpret_cast<LPARAM>(d.m_btnFolder.m_hWnd));
    });
    box.DoModal();
    EXPECT_EQ(CFileSaveSuccessDlg::RESULT_OPEN_FOLDER, box.GetResult());
}

TEST_F(ChannelSequence, TheResultBoxAnswersItsButtons)
{
    typedef CDrivenDialog<CFileSaveSuccessDlg> CDrivenSuccess;
    const struct {
        const char* name;
        UINT nCommand;
        int nResult;
    } kCases[] = {{"open", IDC_SAVED_OPEN_FILE, CFileSaveSuccessDlg::RESULT_OPEN_FILE}, {"cancel", IDCANCEL, CFileSaveSuccessDlg::RESULT_NOTHING}};
    for (const auto& c : kCases) {
        // The lambda holds c by reference, which is sound because DoModal returns within the same
        // pass of the loop.
        CDrivenSuccess box([&](CDrivenSuccess& d) { d.SendMessage(WM_COMMAND, MAKEWPARAM(c.nCommand, BN_CLICKED), 0); });
        box.DoModal();
        EXPECT_EQ(c.nResult, box.GetResult()) << c.name;
    }
    // Closing by the title button gives DoModal its own return value, 8, while GetResult still
    // says RESULT_NOTHING. The choice is therefore read from GetResult, not from the value DoModal
    // returns.
    CDrivenSuccess closed([](CDrivenSuccess& d) { d.OnCloseBtn(); });
    EXPECT_EQ(8, closed.DoModal());
    EXPECT_EQ(CFileSaveSuccessDlg::RESULT_NOTHING, closed.GetResult());
}

} // namespace
