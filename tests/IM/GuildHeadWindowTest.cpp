// The channel icon chooser and its editor after a real logon against the
// scripted gateway, the server's answers raised on the command bus as the
// parsers raise them: the list with names that must never become paths, the channel's own
// icon selected, what OK, download, delete and upload send and refuse, the
// editor's geometry, its size limits and the upload record, and both
// windows as a user sees them.
#include "IM/HeadImage/HeadFiles.h"
#include "IM/HeadImage/UserDefHeadIds.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceSecondary.h"
#include "IM/VoiceChannel/Settings/ChannelSetMainDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "IM/VoiceChannel/Settings/GuildHeadDlg.h"
#include "IM/VoiceChannel/Settings/GuildHeadEditDlg.h"
#include "IM/VoiceChannel/Settings/GuildHeadIds.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/Protocol/ChannelIconCmd.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/FrameAllocator.h"

#include "MainWindowTestBase.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
// Both halves are non-zero, 10 in the high one and 90001 in the low one, so a record that lost or
// swapped a half would fail the comparisons.
const uint64_t kChannel = 0x0000000A00015F91ull;
const uint32_t kMine = 2;
const stImageTolerance kTolerance = {8, 40};

// Reads through memcpy because the records are packed: the icon number at offset 15, for example,
// is not aligned for its type. The record must hold nOffset + sizeof(T) bytes, so callers check
// its size first or in the same test.
template <class T>
T Field(const std::string& record, size_t nOffset)
{
    T value{};
    memcpy(&value, record.data() + nOffset, sizeof(value));
    return value;
}

// Stops at the first zero or at the end of the field, so a name that fills its field without a
// terminator does not run on into the bytes behind it.
std::string Text(const std::string& record, size_t nOffset, size_t nField)
{
    return std::string(record.data() + nOffset, strnlen(record.data() + nOffset, nField));
}

// Short records reach the server padded to whole cipher blocks.
::testing::AssertionResult IsRecordOf(const std::string& got, uint8_t cmd, uint8_t para, size_t nSize)
{
    if (got.size() < 2 || static_cast<uint8_t>(got[0]) != cmd || static_cast<uint8_t>(got[1]) != para)
        return ::testing::AssertionFailure() << "another record: " << int(uint8_t(got[0])) << "/" << int(uint8_t(got[1]));
    // The size is checked as a minimum, and whatever follows it must be zero. An 18-byte record
    // that arrives as 24 bytes passes if its last 6 are zero; one that arrives with exactly 18
    // passes too, as the search then finds nothing.
    if (got.size() < nSize || got.find_first_not_of('\0', nSize) != std::string::npos)
        return ::testing::AssertionFailure() << got.size() << " bytes, not " << nSize << " and padding";
    return ::testing::AssertionSuccess();
}

// Builds the server's list: a fixed head with the count, then one entry of fixed size for each
// name. The names go in unchecked, since the tests need to send bad ones.
std::string IconList(uint64_t qwChannelID, const std::vector<std::string>& names)
{
    stChannelIconListCmd head;
    head.cmd = protocol::VOICE_CMD;
    head.para = protocol::VOICE_PARA_CUSTOM_ICONS;
    head.qwChannelID = qwChannelID;
    head.dwCount = static_cast<uint32_t>(names.size());
    std::string record(reinterpret_cast<const char*>(&head), sizeof(head));
    for (const std::string& name : names) {
        // The entry starts as zeros because string::copy writes no terminator; a shorter name is
        // ended by the zeros behind it.
        std::string entry(sizeof(stChannelIconListEntry), '\0');
        name.copy(&entry[0], entry.size());
        record += entry;
    }
    return record;
}

// The answer has the same layout as the query's command type, so only the channel and the points
// are filled in here.
std::string Points(uint64_t qwChannelID, uint32_t dwPoints)
{
    ChannelPointsQueryCmd answer;
    answer.qwChannelID = qwChannelID;
    answer.dwPoints = dwPoints;
    return std::string(reinterpret_cast<const char*>(&answer), sizeof(answer));
}

// 13/192 and 13/193 answered: the channel, the result and the name.
std::string IconAnswer(uint8_t para, uint64_t qwChannelID, uint8_t byResult, const std::string& name)
{
    // Six header bytes come first, so the channel lands at offset 6, the result at 14 and the name
    // at 15. With the 65-byte name field the record is 80 bytes long.
    std::string record{static_cast<char>(protocol::VOICE_CMD), static_cast<char>(para), 0, 0, 0, 0};
    record.append(reinterpret_cast<const char*>(&qwChannelID), sizeof(qwChannelID));
    record += static_cast<char>(byResult);
    std::string field(65, '\0');
    // At most 64 characters are copied, which keeps the last byte of the field zero as terminator.
    name.copy(&field[0], 64);
    return record + field;
}

// Four coloured quarters, w x h.
HBITMAP MakePicture(int w, int h)
{
    CPixelBuffer picture(w, h);
    // The index adds 1 for the right half and 2 for the lower half. In a picture of 1000 x 300,
    // the pixel (600, 200) gets 1 + 2 = 3, the last colour. Differing quarters make a shifted or
    // flipped picture visible in the reference images.
    const uint32_t quarter[4] = {0xE05030, 0x30A050, 0x3060D0, 0xD0B030};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.At(x, y) = quarter[(x >= w / 2) + 2 * (y >= h / 2)];
    return picture.ToBitmap();
}

std::string Inflate(const std::string& packed)
{
    // uncompress fails when the output does not fit, so the buffer must be larger than the largest
    // file the tests send, 51,200 bytes.
    std::string out(60000, '\0');
    uLongf nOut = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &nOut, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK)
        return "(broken)";
    // uncompress has put the real length into nOut; without the cut the result would keep the
    // zeros of the buffer and never equal the file.
    out.resize(nOut);
    return out;
}

// The fixture for the chooser and, through GuildHeadEdit, for the editor. Outgoing records are
// read from what the scripted gateway received, while the server's answers are put on the command
// bus with Raise, so a test decides when an answer arrives and what it holds.
class GuildHeadWindow : public CMainWindowTestBase {
protected:
    static void SetUpTestSuite()
    {
        CMainWindowTestBase::SetUpTestSuite();
        // The allocator is set up once for all tests of the suite and released in
        // TearDownTestSuite, not for each test.
        FrameAllocator::init(64 * 1024);
    }
    static void TearDownTestSuite() { FrameAllocator::destroy(); }

    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // A fatal failure in the base class only leaves the base's SetUp, not this one, so without
        // this check the lines below would run on a rig that may not be there.
        if (HasFatalFailure())
            return;
        // Raise sends under two categories: icon lists and icon answers under APPCMD_VOICE,
        // channel points under APPCMD_VOICEINFO. Each needs its parser on the bus.
        m_pRig->m_bus.SetParser(APPCMD_VOICE, new CAppCommandParser_Voice);
        m_pRig->m_bus.SetParser(APPCMD_VOICEINFO, new CAppCommandParser_VoiceInfo);
        if (!CMainVoiceChannel::GetSingleton())
            CMainVoiceChannel::NewInstance();
        if (!CVoiceChannelInfoManager::GetSingleton())
            CVoiceChannelInfoManager::NewInstance();
        // The channel is filed under this category by SetChannelIcon, so the category is added
        // first.
        CVoiceChannelInfoManager::GetSingleton()->AddCategory(kMine, "");
        // The state each test starts from: built-in icon 3, no custom name. Tests that need
        // another call SetChannelIcon again before they open the chooser.
        SetChannelIcon(0, 3, "");
        m_folder = GetChannelHeadImagePath(kOwnID);
        // Each message box is answered with OK at once, as a modal box would otherwise stop the
        // test. The texts are kept and read through BoxTexts.
        m_boxes.Always(IDOK);
    }
    void TearDown() override
    {
        // The windows go before the two singletons below, so that no window is left open over a
        // model that has been removed. The chooser may already be gone, since OK closes it.
        if (CGuildHeadDlg* pDlg = CGuildHeadDlg::GetSingleton())
            pDlg->DestroyWindow();
        if (CChannelSetMainDlg* pSet = CChannelSetMainDlg::GetSingleton())
            if (pSet->GetSafeHwnd())
                pSet->DestroyWindow();
        CVoiceChannelInfoManager::RemoveInstance();
        CMainVoiceChannel::RemoveInstance();
        CMainWindowTestBase::TearDown();
    }

    // The channel's icon as my cache of channels keeps it.
    static void SetChannelIcon(uint8_t byKind, uint32_t dwNumber, const std::string& name)
    {
        // The 64-bit id is passed as its low half, 90001, and then its high half, 10.
        VoiceChannelInfo info(static_cast<uint32_t>(kChannel), static_cast<uint32_t>(kChannel >> 32), "guild");
        info.byIconKind = byKind;
        info.dwIconNumber = dwNumber;
        // string::copy adds no terminator, so the last byte of the field is left out of the copy.
        name.copy(info.szIconName, sizeof(info.szIconName) - 1);
        CVoiceChannelInfoManager::GetSingleton()->AddChannelInfo(info, kMine, true);
    }

    // A record of the server as the parsers raise it on the command bus.
    void Raise(unsigned nCategory, unsigned nSubId, const std::string& record)
    {
        // The event points into the caller's string and does not copy it. Messages are therefore
        // pumped before this method returns, while the string is still alive.
        stAppEventRecord event;
        event.pData = record.data();
        event.nLen = record.size();
        RaiseAppCommand(&m_pRig->m_bus, nCategory, nSubId, reinterpret_cast<WPARAM>(&event), 0);
        PumpPending();
    }
    // The chooser opened as the settings window opens it, answered with the
    // list; the query it sent.
    CGuildHeadDlg* Open(const std::vector<std::string>& names, size_t nKept, CGuildHeadDlg::PickFn pick = {})
    {
        // The expectation is set before the window opens because opening is what sends the query.
        m_gateway.Expect(protocol::VOICE_CMD, protocol::VOICE_PARA_CUSTOM_ICONS);
        // The gateway keeps all records since the logon, so the count before opening is the index
        // at which the query will be found.
        const size_t nBefore = m_gateway.Received().size();
        ShowGuildHeadDlg(kChannel, std::move(pick));
        EXPECT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
        CGuildHeadDlg* pDlg = CGuildHeadDlg::GetSingleton();
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is noted
        // here, a null pointer is returned, and the caller's own ASSERT_TRUE ends the test.
        EXPECT_TRUE(pDlg && pDlg->GetSafeHwnd());
        if (!pDlg)
            return nullptr;
        // The list is raised only after the query has gone out. nKept is the number of names left
        // after the chooser has dropped the bad ones, not the number sent.
        Raise(APPCMD_VOICE, VOICEEVT_CUSTOM_ICON_LIST, IconList(kChannel, names));
        EXPECT_EQ(nKept, pDlg->CustomIcons().size());
        m_query = m_gateway.Received()[nBefore];
        return pDlg;
    }
    void Click(CWnd& wnd, CPoint point)
    {
        // The move comes first, as with a real mouse, so that the window has the pointer's
        // position before the button goes down. The points are client coordinates.
        wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
        wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        PumpPending();
    }
    // Cells count from 1 and the custom icons start at 11: cell 7 is built-in icon 7, cell 11 the
    // first name of the list and cell 12 the second.
    void ClickCell(CGuildHeadDlg& dlg, int nCell) { Click(dlg, CGuildHeadDlg::CellRect(nCell).CenterPoint()); }
    static void Press(CWnd& wnd, UINT nID) { wnd.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }
    std::vector<std::wstring> BoxTexts() const
    {
        std::vector<std::wstring> texts;
        for (const stShownBox& box : m_boxes.Shown())
            texts.push_back(box.text);
        return texts;
    }
    // Pending messages are handled before and after the forced redraw, so the capture shows the
    // window and its children in their final state.
    static CPixelBuffer Shot(CWnd& wnd)
    {
        PumpPending();
        wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(wnd.m_hWnd);
    }
    // Puts a picture where the chooser looks for one it already has: the icon "b.zip" is shown
    // from "b.bmp" in the channel-icon folder.
    void WriteIconPicture(const std::wstring& name, COLORREF colour)
    {
        MakeHeadFolder(m_folder);
        CImage image;
        image.Create(46, 46, 24);
        HDC hDC = image.GetDC();
        HBRUSH hBrush = ::CreateSolidBrush(colour);
        RECT rc = {0, 0, 46, 46};
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
        // The drawing context holds the bitmap, so it is given back before the picture is saved.
        image.ReleaseDC();
        ASSERT_TRUE(SUCCEEDED(image.Save((m_folder + name).c_str())));
    }

    CMessageBoxAnswerer m_boxes;
    std::wstring m_folder;
    std::string m_query;
};
} // namespace

TEST_F(GuildHeadWindow, TheListDropsNamesThatAreNoBareZipNamesAndSelectsTheChannelsOwn)
{
    SetChannelIcon(1, 1, "b.zip");
    // 61 letters and ".zip" make 65 characters, one more than a name may have.
    const std::string kLong = std::string(61, 'x') + ".zip";
    // Two of the seven names survive. The others fail for a path, a length of 65, a colon, a wrong
    // extension and a device name that Windows reserves.
    CGuildHeadDlg* pDlg = Open({"a.zip", "..\\..\\evil.zip", "b.zip", kLong, "c:d.zip", "e.txt", "CON.zip"}, 2);
    ASSERT_TRUE(pDlg);
    EXPECT_TRUE(IsRecordOf(m_query, 13, 190, 18));
    EXPECT_EQ(kChannel, Field<uint64_t>(m_query, 6));
    EXPECT_EQ((std::vector<std::string>{"a.zip", "b.zip"}), pDlg->CustomIcons());
    // The selection is a cell number: "b.zip" is second among the names kept, so 11 + 1 = 12. The
    // dropped name before it does not count.
    EXPECT_EQ(12u, pDlg->GetSelection()) << "the channel's own custom icon";
    // The window is painted before the folder is checked, so that drawing the cells has had its
    // chance to touch files.
    Shot(*pDlg);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((m_folder + L"..\\..\\evil.bmp").c_str()));

    // A list for another channel, and a longer name at the limit.
    const std::string kAtLimit = std::string(60, 'y') + ".zip";
    ASSERT_EQ(64u, kAtLimit.size());
    // A second list replaces the first and is not added to it: only the name of 64 characters
    // remains. Both temporary lists live until the end of the statement, so the pointer and the
    // size stay valid during the call.
    pDlg->OnRecvIconList(IconList(kChannel, {kAtLimit, kLong}).data(), IconList(kChannel, {kAtLimit, kLong}).size());
    EXPECT_EQ((std::vector<std::string>{kAtLimit}), pDlg->CustomIcons());
    // The head takes 29 bytes and an entry 76, so two entries need 181. This record has 115, one
    // whole entry and 10 bytes of the next, while its count still says 2. It is refused as a whole
    // and the earlier list stays.
    const std::string shortList = IconList(kChannel, {"a.zip", "b.zip"}).substr(0, 29 + 76 + 10);
    pDlg->OnRecvIconList(shortList.data(), shortList.size());
    EXPECT_EQ((std::vector<std::string>{kAtLimit}), pDlg->CustomIcons()) << "a count the record cannot hold";
}

TEST_F(GuildHeadWindow, OkSendsTheIconOnlyWhenItChanges)
{
    struct Case {
        const char* pszName;
        uint8_t byKind;
        uint32_t dwNumber;
        const char* pszCurrent;
        int nClicked;  // 0: nothing clicked
        bool bSends;
        uint8_t bySentKind;
        uint16_t wSentNumber;
        const char* pszSentName;
    };
    // A built-in icon is sent as kind 0 with its number and no name, a custom one as kind 1 with
    // its place in the list and its name. Cell 11 therefore goes out as number 1, "a.zip".
    const Case kCases[] = {
        {"built-in unchanged", 0, 3, "", 0, false, 0, 0, ""},
        {"custom unchanged", 1, 1, "b.zip", 0, false, 0, 0, ""},
        {"another built-in", 0, 3, "", 7, true, 0, 7, ""},
        {"built-in to custom", 0, 3, "", 11, true, 1, 1, "a.zip"},
        {"custom to built-in", 1, 1, "b.zip", 1, true, 0, 1, ""},
    };
    for (const Case& c : kCases) {
        // The icon is set before the chooser opens, since OK compares the selection with it to
        // decide whether anything is sent.
        SetChannelIcon(c.byKind, c.dwNumber, c.pszCurrent);
        CGuildHeadDlg* pDlg = Open({"a.zip", "b.zip"}, 2);
        ASSERT_TRUE(pDlg) << c.pszName;
        if (c.nClicked)
            ClickCell(*pDlg, c.nClicked);
        const std::vector<std::string> sent = SentDuring([&] { Press(*pDlg, IDOK); });
        // The chooser is gone after OK whether or not a record was sent, so pDlg must not be used
        // below this point.
        EXPECT_EQ(nullptr, CGuildHeadDlg::GetSingleton()) << c.pszName << ": OK closes";
        if (!c.bSends) {
            EXPECT_TRUE(sent.empty()) << c.pszName;
            continue;
        }
        ASSERT_EQ(1u, sent.size()) << c.pszName;
        // The 82 bytes are the header up to 6, the channel up to 14, the kind at 14, a two-byte
        // number at 15 and a name field of 65 bytes from 17.
        EXPECT_TRUE(IsRecordOf(sent[0], 13, 186, 82)) << c.pszName;
        EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6)) << c.pszName;
        EXPECT_EQ(c.bySentKind, Field<uint8_t>(sent[0], 14)) << c.pszName;
        EXPECT_EQ(c.wSentNumber, Field<uint16_t>(sent[0], 15)) << c.pszName;
        EXPECT_EQ(c.pszSentName, Text(sent[0], 17, 65)) << c.pszName;
    }
}

TEST_F(GuildHeadWindow, ASecondDownloadWithinASecondSendsNothing)
{
    CGuildHeadDlg* pDlg = Open({"a.zip", "b.zip"}, 2);
    ASSERT_TRUE(pDlg);
    const CPoint download = CGuildHeadDlg::DownloadLinkRect().CenterPoint();
    // The chooser opens on built-in icon 3, for which there is nothing to download, so the click
    // brings a message box instead of a record.
    EXPECT_TRUE(SentDuring([&] { Click(*pDlg, download); }).empty()) << "a built-in icon is selected";
    ClickCell(*pDlg, 11);
    std::vector<std::string> sent = SentDuring([&] { Click(*pDlg, download); });
    ASSERT_EQ(1u, sent.size());
    EXPECT_TRUE(IsRecordOf(sent[0], 13, 191, 84));
    EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
    EXPECT_EQ("a.zip", Text(sent[0], 15, 65));
    EXPECT_FALSE(pDlg->IsDownloadAllowed());
    EXPECT_TRUE(SentDuring([&] { Click(*pDlg, download); }).empty()) << "within the second";
    // The timer message is sent by hand, so the test need not wait a real second for the link to
    // work again.
    pDlg->SendMessage(WM_TIMER, CGuildHeadDlg::DOWNLOAD_TIMER, 0);
    EXPECT_TRUE(pDlg->IsDownloadAllowed());
    EXPECT_EQ(1u, SentDuring([&] { Click(*pDlg, download); }).size()) << "after the second";

    WriteIconPicture(L"b.bmp", RGB(200, 40, 40));
    // Lifts the one-second block left by the last download, so that only the picture on disk can
    // explain why the next click sends nothing.
    pDlg->SendMessage(WM_TIMER, CGuildHeadDlg::DOWNLOAD_TIMER, 0);
    ClickCell(*pDlg, 12);
    EXPECT_TRUE(SentDuring([&] { Click(*pDlg, download); }).empty()) << "its picture is here";
    // The list is compared whole, which also proves that the click within the second was ignored
    // without a box.
    EXPECT_EQ((std::vector<std::wstring>{L"请在自定义图标栏中选择一个需要下载的图标！", L"该频道自定义图标已经存在，不需要下载！"}),
              BoxTexts());
}

TEST_F(GuildHeadWindow, DeletingTheIconInUseIsRefusedAndAnotherGoes)
{
    SetChannelIcon(1, 1, "b.zip");
    CGuildHeadDlg* pDlg = Open({"a.zip", "b.zip"}, 2);
    ASSERT_TRUE(pDlg);
    const CPoint remove = CGuildHeadDlg::DeleteLinkRect().CenterPoint();
    // The chooser opens with the channel's own icon "b.zip" selected, so this first click already
    // asks to delete the icon in use.
    EXPECT_TRUE(SentDuring([&] { Click(*pDlg, remove); }).empty());
    // A built-in icon cannot be deleted either, but it gets a different text.
    ClickCell(*pDlg, 2);
    EXPECT_TRUE(SentDuring([&] { Click(*pDlg, remove); }).empty());
    EXPECT_EQ((std::vector<std::wstring>{L"该自定义图标正在使用，不能删除！", L"请在自定义图标栏中选择一个需要删除的图标！"}),
              BoxTexts());

    ClickCell(*pDlg, 11);
    m_gateway.Expect(protocol::VOICE_CMD, protocol::VOICE_PARA_CUSTOM_ICON_DELETED);
    const size_t nBefore = m_gateway.Received().size();
    Click(*pDlg, remove);
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    const std::string sent = m_gateway.Received()[nBefore];
    EXPECT_TRUE(IsRecordOf(sent, 13, 192, 80));
    EXPECT_EQ(kChannel, Field<uint64_t>(sent, 6));
    EXPECT_EQ("a.zip", Text(sent, 15, 65));
    // Result 0 means success. The name leaves the list on this answer and not when the link is
    // clicked, so a refused deletion would not have to be undone.
    Raise(APPCMD_VOICE, VOICEEVT_CUSTOM_ICON_DELETED, IconAnswer(protocol::VOICE_PARA_CUSTOM_ICON_DELETED, kChannel, 0, "a.zip"));
    ASSERT_EQ(1u, pDlg->CustomIcons().size()) << "the answer removes it";
    EXPECT_EQ("b.zip", pDlg->CustomIcons()[0]);
    EXPECT_EQ(L"删除频道自定义图标成功。", BoxTexts().back());
}

TEST_F(GuildHeadWindow, UploadNeedsFewerThanFiveIconsAndThreeThousandPoints)
{
    ASSERT_TRUE(OpenMainWindow());
    int nPicks = 0;
    // Counts the calls and returns false, as if the user had cancelled the file choice, so no
    // editor opens during this test.
    const auto pick = [&](HWND, std::wstring&) {
        ++nPicks;
        return false;
    };
    CGuildHeadDlg* pDlg = Open({"1.zip", "2.zip", "3.zip", "4.zip", "5.zip"}, 5, pick);
    ASSERT_TRUE(pDlg);
    // The number of icons is checked before the points: with five in the list not even the points
    // query goes out.
    EXPECT_TRUE(SentDuring([&] { Press(*pDlg, IDC_GUILD_HEAD_UPLOAD); }).empty());
    EXPECT_EQ((std::vector<std::wstring>{L"您上传的公会图标已达到上限，请删除部分公会图标后再上传！"}), BoxTexts());
    // Brings the list down to four directly, without the exchange with the server that a deletion
    // needs.
    pDlg->RemoveCustomIcon("5.zip");

    // Both sides of the limit: 2999 is refused with a box, 3000 is enough. The points are asked
    // for anew on each press, so each round expects its own query.
    for (const uint32_t dwPoints : {2999u, 3000u}) {
        m_gateway.Expect(protocol::VOICE_INFO_CMD, protocol::VOICE_INFO_PARA_CHANNEL_POINTS);
        const size_t nBefore = m_gateway.Received().size(), nBoxes = m_boxes.Shown().size();
        Press(*pDlg, IDC_GUILD_HEAD_UPLOAD);
        ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
        const std::string sent = m_gateway.Received()[nBefore];
        EXPECT_TRUE(IsRecordOf(sent, 26, 8, 18));
        EXPECT_EQ(kChannel, Field<uint64_t>(sent, 6));
        Raise(APPCMD_VOICEINFO, VOICEINFOEVT_CHANNEL_POINTS, Points(kChannel, dwPoints));
        if (dwPoints < 3000) {
            EXPECT_EQ(0, nPicks);
            EXPECT_EQ(L"频道积分不足3000，不能上传自定义图标！", BoxTexts().back());
        } else {
            EXPECT_EQ(1, nPicks) << "the picture is asked for";
            // No box may appear on the way to the file choice.
            EXPECT_EQ(nBoxes, m_boxes.Shown().size());
        }
    }
    // The number of points would be enough, but the channel id differs by one, so the answer is
    // ignored and no second file choice starts.
    Raise(APPCMD_VOICEINFO, VOICEINFOEVT_CHANNEL_POINTS, Points(kChannel + 1, 5000));
    EXPECT_EQ(1, nPicks) << "another channel's points";
}

TEST_F(GuildHeadWindow, TheSettingsWindowsButtonOpensTheChooserForItsChannel)
{
    ASSERT_EQ(1, ShowChannelSetMainDlg(1, CWnd::GetDesktopWindow()));
    CChannelSetMainDlg* pSet = CChannelSetMainDlg::GetSingleton();
    ASSERT_TRUE(pSet);
    // The settings window takes the channel from the hall in the model, so the id is set before
    // InitChannelData reads it.
    CMainVoiceChannel::GetSingleton()->m_hall.qwChannelID = kChannel;
    pSet->InitChannelData(CMainVoiceChannel::GetSingleton());
    m_gateway.Expect(protocol::VOICE_CMD, protocol::VOICE_PARA_CUSTOM_ICONS);
    Press(*pSet, IDC_SETMAIN_CHANGE_HEAD);
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    CGuildHeadDlg* pDlg = CGuildHeadDlg::GetSingleton();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    EXPECT_EQ(kChannel, pDlg->GetChannelID());
    // A late answer for another channel must not fill this chooser; the list for the right channel
    // is accepted directly afterwards.
    Raise(APPCMD_VOICE, VOICEEVT_CUSTOM_ICON_LIST, IconList(kChannel + 1, {"a.zip"}));
    EXPECT_TRUE(pDlg->CustomIcons().empty()) << "another channel's list";
    Raise(APPCMD_VOICE, VOICEEVT_CUSTOM_ICON_LIST, IconList(kChannel, {"a.zip"}));
    EXPECT_EQ(1u, pDlg->CustomIcons().size());
    EXPECT_TRUE(SentDuring([&] { Press(*pSet, IDC_SETMAIN_CHANGE_HEAD); }).empty()) << "the open chooser only comes forward";
    EXPECT_EQ(pDlg, CGuildHeadDlg::GetSingleton());
}

TEST_F(GuildHeadWindow, Chooser)
{
    SetChannelIcon(1, 1, "b.zip");
    WriteIconPicture(L"b.bmp", RGB(40, 160, 90));
    CGuildHeadDlg* pDlg = Open({"a.zip", "b.zip"}, 2);
    ASSERT_TRUE(pDlg);
    pDlg->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const CPoint hover = CGuildHeadDlg::CellRect(7).CenterPoint();
    // Only a move is sent, no click, so the picture shows cell 7 hovered while cell 12 stays
    // selected. Of the two custom icons only "b.zip" has its picture on disk.
    pDlg->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(hover.x, hover.y));
    EXPECT_EQ(7, pDlg->GetHoveredCell());
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"GuildHead_chooser", kTolerance));
}

// -- the editor ------------------------------------------------------------------------

namespace {
// Adds the editor, opened without a modal loop so that a test can send it messages and read its
// state. The canvas starts at client point (20, 60); Drag and IsWhite take canvas points and add
// that offset.
class GuildHeadEdit : public GuildHeadWindow {
protected:
    void TearDown() override
    {
        // The editor goes first, while the chooser and the singletons that the base class removes
        // still exist.
        Close();
        GuildHeadWindow::TearDown();
    }
    CGuildHeadEditDlg* OpenEditor(int w, int h, CUserDefHeadEditDlg::SaveFn save = {})
    {
        Close();
        m_pEdit.reset(new CGuildHeadEditDlg(nullptr, kChannel, std::move(save)));
        HBITMAP hPicture = MakePicture(w, h);
        // The picture is handed over before Create, so it is there when the window is set up. The
        // bitmap handle still belongs to this method and is deleted right after, so the editor
        // must not depend on it.
        m_pEdit->SetPicture(hPicture);
        ::DeleteObject(hPicture);
        EXPECT_TRUE(m_pEdit->Create(CGuildHeadEditDlg::IDD, nullptr));
        m_pEdit->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        m_pEdit->ShowWindow(SW_SHOW);
        Paint();
        return m_pEdit.get();
    }
    void Close()
    {
        // A commit may already have ended the window, so it is destroyed only if it still exists;
        // the object is released in both cases.
        if (m_pEdit && m_pEdit->GetSafeHwnd())
            m_pEdit->DestroyWindow();
        m_pEdit.reset();
    }
    void Paint()
    {
        m_pEdit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
    }
    void Mouse(UINT message, int x, int y)
    {
        ::SendMessageW(m_pEdit->GetSafeHwnd(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
    // A press at the canvas point, moves to the other, a release there.
    void Drag(CPoint from, CPoint to)
    {
        // The press decides what moves: inside the 46 x 46 frame it drags the frame, elsewhere on
        // the canvas it drags the picture.
        Mouse(WM_LBUTTONDOWN, 20 + from.x, 60 + from.y);
        Mouse(WM_MOUSEMOVE, 20 + to.x, 60 + to.y);
        Mouse(WM_LBUTTONUP, 20 + to.x, 60 + to.y);
        Paint();
    }
    void PressEdit(UINT nID)
    {
        // Carries the button's handle as a real click does.
        m_pEdit->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(m_pEdit->GetDlgItem(nID)->GetSafeHwnd()));
    }

    // Owned by the test, so the object outlives its window's end and GetSavedFile can still be
    // read after a commit.
    std::unique_ptr<CGuildHeadEditDlg> m_pEdit;
};

// A white column or row of the canvas: the picture does not reach it.
bool IsWhite(const CPixelBuffer& shot, int x, int y)
{
    // The top byte of a captured pixel is not part of its colour and is masked off.
    return (shot.At(20 + x, 60 + y) & 0xFFFFFF) == 0xFFFFFF;
}
} // namespace

TEST_F(GuildHeadEdit, WhereThePictureTheFrameAndTheZoomGo)
{
    CGuildHeadEditDlg* pDlg = OpenEditor(1000, 300);
    EXPECT_EQ(CROP_ACTUAL, pDlg->GetMode()) << "it opens at actual size";
    // The picture area is 394 wide and starts at 3. The 46-pixel frame opens in its middle: 3 +
    // (394 - 46) / 2 = 177.
    EXPECT_EQ(CPoint(177, 177), pDlg->GetFramePos());
    PressEdit(IDC_HEAD_FIT);
    Paint();
    // -606 / 12.5 is -48.48, and the fraction is cut off.
    EXPECT_EQ(-48, pDlg->GetZoom()) << "(394 - 1000) / 12.5";
    const CPixelBuffer fit = CaptureWindow(pDlg->GetSafeHwnd());
    // Squeezed to 394 wide from 3, 300 high from 200 - 150.
    EXPECT_FALSE(IsWhite(fit, 3, 60));
    // The last column the picture covers: 3 + 394 - 1 = 396.
    EXPECT_FALSE(IsWhite(fit, 396, 60));
    EXPECT_TRUE(IsWhite(fit, 200, 48)) << "above the picture";
    EXPECT_FALSE(IsWhite(fit, 10, 50));
    EXPECT_FALSE(IsWhite(fit, 10, 349));
    EXPECT_TRUE(IsWhite(fit, 10, 351)) << "below the picture";

    struct PanCase {
        const char* pszName;
        int nSide;
        CPoint drag;
        CPoint offset;
    };
    // The offset runs against the drag: moving the mouse 50 to the left shows what lies 50 further
    // right. It ends where the picture does, at 600 - 394 = 206, and a picture of 200 fits whole
    // and has nothing to pan.
    const PanCase kPans[] = {
        {"200 x 200 does not pan", 200, CPoint(-60, -60), CPoint(0, 0)},
        {"600 x 600 pans", 600, CPoint(-50, -30), CPoint(50, 30)},
        {"600 x 600 stops at 206", 600, CPoint(-300, -300), CPoint(206, 206)},
    };
    for (const PanCase& c : kPans) {
        pDlg = OpenEditor(c.nSide, c.nSide);
        // The point (350, 350) lies outside the frame, which covers 177 to 222, so the drag moves
        // the picture.
        Drag(CPoint(350, 350), CPoint(350 + c.drag.x, 350 + c.drag.y));
        EXPECT_EQ(c.offset, pDlg->GetPanOffset()) << c.pszName;
    }
    // Goes back by 340, more than the 206 that were panned, to show that the offset does not turn
    // negative.
    Drag(CPoint(50, 50), CPoint(390, 390));
    EXPECT_EQ(CPoint(0, 0), pDlg->GetPanOffset()) << "back to the start, no further";

    // Starts inside the frame and moves it right by 209. 177 + 209 = 386 is past the limit of 3 +
    // 394 - 46 = 351, where the frame still lies fully on the area.
    Drag(CPoint(190, 190), CPoint(399, 190));
    EXPECT_EQ(CPoint(351, 177), pDlg->GetFramePos()) << "the frame stops at 351";
    // The frame now covers 351 to 396, so (360, 190) grabs it. The move would lead to (-9, -13)
    // and is held at the area's corner.
    Drag(CPoint(360, 190), CPoint(0, 0));
    EXPECT_EQ(CPoint(3, 3), pDlg->GetFramePos());

    const HWND hZoom = ::GetDlgItem(pDlg->GetSafeHwnd(), IDC_HEAD_ZOOM);
    ASSERT_TRUE(hZoom);
    ::SendMessageW(hZoom, TBM_SETPOS, TRUE, 118);
    // Setting a trackbar's position from code sends no scroll message to its parent, so the
    // message is sent separately.
    pDlg->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 118), reinterpret_cast<LPARAM>(hZoom));
    // The zoom is the slider's position less 60: 118 gives 58.
    EXPECT_EQ(58, pDlg->GetZoom());
    PressEdit(IDC_HEAD_ZOOM_IN);
    // A step is 4, and 58 + 4 would pass the upper limit of 60. The slider must follow to 60 + 60
    // = 120.
    EXPECT_EQ(60, pDlg->GetZoom()) << "not 62";
    EXPECT_EQ(CROP_ZOOMED, pDlg->GetMode());
    EXPECT_EQ(120, ::SendMessageW(hZoom, TBM_GETPOS, 0, 0));
    Paint();
    const CPixelBuffer crop = CPixelBuffer::FromBitmap(pDlg->GetAdjustedCrop());
    // The cut-out keeps the icon's size of 46 x 46 at full zoom too.
    EXPECT_EQ(46, crop.Width());
    EXPECT_EQ(46, crop.Height());
}

TEST_F(GuildHeadEdit, TheUploadRecordAndTheAnswerThatAddsTheIcon)
{
    // The chooser is opened as well because the server's answer to the upload changes its list and
    // its selection.
    CGuildHeadDlg* pChooser = Open({"a.zip"}, 1);
    ASSERT_TRUE(pChooser);
    CGuildHeadEditDlg* pDlg = OpenEditor(500, 450);
    const std::vector<std::string> sent = SentDuring([&] { PressEdit(IDC_HEAD_COMMIT); });
    ASSERT_EQ(1u, sent.size());
    const std::string& record = sent[0];
    // Checked before the fields are read, since Field does not look at the record's length.
    ASSERT_GE(record.size(), sizeof(ChannelIconEditCmd));
    EXPECT_EQ(13, record[0]);
    // char is signed here, so 193 is converted to the same type before the comparison; as a plain
    // int it would never be equal.
    EXPECT_EQ(static_cast<char>(193), record[1]);
    EXPECT_EQ(kChannel, Field<uint64_t>(record, 6));
    EXPECT_EQ(0, record[14]);
    // The length of the packed data follows the name field, 15 + 65 = 80, and the data itself
    // starts at 84.
    const uint32_t nPacked = Field<uint32_t>(record, 80);
    EXPECT_TRUE(IsRecordOf(record, 13, 193, 84 + nPacked)) << "84 + N bytes";
    const std::wstring jpeg = pDlg->GetSavedFile();
    ASSERT_EQ(m_folder, jpeg.substr(0, jpeg.find_last_of(L'\\') + 1)) << "the channel-icon folder";
    // What is left after the folder and the four characters of ".jpg" are taken off. The same GUID
    // names the JPEG, the .zip name sent to the server and the .bmp picture checked at the end.
    const std::wstring guid = jpeg.substr(m_folder.size(), jpeg.size() - m_folder.size() - 4);
    EXPECT_EQ(L".jpg", jpeg.substr(jpeg.size() - 4));
    EXPECT_EQ(L'{', guid[0]);
    const std::string name = appWideToAnsi(guid) + ".zip";
    EXPECT_EQ(name, Text(record, 15, 65)) << "the GUID name with .zip";
    const std::string file = ReadWholeFile(jpeg);
    EXPECT_EQ(0xFF, static_cast<uint8_t>(file[0])) << "a JPEG";
    EXPECT_EQ(file, Inflate(record.substr(84, nPacked))) << "the data inflates to the file byte for byte";
    EXPECT_FALSE(pDlg->IsWindowVisible()) << "the editor ends";

    // The answer carries the name the editor made up; the chooser takes it from there, adds it at
    // the end and selects it.
    Raise(APPCMD_VOICE, VOICEEVT_CUSTOM_ICON_UPLOADED, IconAnswer(protocol::VOICE_PARA_CUSTOM_ICON_UPLOADED, kChannel, 0, name));
    ASSERT_EQ(2u, pChooser->CustomIcons().size());
    EXPECT_EQ(name, pChooser->CustomIcons()[1]);
    EXPECT_EQ(12u, pChooser->GetSelection()) << "the new icon selected";
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((m_folder + guid + L".bmp").c_str())) << "its picture";
    EXPECT_EQ(L"上传公会自定义图标成功，您现在可以把它设置为公会图标了！", BoxTexts().back());
}

TEST_F(GuildHeadEdit, TooLargeACutOutOrAFullChooserSendsNothing)
{
    // The fixed seed gives the same noise on each run. Random bytes do not compress, so the packed
    // data comes out longer than the 51,200 bytes put in.
    std::mt19937 random(116);
    std::string noise(51200, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    // There are two limits. A file over 51,200 bytes brings a box and leaves the editor open for
    // another try; a file within that whose packed data is too long ends the editor with nothing
    // sent and no box.
    const struct {
        const char* pszName;
        std::string bytes;
        bool bSent;
        bool bStays;
        const wchar_t* pszBox;
    } kCases[] = {
        {"51,200 bytes", std::string(51200, 'a'), true, false, nullptr},
        {"51,201 bytes", std::string(51201, 'a'), false, true, L"上传文件太大(大于50KB)，操作失败！"},
        {"51,200 bytes that do not pack into 51,201", noise, false, false, nullptr},
    };
    for (const auto& c : kCases) {
        const std::string bytes = c.bytes;
        // Replaces the saving of the cut-out: it ignores the bitmap and writes bytes of the wanted
        // length to the path the editor chose. The bytes are captured by value, so the editor's
        // copy stands on its own.
        CGuildHeadEditDlg* pDlg = OpenEditor(200, 200, [bytes](HBITMAP, const std::wstring& path) {
            WriteWholeFile(path, bytes);
            return true;
        });
        const size_t nBoxes = m_boxes.Shown().size();
        const std::vector<std::string> sent = SentDuring([&] { PressEdit(IDC_HEAD_COMMIT); });
        EXPECT_EQ(c.bSent ? 1u : 0u, sent.size()) << c.pszName;
        if (c.bSent) {
            EXPECT_EQ(c.bytes, Inflate(sent[0].substr(84, Field<uint32_t>(sent[0], 80)))) << c.pszName;
        }
        EXPECT_EQ(c.bStays, pDlg->IsWindowVisible() != FALSE) << c.pszName;
        // Counts boxes from before the commit, so the silent case is proved silent and not merely
        // without a new text.
        EXPECT_EQ(nBoxes + (c.pszBox ? 1 : 0), m_boxes.Shown().size()) << c.pszName;
        if (c.pszBox) {
            EXPECT_EQ(c.pszBox, BoxTexts().back()) << c.pszName;
        }
    }

    // The editor checks the open chooser's list again on commit, since the list may have filled up
    // after the editor was opened.
    CGuildHeadDlg* pChooser = Open({"1.zip", "2.zip", "3.zip", "4.zip", "5.zip"}, 5);
    ASSERT_TRUE(pChooser);
    CGuildHeadEditDlg* pDlg = OpenEditor(200, 200);
    EXPECT_TRUE(SentDuring([&] { PressEdit(IDC_HEAD_COMMIT); }).empty());
    EXPECT_EQ(L"您上传的公会图标已达到上限，请删除部分公会图标后再上传！", BoxTexts().back());
    EXPECT_FALSE(pDlg->IsWindowVisible()) << "the refusal ends the editor";
}

TEST_F(GuildHeadEdit, Editor)
{
    OpenEditor(500, 450);
    // Moves the frame by (-40, -50), from (177, 177) to (137, 127), so the picture shows it away
    // from its opening place.
    Drag(CPoint(190, 190), CPoint(150, 140));
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_pEdit->GetSafeHwnd()), L"GuildHead_editor", kTolerance));
}
