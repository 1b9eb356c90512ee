// The private chat's file-transfer tab under a virtual display: the task
// panels' amounts, their update throttle, the column's scrolling, removal,
// accepting (over a file the user keeps, "另存为" asking first), refusing
// and cancelling through the file-transfer facade
// over the wyP2PFileTrans stand-in, with a second client instance as the
// peer and the signalling relayed as the server would.
#include "IM/ChatBase/ChatPaneIds.h"
#include "IM/Chat/Files/FileTaskDlg.h"
#include "IM/Chat/Files/TransFileDlg.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/P2P/WyP2PFileTransFacade.h"
#include "WySystem/StringConv.h"

#include "IMTestSupport.h"
#include "P2PTestClient.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/FileDialogAnswerer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
const uint32_t kSenderID = 1001;
const uint32_t kReceiverID = 2002;
const int kPageWidth = 220;
// Three and a half rows of 100, which is where the scroll ranges and offsets below come from.
const int kPageHeight = 350;
const wchar_t kBadPath[] = L"请检查保存路径是否存在！";

std::wstring StaticText(CWnd& control)
{
    CString text;
    control.GetWindowText(text);
    return static_cast<const wchar_t*>(text);
}

// Gives each test a page in a host window of the same size, with no peer and no transfer behind
// the panels.
class FileTaskPanes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadAppResources(); }
    void SetUp() override
    {
        SetUserPathRoot(m_dir.Path());
        // The host has to be visible: ShownRows asks IsWindowVisible, which is false for children
        // of a hidden window.
        m_host.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(20, 20, 20 + kPageWidth, 20 + kPageHeight),
                        nullptr, 0);
        ASSERT_TRUE(m_page.Create(&m_host, CRect(0, 0, kPageWidth, kPageHeight), 1));
    }
    void TearDown() override
    {
        // The page is a child of the host and goes first, while both wrappers still exist.
        m_page.DestroyWindow();
        m_host.DestroyWindow();
        SetUserPathRoot(std::wstring());
    }
    void AddSendPanels(int nCount)
    {
        // Ids run from 100, so the fifth panel is 104. A failed ASSERT leaves this method only;
        // the test itself goes on.
        for (int i = 0; i < nCount; ++i)
            ASSERT_NE(nullptr, m_page.AddSendFileTaskDlg(100 + i));
    }
    // WM_VSCROLL carries the code in the low word and the thumb position in the high word, so
    // positions are limited to 16 bits.
    void Scroll(UINT nCode, int nPos = 0) { m_page.SendMessage(WM_VSCROLL, MAKEWPARAM(nCode, nPos), 0); }
    // The display rows shown, from 1, and the top of each.
    std::vector<std::pair<int, int>> ShownRows()
    {
        std::vector<std::pair<int, int>> rows;
        for (size_t i = 0; i < m_page.GetPanels().size(); ++i) {
            // The index counts hidden panels too, so a row keeps its number while scrolled: {3, 0}
            // is the third panel standing at the top of the page.
            CFileTaskDlg* pPanel = m_page.GetPanels()[i];
            if (!pPanel->IsWindowVisible())
                continue;
            CRect rc;
            pPanel->GetWindowRect(&rc);
            // GetWindowRect gives screen coordinates; the tops are wanted relative to the page.
            m_page.ScreenToClient(&rc);
            rows.emplace_back(static_cast<int>(i) + 1, rc.top);
        }
        return rows;
    }

    // Declared first and so destroyed last, after the windows.
    CTempDir m_dir;
    CWnd m_host;
    CTransFileDlg m_page;
};

TEST_F(FileTaskPanes, AmountsAndSpeedAsTheyAreShown)
{
    struct Case {
        uint32_t dwBytes;
        const wchar_t* pszText;
    };
    // Below 1024 the count stays in bytes, 2048 / 1024 gives 2K, and 5242880 / 1048576 gives 5.0M
    // with one decimal.
    const Case kCases[] = {{1023, L"1023B"}, {2048, L"2K"}, {5242880, L"5.0M"}};
    CSendFileTaskDlg* pPanel = m_page.AddSendFileTaskDlg(7);
    ASSERT_NE(nullptr, pPanel);
    for (const Case& c : kCases) {
        // Sent by hand to open the update throttle again. Without it the second and third cases
        // would arrive between ticks and leave the first case's text standing.
        pPanel->SendMessage(WM_TIMER, CFileTaskDlg::TIMER_UPDATE);
        // The same number serves as bytes done, file size and speed, so one expected text checks
        // three places.
        pPanel->SetProgress(c.dwBytes, c.dwBytes, "a.txt", c.dwBytes);
        const std::wstring amount = c.pszText;
        EXPECT_EQ(L"进度:" + amount + L"/" + amount, StaticText(pPanel->m_stcAmount));
        EXPECT_EQ(L"速度:" + amount + L"/s", StaticText(pPanel->m_stcSpeed));
    }
    EXPECT_EQ(std::wstring(L"a.txt"), StaticText(pPanel->m_stcName));
    EXPECT_TRUE(pPanel->HasIcon()) << "the shell's icon for *.txt";
    // Halved, so that sizes up to 4 GB fit the bar's range.
    int nLower = -1, nUpper = -1;
    pPanel->m_progress.GetRange(nLower, nUpper);
    EXPECT_EQ(0, nLower);
    EXPECT_EQ(5242880 / 2, nUpper);
    // Done equals the size in the last case, so the bar stands at its upper end, 2621440.
    EXPECT_EQ(5242880 / 2, pPanel->m_progress.GetPos());
}

TEST_F(FileTaskPanes, EventsBetweenTicksGiveOneUpdate)
{
    CRecvFileTaskDlg* pPanel = m_page.AddRecvFileTaskDlg(8);
    ASSERT_NE(nullptr, pPanel);
    // The first event is shown and closes the throttle; the two after it leave the label at 1K
    // instead of moving it to 3K.
    pPanel->SetProgress(1024, 4096, "b.bin", 10);
    pPanel->SetProgress(2048, 4096, "b.bin", 20);
    pPanel->SetProgress(3072, 4096, "b.bin", 30);
    EXPECT_EQ(std::wstring(L"进度:1K/4K"), StaticText(pPanel->m_stcAmount)) << "three events before a tick: the first shows";
    EXPECT_FALSE(pPanel->IsUpdateAllowed());
    // The panel's own 300 ms timer lets the next one through.
    ASSERT_TRUE(PumpUntil([&] { return pPanel->IsUpdateAllowed(); }));
    // A new event after the tick is what changes the label here. The test makes no claim that the
    // tick itself shows the amounts held back.
    pPanel->SetProgress(4096, 4096, "b.bin", 40);
    EXPECT_EQ(std::wstring(L"进度:4K/4K"), StaticText(pPanel->m_stcAmount));
}

TEST_F(FileTaskPanes, FivePanelsScrollByWholeRows)
{
    AddSendPanels(5);
    // Five rows of 100 make 500, more than the page's 350, so the bar is needed.
    EXPECT_EQ(100, m_page.GetRowHeight());
    ASSERT_TRUE(m_page.IsBarShown());
    EXPECT_EQ(0, m_page.m_vBar.m_si.nMin);
    // 550 less the page of 350 leaves 200 to travel, exactly two rows. With 500 the travel would
    // be 150 and the column would end in the middle of a row.
    EXPECT_EQ(550, m_page.m_vBar.m_si.nMax) << "500 and the remainder 50";
    EXPECT_EQ(350u, m_page.m_vBar.m_si.nPage);
    // The fifth panel counts as shown although its top, 400, lies below the page's end at 350:
    // IsWindowVisible looks at the style of the window and its parents, not at clipping.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {2, 100}, {3, 200}, {4, 300}, {5, 400}}), ShownRows());

    Scroll(SB_BOTTOM);
    EXPECT_EQ(200, m_page.GetScrollOffset());
    EXPECT_EQ(3, m_page.GetFirstVisibleRow());
    // Offset 200 puts two rows above the page. They are hidden rather than moved to negative tops,
    // and the third row starts at 0.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 0}, {4, 100}, {5, 200}}), ShownRows());
    Scroll(SB_LINEDOWN);
    EXPECT_EQ(200, m_page.GetScrollOffset()) << "the bottom holds";
    EXPECT_EQ(3, m_page.GetFirstVisibleRow());
    Scroll(SB_LINEUP);
    EXPECT_EQ(100, m_page.GetScrollOffset());
    EXPECT_EQ(2, m_page.GetFirstVisibleRow());
    // A positive delta in the high word turns the wheel up; one notch moves one row, as a line
    // command does.
    m_page.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(40, 40));
    EXPECT_EQ(1, m_page.GetFirstVisibleRow());
    // The delta of -120 travels as the 16-bit value 0xFF88 and is read back as signed.
    m_page.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(40, 40));
    EXPECT_EQ(2, m_page.GetFirstVisibleRow());
    Scroll(SB_TOP);
    EXPECT_EQ(0, m_page.GetScrollOffset());
    EXPECT_EQ(1, m_page.GetFirstVisibleRow());
}

TEST_F(FileTaskPanes, ThumbMovesTheColumnPastHalfARow)
{
    AddSendPanels(5);
    // The limit is more than half a row: 50 of 100 is exactly half and leaves the column where it
    // is.
    Scroll(SB_THUMBTRACK, 50);
    EXPECT_EQ(1, m_page.GetFirstVisibleRow()) << "half a row moves nothing";
    EXPECT_EQ(0, m_page.GetScrollOffset());
    Scroll(SB_THUMBTRACK, 0);
    EXPECT_EQ(1, m_page.GetFirstVisibleRow());

    // One whole row is taken; the 50 left over are again exactly half and add nothing.
    Scroll(SB_THUMBTRACK, 150);
    EXPECT_EQ(2, m_page.GetFirstVisibleRow()) << "one and a half rows move one";
    EXPECT_EQ(100, m_page.GetScrollOffset());
    // The column now stands at 100, so 151 is 51 past it. That is more than half a row and takes
    // it to 200.
    Scroll(SB_THUMBTRACK, 151);
    EXPECT_EQ(3, m_page.GetFirstVisibleRow()) << "the half row left over counts on";
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 0}, {4, 100}, {5, 200}}), ShownRows());
}

TEST_F(FileTaskPanes, RemovingPanelsRelaysTheColumn)
{
    ASSERT_NE(nullptr, m_page.AddRecvFileTaskDlg(9));
    // The handle is kept before the removal, since the panel may not be asked for it afterwards.
    HWND hPanel = m_page.FindRecvFileTaskDlg(9)->m_hWnd;
    m_page.RemoveRecvFileTaskDlg(9);
    EXPECT_EQ(0, m_page.GetTaskCount());
    EXPECT_EQ(nullptr, m_page.FindRecvFileTaskDlg(9));
    EXPECT_FALSE(::IsWindow(hPanel));
    EXPECT_FALSE(m_page.IsBarShown());
    // No child window at all is left, so neither the panel nor a scroll bar remains, not even a
    // hidden one.
    EXPECT_EQ(nullptr, ::GetWindow(m_page.m_hWnd, GW_CHILD));

    AddSendPanels(5);
    // Scrolled to offset 200 with the third row first.
    Scroll(SB_BOTTOM);
    m_page.RemoveSendFileTaskDlg(104);
    // Four rows make 400, and with the remainder 50 and the page of 350 the travel shrinks to 100.
    // The old offset of 200 would leave a gap below, so the column moves back by one row.
    EXPECT_EQ(2, m_page.GetFirstVisibleRow()) << "a panel below the first row went";
    EXPECT_EQ(nullptr, m_page.FindSendFileTaskDlg(104));
    EXPECT_NE(nullptr, m_page.FindSendFileTaskDlg(103));
    m_page.RemoveAllTaskDlgs();
    EXPECT_EQ(0, m_page.GetTaskCount());
    // The removal happens while the column is scrolled, so the first row has to be reset along
    // with the list.
    EXPECT_EQ(1, m_page.GetFirstVisibleRow());
    EXPECT_EQ(nullptr, ::GetWindow(m_page.m_hWnd, GW_CHILD));
}

TEST_F(FileTaskPanes, TabWithASendAndAReceivePanel)
{
    CSendFileTaskDlg* pSend = m_page.AddSendFileTaskDlg(1);
    CRecvFileTaskDlg* pRecv = m_page.AddRecvFileTaskDlg(2);
    ASSERT_TRUE(pSend && pRecv);
    // One finished and one untouched transfer, so the picture holds both ends of the bar as well
    // as byte and megabyte amounts. The name is passed in the system code page.
    pSend->SetProgress(1023, 1023, appWideToAnsi(L"报告.txt").c_str(), 0);
    pRecv->SetProgress(0, 5242880, "photos.zip", 2048);
    CSettledCapture capture;
    // Pumping lets the paint messages through between attempts; the capture is tried again until
    // it reports success.
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(m_host.m_hWnd); }));
    EXPECT_TRUE(MatchesReference(capture.Shot(), L"TransFileTab", {8, 30}));
}

// The private chat's page is narrower than a panel: the panel takes its
// width, the labels start at its left and the buttons end at its right.
TEST_F(FileTaskPanes, ANarrowPageNarrowsThePanelsInsteadOfCuttingTheirEdges)
{
    const int kNarrow = 170;
    // Host and page are each resized here, before the panel is added, so the panel is laid out
    // narrow from its creation.
    m_host.SetWindowPos(nullptr, 0, 0, kNarrow, kPageHeight, SWP_NOMOVE | SWP_NOZORDER);
    m_page.SetWindowPos(nullptr, 0, 0, kNarrow, kPageHeight, SWP_NOMOVE | SWP_NOZORDER);
    CRecvFileTaskDlg* pRecv = m_page.AddRecvFileTaskDlg(2);
    ASSERT_NE(nullptr, pRecv);
    pRecv->SetProgress(0, 405504, "photos.zip", 0);
    // Brings the panel and the controls inside it to the same page coordinates. Positions relative
    // to their own parents could not be compared with each other.
    const auto inPage = [&](CWnd& wnd) {
        CRect rc;
        wnd.GetWindowRect(&rc);
        m_page.ScreenToClient(&rc);
        return rc;
    };
    EXPECT_EQ(CRect(0, 0, kNarrow, CFileTaskDlg::PANEL_HEIGHT), inPage(*pRecv));
    EXPECT_EQ(4, inPage(pRecv->m_stcAmount).left) << "进度 from its first character";
    EXPECT_EQ(kNarrow, inPage(pRecv->m_btnRefuse).right) << "拒绝 whole";
    // The speed label may end before the buttons but not run under them, while the three buttons
    // have to touch exactly.
    EXPECT_LE(inPage(pRecv->m_stcSpeed).right, inPage(pRecv->m_btnAccept).left);
    EXPECT_EQ(inPage(pRecv->m_btnAccept).right, inPage(pRecv->m_btnSaveAs).left);
    EXPECT_EQ(inPage(pRecv->m_btnSaveAs).right, inPage(pRecv->m_btnRefuse).left);

    // Wide again, the panel has its own width back, centred.
    m_host.SetWindowPos(nullptr, 0, 0, kPageWidth, kPageHeight, SWP_NOMOVE | SWP_NOZORDER);
    // This time an existing panel has to follow the page's new size, which a layout done only at
    // creation would miss.
    m_page.SetWindowPos(nullptr, 0, 0, kPageWidth, kPageHeight, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(CFileTaskDlg::PANEL_WIDTH, inPage(*pRecv).Width());
    // Measured from the panel's own left edge, because the centred panel no longer starts at 0.
    EXPECT_EQ(172, inPage(pRecv->m_btnRefuse).left - inPage(*pRecv).left);
}

// Two client instances: the peer offers, the panels of this one answer.
class FileTaskTransfer : public FileTaskPanes {
protected:
    void SetUp() override
    {
        FileTaskPanes::SetUp();
        // Linked before the facades exist, so signalling has a way to the other side from the
        // first offer on.
        m_peer.Link(m_self);
        m_peer.m_pFacade = new CWyP2PFileTransFacade;
        m_peer.m_pFacade->SetHost(&m_peer);
        // The unique_ptr owns the facade; the client keeps a plain pointer that is valid until
        // TearDown.
        m_peerFacade.reset(m_peer.m_pFacade);
        // Made last, so that it is the facade the panels find.
        m_self.m_pFacade = new CWyP2PFileTransFacade;
        m_self.m_pFacade->SetHost(&m_self);
        m_selfFacade.reset(m_self.m_pFacade);
        // The panels take the facade from GetSingleton. If they found the peer's, they would
        // answer with the wrong side's tasks.
        ASSERT_EQ(m_selfFacade.get(), CWyP2PFileTransFacade::GetSingleton());
        m_pMe = Singleton<CMainCharacter>::NewInstance();
        // The logged-on user has to be the one the peer's offers are addressed to.
        m_pMe->m_id = kReceiverID;
        ::CreateDirectoryW(m_dir.File(L"recv").c_str(), nullptr);
    }
    void TearDown() override
    {
        // Panels go first because a panel cancels its task as it goes, and that needs this side's
        // facade. The main character and the facades follow, and the windows come last.
        m_page.RemoveAllTaskDlgs();
        Singleton<CMainCharacter>::RemoveInstance();
        m_selfFacade.reset();
        m_peerFacade.reset();
        FileTaskPanes::TearDown();
    }
    // The peer offers a file: this side's task id.
    uint32_t Offer(const std::wstring& name)
    {
        // Five bytes, which is why the tests below give 5 as the file size.
        WriteWholeFile(m_dir.File(name), "hello");
        // This is the peer's id for the task. The one returned below is this side's own, and the
        // two must not be mixed up.
        m_dwPeerTask = m_peerFacade->SendFile(kReceiverID, appWideToAnsi(m_dir.File(name)).c_str());
        EXPECT_NE(0u, m_dwPeerTask);
        // Counted before pumping, so that an offer from an earlier call is not taken for this one.
        const size_t nBefore = m_self.Events(WM_FILETRANS_RECV_REQUEST).size();
        EXPECT_TRUE(PumpUntil([&] { return m_self.Events(WM_FILETRANS_RECV_REQUEST).size() > nBefore; }));
        std::vector<stSeenEvent> offers = m_self.Events(WM_FILETRANS_RECV_REQUEST);
        // 0 says that no offer came.
        return offers.empty() ? 0 : offers.back().info.dwTransID;
    }
    void SetReceiveFolder(const std::wstring& folder)
    {
        // The setting is a char array of fixed size, so the folder is converted and bounded by the
        // field's size.
        appFillAnsiField(m_pMe->m_sysSet.transFileSet.szReceiveFolder, sizeof(m_pMe->m_sysSet.transFileSet.szReceiveFolder),
                         folder, 0);
    }
    std::wstring ReceiveFolderSetting() const
    {
        return appAnsiToWide(m_pMe->m_sysSet.transFileSet.szReceiveFolder);
    }

    CTestClient m_peer{kSenderID};
    CTestClient m_self{kReceiverID};
    // Declared after the clients, which serve them as hosts, so the facades are destroyed before
    // their hosts even if TearDown did not reset them.
    std::unique_ptr<CWyP2PFileTransFacade> m_peerFacade;
    std::unique_ptr<CWyP2PFileTransFacade> m_selfFacade;
    CMainCharacter* m_pMe = nullptr;
    uint32_t m_dwPeerTask = 0;
};

TEST_F(FileTaskTransfer, AcceptKeepsTheOfferedNameInsideTheFolder)
{
    struct Case {
        const char* name;
        const wchar_t* pszFolder;   // under the test folder
        const wchar_t* pszOffered;  // as the name static shows it
        const wchar_t* pszWritten;  // under the test folder; null: refused
    };
    // A leading path is dropped and the last part kept, so "..\x" ends as x inside recv. Names
    // with a colon and device names have no such remainder to use and are refused with a message.
    const Case kCases[] = {
        {"plain name", L"recv\\", L"a.txt", L"recv\\a.txt"},
        {"folder without its backslash", L"recv", L"b.txt", L"recv\\b.txt"},
        {"climbing part cut off", L"recv\\", L"..\\x", L"recv\\x"},
        {"drive-relative name", L"recv\\", L"C:x", nullptr},
        {"stream name", L"recv\\", L"a.txt:s", nullptr},
        {"device name", L"recv\\", L"CON", nullptr},
    };
    for (const Case& c : kCases) {
        // The file really offered has a plain name throughout. The name under test reaches the
        // panel through SetProgress, so names that no file can have can be tried too.
        const uint32_t dwTask = Offer(L"offered.txt");
        CRecvFileTaskDlg* pPanel = m_page.AddRecvFileTaskDlg(dwTask);
        ASSERT_NE(nullptr, pPanel) << c.name;
        SetReceiveFolder(m_dir.File(c.pszFolder));
        pPanel->SetProgress(0, 5, appWideToAnsi(c.pszOffered).c_str(), 0);
        // The answerer has to be in place before the click: a message box is modal and would hold
        // up SendMessage until someone closed it.
        CMessageBoxAnswerer boxes;
        boxes.Always(IDOK);
        // Completions of earlier cases stay in the list, so a new one is recognised by the growing
        // count.
        const size_t nDone = m_self.Events(WM_FILETRANS_RECV_COMPLETE).size();
        // Sent as the click on the static control, so the panel's message map is tested along with
        // the handler.
        pPanel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECV_FILE_ACCEPT, STN_CLICKED), 0);
        if (c.pszWritten) {
            EXPECT_TRUE(boxes.Shown().empty()) << c.name;
            EXPECT_FALSE(pPanel->m_btnAccept.IsWindowEnabled()) << c.name;
            EXPECT_FALSE(pPanel->m_btnSaveAs.IsWindowEnabled()) << c.name;
            // Refusing stays possible while the file is coming in, as the way to stop it.
            EXPECT_TRUE(pPanel->m_btnRefuse.IsWindowEnabled()) << c.name;
            EXPECT_TRUE(PumpUntil([&] { return m_self.Events(WM_FILETRANS_RECV_COMPLETE).size() > nDone; })) << c.name;
            EXPECT_EQ("hello", ReadWholeFile(m_dir.File(c.pszWritten))) << c.name;
        } else {
            // A refused name gives exactly one box and leaves the task open.
            ASSERT_EQ(1u, boxes.Shown().size()) << c.name;
            EXPECT_EQ(std::wstring(kBadPath), boxes.Shown()[0].text) << c.name;
            EXPECT_EQ(std::wstring(L"Vorna提示"), boxes.Shown()[0].caption) << c.name;
            EXPECT_TRUE(pPanel->m_btnAccept.IsWindowEnabled()) << c.name << ": the offer can still be taken";
        }
        // Also ends the offer that a refused name left open, so the next case starts with an empty
        // page.
        m_page.RemoveRecvFileTaskDlg(dwTask);
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(m_dir.File(L"recva.txt").c_str()));
    // This is where "..\x" would have landed if it had been joined to recv as it stands.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(m_dir.File(L"x").c_str()));
}

TEST_F(FileTaskTransfer, MissingFolderFallsBackToTheDefaultOne)
{
    const uint32_t dwTask = Offer(L"offered.txt");
    CRecvFileTaskDlg* pPanel = m_page.AddRecvFileTaskDlg(dwTask);
    ASSERT_NE(nullptr, pPanel);
    // This folder is not created, so the panel has to find another one.
    SetReceiveFolder(m_dir.File(L"gone\\"));
    pPanel->SetProgress(0, 5, "c.txt", 0);
    pPanel->OnStnClickedStaticRecvFileAccept();
    EXPECT_EQ(GetReceiveFilePath(), ReceiveFolderSetting()) << "written back to the setting";
    ASSERT_TRUE(PumpUntil([&] { return m_self.Saw(WM_FILETRANS_RECV_COMPLETE); }));
    const std::wstring saved = pPanel->GetSavedPath();
    // Only the beginning is compared, because the file may get a number if the default folder
    // already holds a c.txt.
    EXPECT_EQ(0u, saved.find(GetReceiveFilePath()));
    EXPECT_EQ("hello", ReadWholeFile(saved));
    ::DeleteFileW(saved.c_str());
}

TEST_F(FileTaskTransfer, AnOfferNamedLikeAReceivedFileKeepsBoth)
{
    SetReceiveFolder(m_dir.File(L"recv\\"));
    // With both the plain name and (1) taken, the search has to go on to (2) instead of stopping
    // at the first number.
    WriteWholeFile(m_dir.File(L"recv\\same.txt"), "first");
    WriteWholeFile(m_dir.File(L"recv\\same (1).txt"), "second");
    WriteWholeFile(m_dir.File(L"recv\\README"), "third");
    struct Case {
        const char* pszOffered;
        const wchar_t* pszSaved;
    };
    // The number goes before the extension, or at the end when there is none. A free name is kept
    // unchanged.
    const Case kCases[] = {{"same.txt", L"recv\\same (2).txt"}, {"README", L"recv\\README (1)"}, {"new.txt", L"recv\\new.txt"}};
    for (const Case& c : kCases) {
        const uint32_t dwTask = Offer(L"offered.txt");
        CRecvFileTaskDlg* pPanel = m_page.AddRecvFileTaskDlg(dwTask);
        ASSERT_NE(nullptr, pPanel) << c.pszOffered;
        // The panel goes by this name; the peer's file is offered.txt in each case.
        pPanel->SetProgress(0, 5, c.pszOffered, 0);
        const size_t nDone = m_self.Events(WM_FILETRANS_RECV_COMPLETE).size();
        pPanel->OnStnClickedStaticRecvFileAccept();
        ASSERT_TRUE(PumpUntil([&] { return m_self.Events(WM_FILETRANS_RECV_COMPLETE).size() > nDone; })) << c.pszOffered;
        EXPECT_EQ(m_dir.File(c.pszSaved), pPanel->GetSavedPath()) << c.pszOffered;
        EXPECT_EQ("hello", ReadWholeFile(m_dir.File(c.pszSaved))) << c.pszOffered;
        m_page.RemoveRecvFileTaskDlg(dwTask);
    }
    // The three files that were there first keep their content, so the new names were not reached
    // by moving the old files.
    EXPECT_EQ("first", ReadWholeFile(m_dir.File(L"recv\\same.txt")));
    EXPECT_EQ("second", ReadWholeFile(m_dir.File(L"recv\\same (1).txt")));
    EXPECT_EQ("third", ReadWholeFile(m_dir.File(L"recv\\README")));
}

// "另存为" onto the target through the system's save dialog; the box the
// dialog raises before it replaces a file gets nAnswer. The boxes shown.
std::vector<stShownBox> SaveAs(CRecvFileTaskDlg& panel, const std::wstring& target, int nAnswer)
{
    CMessageBoxAnswerer boxes;
    // Queued before the dialog opens, because the click below does not return until the dialog has
    // closed.
    boxes.Then(nAnswer);
    // After "否" the dialog stays up with nothing chosen, and the answerer
    // gives it up as the user would.
    CFileDialogAnswerer answerer([&](HWND hDlg) {
        ::SetDlgItemTextW(hDlg, CFileDialogAnswerer::FILE_NAME_BOX, target.c_str());
        // Pressing the button with an existing file named in the box is what makes the dialog ask
        // about replacing it.
        CFileDialogAnswerer::PressButton(hDlg, IDOK);
    });
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECV_FILE_SAVEAS, STN_CLICKED), 0);
    // Shows that the dialog really came up; otherwise an empty list of boxes could be mistaken for
    // a dialog that asked nothing.
    EXPECT_TRUE(answerer.Answered());
    return boxes.Shown();
}

TEST_F(FileTaskTransfer, SaveAsOverAFileAsksAndASendersCancelLeavesIt)
{
    const std::wstring target = m_dir.File(L"recv\\kept.txt");
    WriteWholeFile(target, "the user's own");
    // Larger than what the sockets between the two sides hold: the
    // sender's cancel on the first progress finds most of it unsent.
    const std::wstring sent = m_dir.File(L"large.bin");
    WriteWholeFile(sent, std::string(32u << 20, 'x'));
    // Sent directly, since Offer would write its own five bytes.
    m_dwPeerTask = m_peerFacade->SendFile(kReceiverID, appWideToAnsi(sent).c_str());
    ASSERT_NE(0u, m_dwPeerTask);
    // The first offer of this test, so no count from before is needed.
    ASSERT_TRUE(PumpUntil([&] { return m_self.Saw(WM_FILETRANS_RECV_REQUEST); }));
    CRecvFileTaskDlg* pPanel = m_page.AddRecvFileTaskDlg(m_self.Events(WM_FILETRANS_RECV_REQUEST).back().info.dwTransID);
    ASSERT_NE(nullptr, pPanel);
    pPanel->SetProgress(0, 32u << 20, "kept.txt", 0);
    // First round: the user says no, so the file stays and the offer remains open for the second
    // round.
    const std::vector<stShownBox> asked = SaveAs(*pPanel, target, IDNO);
    ASSERT_EQ(1u, asked.size()) << "the question before the file is replaced";
    // The mask removes the icon and default button flags, leaving the set of buttons to compare.
    EXPECT_EQ(static_cast<UINT>(MB_YESNO), asked[0].nType & MB_TYPEMASK);
    EXPECT_TRUE(pPanel->m_btnAccept.IsWindowEnabled()) << "no answer, no transfer";
    EXPECT_EQ("the user's own", ReadWholeFile(target));

    // Set before the second round, since progress may be reported as soon as the file is accepted.
    // Further progress events find the local cancel already seen and do not cancel again.
    m_self.m_onEvent = [&](const stSeenEvent& e) {
        if (e.nMessage == WM_FILETRANS_RECV_PROGRESS && !m_peer.Saw(WM_FILETRANS_SEND_LOCAL_CANCEL))
            m_peerFacade->CancelFile(m_dwPeerTask);
    };
    EXPECT_EQ(1u, SaveAs(*pPanel, target, IDYES).size());
    EXPECT_FALSE(pPanel->m_btnAccept.IsWindowEnabled());
    // Completion ends the wait too, so a transfer that beat the cancel fails at the check below
    // instead of running into the timeout.
    ASSERT_TRUE(PumpUntil([&] { return m_self.Saw(WM_FILETRANS_RECV_REMOTE_CANCEL) || m_self.Saw(WM_FILETRANS_RECV_COMPLETE); }));
    // Cleared before TearDown resets the peer's facade, which a late progress event would
    // otherwise still call.
    m_self.m_onEvent = nullptr;
    EXPECT_TRUE(m_self.Saw(WM_FILETRANS_RECV_REMOTE_CANCEL));
    // An agreed replacement must wait for the whole file: after a broken transfer the old content
    // is intact and no partial file lies beside it.
    EXPECT_EQ("the user's own", ReadWholeFile(target));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((target + L".part").c_str())) << "the part went";
}

TEST_F(FileTaskTransfer, AWholeFileReplacesTheOneTheUserAgreedTo)
{
    const std::wstring target = m_dir.File(L"recv\\kept.txt");
    WriteWholeFile(target, "the user's own");
    const uint32_t dwTask = Offer(L"kept.txt");
    CRecvFileTaskDlg* pPanel = m_page.AddRecvFileTaskDlg(dwTask);
    ASSERT_NE(nullptr, pPanel);
    pPanel->SetProgress(0, 5, "kept.txt", 0);
    // One question and the answer yes; the transfer starts when the dialog closes.
    EXPECT_EQ(1u, SaveAs(*pPanel, target, IDYES).size());
    ASSERT_TRUE(PumpUntil([&] { return m_self.Saw(WM_FILETRANS_RECV_COMPLETE); }));
    // The chosen name is used as it is. Unlike a plain accept, it gets no number although the file
    // exists.
    EXPECT_EQ(target, pPanel->GetSavedPath());
    EXPECT_EQ("hello", ReadWholeFile(target));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((target + L".part").c_str()));
}

TEST_F(FileTaskTransfer, RefusingRemovingAndClosingEndTheTasks)
{
    // "拒绝" refuses the offer.
    const uint32_t dwRefused = Offer(L"one.txt");
    CRecvFileTaskDlg* pPanel = m_page.AddRecvFileTaskDlg(dwRefused);
    ASSERT_NE(nullptr, pPanel);
    pPanel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECV_FILE_REFUSE, STN_CLICKED), 0);
    // Cancels are not cleared between the steps, so the expected count grows from 1 to 3.
    ASSERT_TRUE(PumpUntil([&] { return m_peer.Events(WM_FILETRANS_SEND_REMOTE_CANCEL).size() == 1; }));
    m_page.RemoveRecvFileTaskDlg(dwRefused);

    // A panel that goes cancels its task.
    const uint32_t dwRemoved = Offer(L"two.txt");
    ASSERT_NE(nullptr, m_page.AddRecvFileTaskDlg(dwRemoved));
    // The offer was neither accepted nor refused, so the cancel the peer sees comes from the
    // removal alone.
    m_page.RemoveRecvFileTaskDlg(dwRemoved);
    ASSERT_TRUE(PumpUntil([&] { return m_peer.Events(WM_FILETRANS_SEND_REMOTE_CANCEL).size() == 2; }));

    // So does every panel of a page whose window goes.
    const uint32_t dwOpen = Offer(L"three.txt");
    ASSERT_NE(nullptr, m_page.AddRecvFileTaskDlg(dwOpen));
    // The window is destroyed without removing the panels first. TearDown then works on a page
    // that has no window left.
    m_page.DestroyWindow();
    EXPECT_EQ(0, m_page.GetTaskCount());
    ASSERT_TRUE(PumpUntil([&] { return m_peer.Events(WM_FILETRANS_SEND_REMOTE_CANCEL).size() == 3; }));
    // Ties the last cancel to the third offer. The count alone could also be reached by an earlier
    // task cancelled twice.
    EXPECT_EQ(m_dwPeerTask, m_peer.Events(WM_FILETRANS_SEND_REMOTE_CANCEL).back().info.dwTransID);
}

} // namespace
