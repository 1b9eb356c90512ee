// Pictures between two clients on the local demo server, through its
// temporary-file server: Alice pastes a picture into her chat with Bob and
// sends a screen capture to their flock, and Bob's windows show both, his
// received pictures equal to hers; the same picture sent again needs no
// upload and still shows. A client on the wire sends Bob a picture the
// server does not hold, which shows him the broken-picture mark at once,
// and one of 2 MB, which arrives whole. A picture to Bob while he is not
// logged on comes back in the demo's answer as him; one the server cannot
// keep never leaves Alice, whose window says so.
#include "DemoSessionRig.h"
#include "DemoWireClient.h"

#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IMLib/Protocol/ChatCmd.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {
// Bob's chat with Alice and their flock, as his windows title them.
const wchar_t kBobsChat[] = L"和爱丽丝聊天中";
const wchar_t kFlockTitle[] = L"Vorna玩家群";
const wchar_t kCarolsChat[] = L"和卡萝聊天中";
const uint32_t kCarol = 10003;
// Any minute stamp will do for a picture code.
const uint32_t kMinutes = 29000000;

// The head of a bottom-up 24-bit picture of w x h.
BITMAPINFOHEADER Header24(int w, int h)
{
    BITMAPINFOHEADER head = {};
    head.biSize = sizeof(head);
    head.biWidth = w;
    head.biHeight = h;
    head.biPlanes = 1;
    head.biBitCount = 24;
    head.biCompression = BI_RGB;
    return head;
}

// A bitmap file of w x h noise: a picture no format makes smaller.
std::string NoiseBitmapFile(int w, int h)
{
    const uint32_t nStride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    BITMAPFILEHEADER file = {};
    const BITMAPINFOHEADER info = Header24(w, h);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + nStride * h;
    std::string out(reinterpret_cast<const char*>(&file), sizeof(file));
    out.append(reinterpret_cast<const char*>(&info), sizeof(info));
    std::mt19937 noise(static_cast<uint32_t>(w * 7919 + h));
    for (uint32_t i = 0; i < nStride * h; ++i)
        out += static_cast<char>(noise());
    return out;
}

// A picture of w x h on the clipboard as a device-independent bitmap: eight
// coloured blocks.
bool PutPictureOnClipboard(int w, int h)
{
    const DWORD dwStride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    const SIZE_T nBytes = sizeof(BITMAPINFOHEADER) + dwStride * static_cast<SIZE_T>(h);
    HGLOBAL hDib = ::GlobalAlloc(GMEM_MOVEABLE, nBytes);
    if (!hDib)
        return false;
    uint8_t* p = static_cast<uint8_t*>(::GlobalLock(hDib));
    const BITMAPINFOHEADER head = Header24(w, h);
    memcpy(p, &head, sizeof(head));
    // Red the strongest in every block: the rig's blanking of the message
    // heads (green and blue) leaves them be.
    static const COLORREF kBlocks[8] = {RGB(220, 40, 40),  RGB(240, 200, 40), RGB(128, 128, 128), RGB(200, 40, 200),
                                        RGB(240, 140, 20), RGB(140, 70, 20),  RGB(20, 20, 20),    RGB(240, 110, 160)};
    for (int y = 0; y < h; ++y) {
        uint8_t* pRow = p + sizeof(head) + dwStride * y;
        for (int x = 0; x < w; ++x) {
            const COLORREF cr = kBlocks[(x * 4 / w) + 4 * (y * 2 / h)];
            pRow[3 * x + 0] = GetBValue(cr);
            pRow[3 * x + 1] = GetGValue(cr);
            pRow[3 * x + 2] = GetRValue(cr);
        }
    }
    ::GlobalUnlock(hDib);
    if (!::OpenClipboard(nullptr)) {
        ::GlobalFree(hDib);
        return false;
    }
    ::EmptyClipboard();
    const bool bSet = ::SetClipboardData(CF_DIB, hDib) != nullptr;
    ::CloseClipboard();
    if (!bSet)
        ::GlobalFree(hDib);
    return bSet;
}

// What the clipboard holds pasted into the chat window's input box, then
// sent; false when the picture did not arrive in the box.
bool PasteAndSend(HWND hInput)
{
    ::PostMessageW(hInput, WM_PASTE, 0, 0);
    if (!WaitUntil([&] { return !TextOf(hInput).empty(); }))
        return false;
    ::PostMessageW(::GetParent(hInput), WM_COMMAND, IDC_CHAT_SEND, 0);
    return WaitUntil([&] { return TextOf(hInput).empty(); });
}

std::string FileBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The pictures of a user's received-pictures folder, by name.
std::map<std::wstring, std::string> Pictures(const CDemoClient& client, uint32_t dwUser)
{
    std::map<std::wstring, std::string> pictures;
    const std::wstring folder = client.UserFile(dwUser, L"SRImage\\");
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW((folder + L"*.img").c_str(), &found);
    for (BOOL bMore = hFind != INVALID_HANDLE_VALUE; bMore; bMore = ::FindNextFileW(hFind, &found))
        pictures[found.cFileName] = FileBytes(folder + found.cFileName);
    if (hFind != INVALID_HANDLE_VALUE)
        ::FindClose(hFind);
    return pictures;
}

// Bob's received pictures hold each of Alice's sent ones, byte for byte.
::testing::AssertionResult BobHoldsAlicesPictures(const CDemoClient& alice, const CDemoClient& bob, size_t nExpected)
{
    std::map<std::wstring, std::string> sent, received;
    WaitUntil([&] {
        sent = Pictures(alice, kAlice);
        received = Pictures(bob, kBob);
        return sent.size() == nExpected && received == sent;
    });
    if (sent.size() != nExpected)
        return ::testing::AssertionFailure() << "Alice sent " << sent.size() << " pictures, not " << nExpected;
    for (const auto& picture : sent) {
        auto it = received.find(picture.first);
        if (it == received.end())
            return ::testing::AssertionFailure() << appWideToAnsi(picture.first) << " did not reach Bob";
        if (it->second != picture.second)
            return ::testing::AssertionFailure() << appWideToAnsi(picture.first) << ": " << it->second.size() << " bytes of "
                                                 << picture.second.size() << " or different ones";
    }
    return ::testing::AssertionSuccess();
}

// Bob's chat window of the title, as it pops up or as his tray's notice
// opens it, shows the reference picture.
::testing::AssertionResult BobsWindowShows(CDemoClient& bob, const wchar_t* pszTitle, const wchar_t* pszReference)
{
    const HWND hWnd = bob.ShownThroughTray(pszTitle);
    const HWND hView = hWnd ? FindDescendant(hWnd, IDC_CHAT_RECORD_VIEW) : nullptr;
    if (!hView)
        return ::testing::AssertionFailure() << appWideToAnsi(pszTitle, CP_UTF8) << " did not show\n" << bob.Logs();
    return ShowsChatReference(hWnd, hView, pszReference);
}
} // namespace

class DemoPictures : public DemoSession {
protected:
    // Bob logged on with his main window out of the way, then Alice with
    // her friends and groups open, her chat with Bob open; false, with the
    // failure reported, otherwise.
    bool LogOnBothAndOpenChat(CDemoClient& alice, CDemoClient& bob, stChatWindow& chat)
    {
        for (const wchar_t* pszGroup : {L"1", L"10"}) {
            alice.PresetUserConfig(kAlice, L"FriendTreeGroupState", pszGroup, L"1");
            bob.PresetUserConfig(kBob, L"FriendTreeGroupState", pszGroup, L"1");
        }
        alice.PresetUserConfig(kAlice, L"GroupTreeShowMode", L"ExpandState", L"1");
        if (!LogOnUser(bob, L"bob", L"bob123"))
            return false;
        const HWND hBobMain = bob.MainWindow();
        if (!hBobMain)
            return false;
        ::ShowWindow(hBobMain, SW_MINIMIZE);
        m_hAliceMain = LogOnAlice(alice);
        if (!m_hAliceMain || !WaitUntil([&] { return m_server.IsLoggedOn(kBob); }))
            return false;
        chat.hChat =
            OpenChatFromTree(m_hAliceMain, [&] { return alice.ShownWindow(L"和鲍勃聊天中"); }, kFirstFriendX, kFirstFriendY);
        chat.hInput = chat.hChat ? FindDescendant(chat.hChat, IDC_CHAT_INPUT) : nullptr;
        chat.hView = chat.hChat ? FindDescendant(chat.hChat, IDC_CHAT_RECORD_VIEW) : nullptr;
        if (chat.hInput && chat.hView)
            return true;
        ADD_FAILURE() << alice.Logs();
        return false;
    }
    // How many chat messages from Alice reached Bob.
    size_t MessagesToBob() const { return DeliveryCount(m_server, {kBob, 4, 1, kAlice, 0}); }

    HWND m_hAliceMain = nullptr;
};

TEST_F(DemoPictures, APastedPictureAndAFlockCaptureReachBobWhole)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    stChatWindow chat;
    ASSERT_TRUE(LogOnBothAndOpenChat(alice, bob, chat));

    ASSERT_TRUE(PutPictureOnClipboard(96, 64));
    ASSERT_TRUE(PasteAndSend(chat.hInput)) << alice.Logs();
    ASSERT_TRUE(WaitUntil([&] { return MessagesToBob() == 1; })) << "the message waited for its picture\n" << ServerLog();
    // His client fetches the pictures of a message as his window shows it.
    EXPECT_TRUE(BobsWindowShows(bob, kBobsChat, L"Bob_picture_received"));
    EXPECT_TRUE(BobHoldsAlicesPictures(alice, bob, 1)) << ServerLog();

    // The same picture again: the server holds it, and Bob's window shows it
    // twice.
    ASSERT_TRUE(PasteAndSend(chat.hInput)) << alice.Logs();
    ASSERT_TRUE(WaitUntil([&] { return MessagesToBob() == 2; })) << ServerLog();
    EXPECT_NE(std::string::npos, ServerLog().find("upload not needed")) << ServerLog();
    EXPECT_TRUE(BobsWindowShows(bob, kBobsChat, L"Bob_picture_received_twice"));

    const HWND hFlock = OpenFlockFromTree(alice, m_hAliceMain);
    ASSERT_NE(nullptr, hFlock) << alice.Logs();
    const HWND hFlockInput = FindDescendant(hFlock, IDC_CHAT_INPUT);
    ASSERT_NE(nullptr, hFlockInput);
    // The capture button of the flock window's pane.
    ASSERT_TRUE(alice.CaptureScreenInto(hFlock, ::GetParent(hFlockInput)));
    ASSERT_TRUE(WaitUntil([&] { return !TextOf(hFlockInput).empty(); })) << "the capture in her input box";
    ::PostMessageW(::GetParent(hFlockInput), WM_COMMAND, IDC_CHAT_SEND, 0);
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 6, 8, kAlice, 0}); })) << ServerLog();
    // His window fetches the picture once open, and he holds her bytes.
    EXPECT_NE(nullptr, bob.ShownThroughTray(kFlockTitle)) << bob.Logs();
    EXPECT_TRUE(BobHoldsAlicesPictures(alice, bob, 2)) << ServerLog();
    EXPECT_TRUE(BobsWindowShows(bob, kFlockTitle, L"Bob_flock_capture_received"));

    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}

// Carol, a client of her own on the wire, sends Bob pictures the chat
// windows never send: one the server does not hold, which shows him the
// broken-picture mark as soon as the server refuses it, and one of 2 MB,
// over the windows' own bound of 1 MB, which arrives whole.
TEST_F(DemoPictures, APictureTheServerLacksShowsBrokenAndOneOf2MBArrivesWhole)
{
    CDemoClient bob(m_temp, L"Bob", m_server);
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    CBareClient carol(m_server.GetGatewayPort());
    ASSERT_FALSE(LogOnGateway(carol, m_server, "carol", "carol123").empty());
    const auto sendBob = [&](const std::wstring& name) {
        const std::string text =
            appWideToAnsi(FormatChatText(ChatFormat(), L"【i" + name + L"?" + std::to_wstring(kMinutes) + L"】"), CP_OEMCP);
        stSendChatMsgChatUserCmd head;
        head.dwPeerID = kBob;
        head.wTextLen = static_cast<uint16_t>(text.size() + 1);
        carol.Send(Bytes(head) + text + std::string(1, '\0'));
    };

    sendBob(L"0f1e2d3c4b5a69788796a5b4c3d2e1f0.img");
    // The view's own wait gives a missing picture up after two minutes,
    // longer than the rig waits for a picture: the mark is the answer to
    // the server's refusal, looked for once the refusal went: the mark
    // takes fewer pixels than a picture's comparison lets differ, so the
    // picture alone cannot tell it from the view before the answer. His
    // window asks for the picture once open.
    EXPECT_NE(nullptr, bob.ShownThroughTray(kCarolsChat)) << bob.Logs();
    EXPECT_TRUE(WaitUntil([&] {
        return ServerLogged("temporary files: \"0f1e2d3c4b5a69788796a5b4c3d2e1f0.img\" asked by 10002, not held");
    })) << ServerLog();
    EXPECT_TRUE(BobsWindowShows(bob, kCarolsChat, L"Bob_picture_not_held"));
    EXPECT_TRUE(Pictures(bob, kBob).empty()) << "nothing kept of it";

    const std::string picture = NoiseBitmapFile(840, 840);
    ASSERT_GE(picture.size(), 2u << 20);
    const std::string kName = "00112233445566778899aabbccddeeff.img";
    const stTempFileServerRetCmd server = AskFileServer(carol, protocol::TEMPFILE_SERVICE_UPLOAD, kName);
    ASSERT_EQ(protocol::TEMPFILE_SERVER_GIVEN, server.byResult);
    CBareClient files(server.wPort);
    ASSERT_EQ(0, LogOnFileServer(files, kCarol, server.dwToken, protocol::TEMPFILE_SERVICE_UPLOAD));
    ASSERT_TRUE(Is(UploadFile(files, kName, picture), protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_UPLOAD_DONE));
    sendBob(appAnsiToWide(kName));
    std::string received;
    EXPECT_TRUE(WaitUntil([&] { return (received = Pictures(bob, kBob)[appAnsiToWide(kName)]) == picture; }))
        << received.size() << " bytes of " << picture.size() << " arrived\n"
        << ServerLog() << bob.Logs();

    EXPECT_TRUE(bob.Quit());
}

// Bob is not logged on: the demo answers Alice's picture as him, with the
// same text, and her window shows the picture as sent and as answered.
TEST_F(DemoPictures, APictureToAFriendNotLoggedOnComesBackInHisAnswer)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);
    const stChatWindow chat = OpenChatWithBob(alice, hMain);
    ASSERT_TRUE(chat.hInput && chat.hView) << alice.Logs();
    ASSERT_TRUE(PutPictureOnClipboard(96, 64));
    ASSERT_TRUE(PasteAndSend(chat.hInput)) << alice.Logs();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 4, 1, kBob, 0}); })) << ServerLog();
    const std::map<std::wstring, std::string> sent = Pictures(alice, kAlice);
    ASSERT_EQ(1u, sent.size());
    EXPECT_TRUE(ServerLogged("temporary files: \"" + appWideToAnsi(sent.begin()->first) + "\" kept, " +
                             std::to_string(sent.begin()->second.size()) + " bytes"))
        << "uploaded before the message went\n"
        << ServerLog();
    EXPECT_TRUE(ShowsChatReference(chat.hChat, chat.hView, L"Alice_picture_answered"));
    EXPECT_TRUE(alice.Quit());
}

// The server's folder for pictures taken away, with a file in its place:
// the server cannot keep Alice's picture and says the transfer failed. Her
// message never goes (nothing reaches Bob, nobody answers as him), and her
// window says under it that it failed.
TEST_F(DemoPictures, APictureTheServerCannotKeepShowsItsMessageAsNotSent)
{
    // The folder comes back however the test ends, for the server to
    // clean up.
    struct stBlockedFolder {
        std::wstring path;
        ~stBlockedFolder()
        {
            ::DeleteFileW(path.c_str());
            ::CreateDirectoryW(path.c_str(), nullptr);
        }
    };
    const std::wstring& folder = m_server.TempFiles().GetFolder();
    ASSERT_TRUE(::RemoveDirectoryW(folder.c_str()));
    const stBlockedFolder blocked{folder.substr(0, folder.size() - 1)};
    {
        std::ofstream blocker(blocked.path.c_str());
        ASSERT_TRUE(blocker.good());
    }
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);
    const stChatWindow chat = OpenChatWithBob(alice, hMain);
    ASSERT_TRUE(chat.hInput && chat.hView) << alice.Logs();
    ASSERT_TRUE(PutPictureOnClipboard(96, 64));
    ASSERT_TRUE(PasteAndSend(chat.hInput)) << alice.Logs();

    EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(chat.hView).find(L"消息发送失败(") != std::wstring::npos; }))
        << appWideToAnsi(WholeTextOf(chat.hView), CP_UTF8) << ServerLog();
    EXPECT_NE(std::string::npos, ServerLog().find("could not be written")) << ServerLog();
    EXPECT_FALSE(HasDelivery(m_server, {kAlice, 4, 1, kBob, 0})) << ServerLog();
    EXPECT_TRUE(alice.Quit());
    ExpectEveryRequestAnswered();
}
