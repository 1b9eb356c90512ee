// A hostile or broken server against the client program itself: Vorna.exe
// logged on to the scripted gateway on 127.0.0.1, then sent records it is
// entitled to receive, in numbers no server should send, each in a write of
// its own. Boxes that each of them raises once must neither nest (the stack
// ran out after some 420) nor hold back the records behind them; windows
// that records open, and those of the file offers the server hands on,
// stay within their caps; and the client still answers.
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/Managers/ServerWindowBudget.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IMBaseLib/MainCharSettings.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/DiceCmd.h"
#include "IMLib/Protocol/FlockJoinCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/P2PCmd.h"
#include "IMLib/Protocol/RelationCmd.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMTestSupport.h"
#include "LogonTestKit.h"
#include "Support/AnswerWatch.h"
#include "Support/TempDir.h"
#include "VornaLogonSteps.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace logontest;

namespace {
const uint32_t kOwnID = 80005001;
const uint32_t kFriendID = 80005002;
const unsigned kCopies = 2000;
const unsigned kMixedRecords = 1000;
const wchar_t kBoxCaption[] = L"Vorna提示";
// The client's message box is this wide; the transfer notices that share
// its caption are wider.
const int kBoxWidth = 300;
// Past this the UI thread counts as hung; the bound (500 ms) is
// measured and printed, not asserted, since it depends on the machine.
const UINT kHungMs = 10000;

template <class T>
std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

std::string Oem(const std::wstring& text)
{
    return appWideToAnsi(text, CP_OEMCP);
}

std::string MainData()
{
    stUserMainDataMainCharCmd rec;
    rec.dwUserID = kOwnID;
    strcpy(rec.szName, "kestrin_user");
    strcpy(rec.szNickName, Oem(L"晨风").c_str());
    rec.dwHeadNumber = 1;
    return Bytes(rec);
}

// One group holding the friend.
std::string FriendList()
{
    stFriendGroupListRelationUserCmd head;
    head.wCount = 1;
    stFriendGroupEntry group = {};
    group.wGroupID = 1;
    strcpy(group.szName, Oem(L"我的好友").c_str());
    group.wMemberCount = 1;
    return Bytes(head) + Bytes(group) + Bytes(kFriendID);
}

// A message as a client writes it, with the font header before the text.
std::string Message(uint32_t dwSenderID, const std::wstring& text)
{
    CHARFORMATW format = {};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET;
    format.yHeight = 180;
    format.bCharSet = GB2312_CHARSET;
    wcscpy(format.szFaceName, L"宋体");
    const std::string body = Oem(FormatChatText(format, text));
    stSendChatMsgChatUserCmd head;
    head.dwPeerID = dwSenderID;
    head.wTextLen = static_cast<uint16_t>(body.size() + 1);
    return Bytes(head) + body + '\0';
}

// 6/4, a flock of the user's: the client asks for its data (6/23) as it
// parses it, which shows when the records before it were parsed.
std::string Probe(uint32_t dwFlockID)
{
    stGroupMainDataGroupUserCmd rec;
    rec.dwFlockID = dwFlockID;
    strcpy(rec.szName, "probe");
    return Bytes(rec);
}

std::string FriendListFull()
{
    return Bytes(stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_LIST_FULL));
}

// 13/192 as the server answers a deletion: channel id, then the result.
std::string IconDeleteFailed()
{
    stChannelIDCmd head(protocol::VOICE_CMD, protocol::VOICE_PARA_CUSTOM_ICON_DELETED, 88001);
    return Bytes(head) + '\1';
}

std::string TransferRefused()
{
    stTransferResultCmd rec;
    rec.cmd = protocol::VOICE_CMD;
    rec.para = protocol::VOICE_PARA_TRANSFER_RESULT;
    rec.qwChannelID = 88001;
    rec.byKind = protocol::TRANSFER_REFUSED;
    rec.dwNewOwner = kFriendID;
    return Bytes(rec);
}

std::string DiceLaunchRefused()
{
    stRollDiceLaunchCheckCmd rec;
    rec.qwChannelID = 88001;
    return Bytes(rec);
}

std::string DiscussLimit()
{
    stDiscussForwardGroupUserCmd rec;
    rec.cmd = protocol::GROUPUSER_CMD;
    rec.para = protocol::GROUPUSER_PARA_DISCUSS_FORWARD_90;
    return Bytes(rec);
}

template <class T>
std::string FlockByte(uint8_t para, uint32_t dwFlockID, uint8_t byValue)
{
    T rec;
    rec.cmd = protocol::GROUPUSER_CMD;
    rec.para = para;
    rec.dwFlockID = dwFlockID;
    rec.byValue = byValue;
    return Bytes(rec);
}

// The n-th of the mixed records, each kind in turn: a system text, a shake
// and a ring from ids nobody knows, an added friend, the flock creation's
// go-ahead, a flock's failure notice and a new discussion group.
std::string MixedRecord(unsigned n)
{
    const uint32_t dwID = 90000000 + n;
    switch (n % 7) {
    case 0: {
        const std::string text = Oem(L"服务器的系统消息");
        stSysMsgChatUserCmd head;
        head.wType = 304;
        head.wTextLen = static_cast<uint16_t>(text.size() + 1);
        return Bytes(head) + text + '\0';
    }
    case 1: {
        stShakeWindowChatUserCmd rec;
        rec.dwSenderID = dwID;
        return Bytes(rec);
    }
    case 2: {
        stP2PTalkRequestCmd rec;
        rec.dwPeerID = dwID;
        return Bytes(rec);
    }
    case 3: {
        stAddSucceededRelationUserCmd rec;
        rec.cmd = protocol::RELATION_CMD;
        rec.para = protocol::RELATION_PARA_ADD_SUCCEEDED;
        rec.dwUserID = dwID;
        strcpy(rec.szName, "stranger");
        return Bytes(rec);
    }
    case 4:
        return FlockByte<stFlockByteGroupUserCmd>(protocol::GROUPUSER_PARA_RESULT, 0, protocol::FLOCK_CREATE_ALLOWED);
    case 5:
        return FlockByte<stFlockByteGroupUserCmd>(protocol::GROUPUSER_PARA_NOTICE, dwID, 1);
    default: {
        stOneIdGroupUserCmd rec;
        rec.cmd = protocol::GROUPUSER_CMD;
        rec.para = protocol::GROUPUSER_PARA_DISCUSS_NEW;
        rec.dwID = dwID;
        return Bytes(rec);
    }
    }
}

// 11/9 as the server hands on a stranger's file offer: the peer-to-peer
// library's offer stanza, from him; with bAnnounce the empty text a sender
// announces himself with first, which starts the library.
std::string FileOffer(uint32_t dwStrangerID, bool bAnnounce = false)
{
    const std::string from = std::to_string(dwStrangerID) + "@vorna";
    const std::string text = bAnnounce ? std::string()
                                       : "<iq from=\"" + from + "\" to=\"" + std::to_string(kOwnID) +
                                             "@vorna\" type=\"set\" id=\"1\"><file xmlns=\"vorna:p2p-file\" action=\"offer\" "
                                             "sid=\"1\" name=\"a.txt\" size=\"5\" port=\"9\" key=\"" +
                                             std::string(64, 'a') + "\"/></iq>";
    stP2PSignalCmd head;
    head.dwPeerID = dwStrangerID;
    head.byChannel = protocol::P2P_CHANNEL_FILETRANS;
    head.dwLength = static_cast<uint32_t>(text.size());
    return Bytes(head) + text;
}

// Settings of the account's own as a user leaves them: chat windows (and
// system messages) pop up by themselves.
void WriteOwnSettings(const CVornaFolder& folder)
{
    const std::wstring user = folder.Path() + L"users\\";
    ::CreateDirectoryW(user.c_str(), nullptr);
    ::CreateDirectoryW((user + std::to_wstring(kOwnID)).c_str(), nullptr);
    const std::wstring file = user + std::to_wstring(kOwnID) + L"\\MainChar.ini";
    ::WritePrivateProfileStringW(L"IMVersion", L"MainCharVersion", kMainCharVersion, file.c_str());
    stSysBaseSetInfo base = {0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1};
    ::WritePrivateProfileStructW(L"SysBaseSetInfo", L"SysBaseSetInfoValue", &base, sizeof(base), file.c_str());
}

// The gateway's side of the logon, with the account's own data before the
// last step, as a server sends it.
void ScriptGateway(CFakeServer& gateway)
{
    const std::vector<uint8_t> key = SessionKeyAt(5);
    const stFrameCipherSpec des = stFrameCipherSpec::Des(key.data());
    gateway.Expect(104, 23)
        .UseReceiveCipherAfter(protocol::LOGON_CMD, protocol::LOGON_PARA_GATEWAY_CONFIRM, des)
        .Reply(ByteReply(104, 6, 0))
        .UseSendCipher(des)
        .Reply(MainData());
    for (uint8_t step = 0; step <= 5; ++step)
        gateway.Reply(ByteReply(104, 7, step));
    gateway.Flush().Expect(104, 24).Expect(20, 4);
}

struct stWindowCount {
    DWORD dwProcess;
    std::vector<std::wstring> titles;
    unsigned nBoxes = 0;
};

BOOL CALLBACK CountWindow(HWND hWnd, LPARAM lParam)
{
    stWindowCount* pCount = reinterpret_cast<stWindowCount*>(lParam);
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess != pCount->dwProcess || !::IsWindowVisible(hWnd))
        return TRUE;
    wchar_t sz[256] = {};
    ::GetWindowTextW(hWnd, sz, 256);
    pCount->titles.push_back(sz);
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    if (wcsncmp(sz, kBoxCaption, wcslen(kBoxCaption)) == 0 && rc.right - rc.left == kBoxWidth)
        ++pCount->nBoxes;
    return TRUE;
}

stWindowCount CountWindows(DWORD dwProcess)
{
    stWindowCount count{dwProcess};
    ::EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

size_t TitledCount(const stWindowCount& count, const std::wstring& title)
{
    return static_cast<size_t>(std::count(count.titles.begin(), count.titles.end(), title));
}

bool IsPrivateChatTitle(const std::wstring& title)
{
    return title.size() > 4 && title.compare(0, 1, L"和") == 0 && title.compare(title.size() - 3, 3, L"聊天中") == 0;
}

SIZE_T WorkingSet(DWORD dwProcess)
{
    HANDLE h = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dwProcess);
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    const BOOL bRead = h && ::GetProcessMemoryInfo(h, &counters, sizeof(counters));
    if (h)
        ::CloseHandle(h);
    return bRead ? counters.WorkingSetSize : 0;
}

class HostileServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_logon.Start());
        ASSERT_TRUE(m_gateway.Start());
        PrepareLogonFolder(m_folder, m_logon.GetPort());
        WriteOwnSettings(m_folder);
        m_logon.Expect(104, 120).Expect(104, 15).Reply(Challenge(104, 16)).Expect(104, 2).Reply(LogonOK(m_gateway.GetPort()));
        ScriptGateway(m_gateway);
        ASSERT_TRUE(m_process.Start(m_folder));
        ASSERT_TRUE(TypePasswordLogon(m_process, L"kestrin_user", L"secret7")) << m_folder.ReadLogs();
        ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError() << "\n" << m_folder.ReadLogs();
        ASSERT_TRUE(WaitForReadySlot("kestrin_user")) << m_folder.ReadLogs();
        m_hFrame = m_process.WaitForFrame();
        ASSERT_NE(nullptr, m_hFrame);
        m_gateway.Reply(FriendList()).Flush();
    }

    void TearDown() override
    {
        if (m_hFrame && !m_process.HasEnded()) {
            ::PostMessageW(m_hFrame, WM_MAINFRAME_QUIT, 0, 0);
            EXPECT_TRUE(m_process.WaitForExit());
        }
    }

    // Each copy in a write of its own.
    void Flood(const std::string& record, unsigned nCopies)
    {
        for (unsigned i = 0; i < nCopies; ++i)
            m_gateway.Reply(record).Flush();
    }

    // Sends the probe and waits for the client's answer; the time from the
    // write to the answer, or -1 when it never came.
    long SendProbe()
    {
        const uint32_t dwFlockID = 20500 + m_nProbes++;
        DWORD dwSent = 0, dwAnswered = 0;
        m_gateway.Reply(Probe(dwFlockID))
            .Do([&] { dwSent = ::GetTickCount(); })
            .Flush()
            .ExpectUntil(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_REQUEST_FLOCK)
            .Do([&] { dwAnswered = ::GetTickCount(); });
        if (!m_gateway.WaitDone())
            return -1;
        return static_cast<long>(dwAnswered - dwSent);
    }

    CTempDir m_temp;
    CVornaFolder m_folder{m_temp.Path(), L"Vorna Hostile"};
    CFakeServer m_logon, m_gateway;
    CVornaProcess m_process;
    HWND m_hFrame = nullptr;
    unsigned m_nProbes = 0;
};

TEST_F(HostileServer, FloodsOfBoxesAndWindowsLeaveTheClientAnsweringWithinItsCaps)
{
    ASSERT_GE(SendProbe(), 0) << m_gateway.GetError() << "\n" << m_folder.ReadLogs();
    const SIZE_T nBefore = WorkingSet(m_process.GetProcessID());
    ASSERT_NE(0u, nBefore);
    // The watch also counts the client's message boxes on screen.
    std::atomic<unsigned> nMostBoxes{0};
    const DWORD dwProcess = m_process.GetProcessID();
    CAnswerWatch watch(m_hFrame, kHungMs, [&] { nMostBoxes = std::max(nMostBoxes.load(), CountWindows(dwProcess).nBoxes); });

    const struct {
        const char* name;
        std::string record;
    } kBoxFloods[] = {
        {"5/22 friend list full", FriendListFull()},
        {"13/192 icon not deleted", IconDeleteFailed()},
        {"13/45 transfer refused", TransferRefused()},
        {"28/6 dice launch refused", DiceLaunchRefused()},
        {"6/90 discussion groups full", DiscussLimit()},
    };
    const std::wstring counted = std::wstring(kBoxCaption) + L"(" + std::to_wstring(kCopies) + L")";
    for (const auto& flood : kBoxFloods) {
        SCOPED_TRACE(flood.name);
        Flood(flood.record, kCopies);
        const long nProbeMs = SendProbe();
        ASSERT_GE(nProbeMs, 0) << m_gateway.GetError() << "\n" << m_folder.ReadLogs();
        printf("%s: the record after %u copies answered in %ld ms; longest WM_NULL wait %lu ms; working set %lu MB\n",
               flood.name, kCopies, nProbeMs, static_cast<unsigned long>(watch.TakeLongestSince()),
               static_cast<unsigned long>(WorkingSet(m_process.GetProcessID()) >> 20));
        // Every copy was parsed and counted in the one box.
        const HWND hBox = m_process.WaitForWindow(counted.c_str(), true);
        ASSERT_NE(nullptr, hBox) << m_folder.ReadLogs();
        EXPECT_EQ(1u, CountWindows(m_process.GetProcessID()).nBoxes);
        ::PostMessageW(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(hBox); }));
    }

    for (unsigned n = 0; n < kMixedRecords; ++n)
        m_gateway.Reply(MixedRecord(n)).Flush();
    const long nMixedProbeMs = SendProbe();
    ASSERT_GE(nMixedProbeMs, 0) << m_gateway.GetError();
    const SIZE_T nAfter = WorkingSet(m_process.GetProcessID());
    printf("%u mixed records: the record after them answered in %ld ms; longest WM_NULL wait %lu ms; working set %lu MB\n",
           kMixedRecords, nMixedProbeMs, static_cast<unsigned long>(watch.TakeLongestSince()),
           static_cast<unsigned long>(nAfter >> 20));
    const stWindowCount opened = CountWindows(m_process.GetProcessID());
    std::wstring all;
    for (const std::wstring& title : opened.titles)
        all += L"[" + title + L"]";
    SCOPED_TRACE(appWideToAnsi(all));
    EXPECT_EQ(1u, TitledCount(opened, L"添加好友"));
    EXPECT_EQ(1u, TitledCount(opened, L"创建群"));
    EXPECT_EQ(1u, TitledCount(opened, L"设置群权限失败"));
    EXPECT_EQ(1u, TitledCount(opened, L"系统消息"));
    EXPECT_EQ(1u, TitledCount(opened, kBoxCaption)) << "the transfer notice of 13/45's system messages, one of its type";
    EXPECT_EQ(0, std::count_if(opened.titles.begin(), opened.titles.end(), IsPrivateChatTitle)) << "a shake or a ring from nobody known";
    // The new discussion groups have no names yet: their windows up to the
    // budget, the five above and the main window.
    EXPECT_EQ(CServerWindowBudget::kPerMinute, TitledCount(opened, L""));
    EXPECT_EQ(CServerWindowBudget::kPerMinute + 6, opened.titles.size());

    m_gateway.Reply(Message(kFriendID, L"还在吗？")).Flush();
    EXPECT_TRUE(WaitUntil([&] {
        const stWindowCount now = CountWindows(m_process.GetProcessID());
        return std::any_of(now.titles.begin(), now.titles.end(), IsPrivateChatTitle);
    })) << "the friend's chat opens on his message";

    watch.Stop();
    printf("UI thread: longest WM_NULL answer %lu ms; working set %lu MB before the floods, %lu MB after\n",
           static_cast<unsigned long>(watch.LongestAnswerMs()), static_cast<unsigned long>(nBefore >> 20),
           static_cast<unsigned long>(nAfter >> 20));
    EXPECT_EQ(0u, watch.Unanswered()) << "the UI thread hung for " << kHungMs << " ms";
    EXPECT_LE(nMostBoxes.load(), 1u);
    EXPECT_FALSE(m_process.HasEnded());
    EXPECT_LT(nAfter, nBefore + (60u << 20));
}

// Offers reach the client from the transfer library's thread, not from the
// records' pump: their windows count as the records' all the same.
TEST_F(HostileServer, FortyStrangersOffersOpenNoMoreChatWindowsThanRecordsMay)
{
    const unsigned kStrangers = 40;
    m_gateway.Reply(FileOffer(91000000, true)).Flush();
    for (unsigned i = 0; i < kStrangers; ++i)
        m_gateway.Reply(FileOffer(91000000 + i)).Flush();
    // Each offer held back is refused, which its sender is told through
    // the server: once every refusal came, every offer was handled.
    for (unsigned i = CServerWindowBudget::kPerMinute; i < kStrangers; ++i)
        m_gateway.ExpectUntil(protocol::P2P_CMD, protocol::P2P_PARA_SIGNAL);
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError() << "\n" << m_folder.ReadLogs();
    ASSERT_GE(SendProbe(), 0) << m_gateway.GetError();
    const stWindowCount opened = CountWindows(m_process.GetProcessID());
    std::wstring all;
    for (const std::wstring& title : opened.titles)
        all += L"[" + title + L"]";
    EXPECT_EQ(CServerWindowBudget::kPerMinute,
              static_cast<unsigned>(std::count_if(opened.titles.begin(), opened.titles.end(), IsPrivateChatTitle)))
        << appWideToAnsi(all);
    EXPECT_FALSE(m_process.HasEnded());
}
} // namespace
