// The list pages of a main channel's settings window (managers, members,
// black list, frozen users, guild contribution) and the manager page of a
// sub-channel on its own, after a real logon against the scripted gateway
// over a channel model with the logged-on user as its owner: the requests
// as the gateway receives them, the replies read through their bounds into
// rows, the menus' greying and commands, the paging of the ranking, and
// each page as the user sees it.
#include "IM/VoiceChannel/Panes/ChannelLeftPaneIds.h"
#include "IM/VoiceChannel/Settings/ChannelSetMainDlg.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceSecondary.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"
#include "IM/VoiceChannel/Settings/SubChannelManagerInforDlg.h"
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Protocol/VoiceListCmd.h"
#include "FreeUI/SkinMenu.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FrameAllocator.h"
#include "MainWindowTestBase.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
// Bob is in the channel. The other two have a role in the model but no member entry, so the page
// knows their ids and has to ask for their names.
const uint64_t kChannel = 88001;
const uint32_t kBob = 10002, kHallManager = 10005, kAbsentGeneral = 10006;
const stImageTolerance kTolerance = {8, 40};

// Copies the value out because fields lie at unaligned offsets, such as the eight-byte channel id
// at 6. The record must reach nOffset plus the size of T; the tests assert IsRecordOf first, which
// ensures that.
template <class T>
T Field(const std::string& record, size_t nOffset)
{
    T value{};
    memcpy(&value, record.data() + nOffset, sizeof(value));
    return value;
}

// The structures are laid out as on the wire, so their raw bytes are the record.
template <class T>
std::string Bytes(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Short records reach the server padded to whole cipher blocks.
::testing::AssertionResult IsRecordOf(const std::string& got, uint8_t cmd, uint8_t para, size_t nSize)
{
    // The length is tested first, as the two command bytes are read by index.
    if (got.size() < 2 || static_cast<uint8_t>(got[0]) != cmd || static_cast<uint8_t>(got[1]) != para)
        return ::testing::AssertionFailure() << "another record";
    // A longer record passes if the rest is zero: 28 bytes followed by four zeros count as a
    // record of 28. A stray entry with a nonzero byte behind the expected end fails.
    if (got.size() < nSize || got.find_first_not_of('\0', nSize) != std::string::npos)
        return ::testing::AssertionFailure() << got.size() << " bytes, not " << nSize << " and padding";
    return ::testing::AssertionSuccess();
}

// Opening the window sends other requests as well, so a test picks out its own by command and
// parameter. The sending order is kept.
std::vector<std::string> Only(const std::vector<std::string>& sent, uint8_t cmd, uint8_t para)
{
    std::vector<std::string> found;
    for (const std::string& record : sent)
        if (record.size() >= 2 && static_cast<uint8_t>(record[0]) == cmd && static_cast<uint8_t>(record[1]) == para)
            found.push_back(record);
    return found;
}

// A name field filled to its end, no zero in it.
template <size_t N>
void FillUnended(char (&field)[N], char c)
{
    // A reader looking for a zero would run on into the next field. The tests expect exactly 33
    // letters, the whole field and nothing behind it.
    memset(field, c, N);
}

// Cuts the name to N - 1 bytes and leaves at least one zero, the opposite of FillUnended.
template <size_t N>
void SetName(char (&field)[N], const std::string& name)
{
    memset(field, 0, N);
    memcpy(field, name.data(), std::min(name.size(), N - 1));
}

// The reply's head with nCount and the entries after it.
template <class THead, class TEntry>
std::string Reply(THead head, uint32_t nCount, const std::vector<TEntry>& entries)
{
    // Sets only the channel and the count; cmd and para stay as the caller's head has them.
    head.qwChannelID = kChannel;
    // The count is given apart from the entries so that a test can announce more than the record
    // holds.
    head.wCount = static_cast<decltype(head.wCount)>(nCount);
    std::string record = Bytes(head);
    for (const TEntry& entry : entries)
        record += Bytes(entry);
    return record;
}

// The answer to the name request: 13 and 176 are 0x0D and 0xB0, next to the request's 0x0D and
// 0xAF. A wSub of 0 means the main channel, and nCount may differ from the number of entries on
// purpose.
std::string ManagerNames(uint16_t wSub, uint32_t nCount, const std::vector<stManagerNameEntry>& entries)
{
    stManagerNamesCmd head;
    head.cmd = 13;
    head.para = 176;
    head.qwChannelID = kChannel;
    head.wSubChannelID = wSub;
    head.dwCount = nCount;
    std::string record = Bytes(head);
    for (const auto& entry : entries)
        record += Bytes(entry);
    return record;
}

stManagerNameEntry NameEntry(uint32_t dwUser, const std::string& name)
{
    stManagerNameEntry entry;
    entry.dwUserID = dwUser;
    SetName(entry.szNickName, name);
    return entry;
}

// Answers the request 0x1B, 0x01. The channel is a parameter here because one test sends the list
// of a channel that is not open.
std::string MemberList(uint64_t qwChannel, uint32_t nCount, const std::vector<stVIPListEntry>& entries)
{
    stVIPListCmd head;
    head.cmd = 27;
    head.para = 2;
    head.qwChannelID = qwChannel;
    head.dwCount = nCount;
    std::string record = Bytes(head);
    for (const auto& entry : entries)
        record += Bytes(entry);
    return record;
}

// The tests pass role 6 for a member and 7 for a guest, and the page sorts by that number.
stVIPListEntry Member(uint32_t dwUser, uint8_t byRole, const std::string& name)
{
    stVIPListEntry entry;
    entry.dwUserID = dwUser;
    entry.byPower = byRole;
    SetName(entry.szNickName, name);
    return entry;
}

// Builds one page of the ranking with consecutive user ids. nExtra raises the announced count
// without adding entries, so 50 entries and an extra of 1 announce 51.
std::string Ranking(uint32_t dwPage, uint32_t dwFirstUser, uint16_t wCount, bool bLast, int nExtra = 0)
{
    stGuildContributionCmd head;
    head.cmd = 13;
    head.para = 212;
    head.qwChannelID = kChannel;
    head.dwPage = dwPage;
    head.wCount = static_cast<uint16_t>(wCount + nExtra);
    head.byLastPage = bLast ? 1 : 0;
    std::string record = Bytes(head);
    for (uint16_t i = 0; i < wCount; ++i) {
        stGuildContributionEntry entry;
        entry.dwUserID = dwFirstUser + i;
        SetName(entry.szNickName, "player" + std::to_string(dwFirstUser + i));
        // Makes the value follow from the id, so a cell can be checked without a table: 70049
        // gives 9000 - 49 = 8951.
        entry.dwContribution = 9000 - (dwFirstUser + i) % 1000;
        record += Bytes(entry);
    }
    return record;
}

// Cells with a check box keep their text in their own item, so it is read there; the others go
// through the list. The row and column must exist, as the vectors are indexed directly.
std::wstring Cell(CFreeFlexListCtrl& list, int nRow, int nCol)
{
    CFreeFlexBaseItem* pCell = list.m_vecRows[static_cast<size_t>(nRow)]->vecCells[static_cast<size_t>(nCol)].get();
    if (auto* pCheck = dynamic_cast<CFreeFlexCheckTextItem*>(pCell))
        return static_cast<LPCWSTR>(pCheck->m_text.strText);
    return static_cast<LPCWSTR>(list.GetItemText(nRow, nCol));
}

// Each row carries its user id as item data, so an order can be compared without depending on what
// the columns show.
std::vector<uint32_t> RowUsers(CFreeFlexListCtrl& list)
{
    std::vector<uint32_t> users;
    for (int i = 0; i < list.GetItemCount(); ++i)
        users.push_back(static_cast<uint32_t>(list.GetItemData(i, -1)));
    return users;
}

// The expected text goes through the same local-time conversion as the product, so the tests do
// not depend on the time zone of the machine.
std::wstring LocalText(uint32_t dwSeconds, bool bWithTime)
{
    stIMDateTime t;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string.
    EXPECT_EQ(1, CIMTimeManager::TimeToLocal(dwSeconds, t));
    wchar_t sz[32] = {};
    if (bWithTime)
        swprintf(sz, 32, L"%04i-%02i-%02i %02i:%02i", t.year, t.month, t.day, t.hour, t.minute);
    else
        swprintf(sz, 32, L"%04i-%02i-%02i", t.year, t.month, t.day);
    return sz;
}

// The pages' outside: boxes answered and recorded, the menu's greying read
// and a command chosen from it; requests go to the real connection.
class CRecordingHost : public IChannelListPageHost {
public:
    // Nothing is shown, so no modal box can stop the test.
    void ShowNotice(const std::wstring& text) override { m_notices.push_back(text); }
    // Records the question even when the answer is no; the tests check both the text and what
    // followed from the answer.
    bool Ask(const std::wstring& text) override
    {
        m_questions.push_back(text);
        return m_bAnswer;
    }
    // Reads the greying of the first popup at the moment the page wants to show it, then plays the
    // user's choice.
    void TrackMenu(CSkinMenu& menu, CWnd& owner, POINT) override
    {
        ++m_nMenus;
        // The map describes the latest menu only.
        m_greyed.clear();
        CMenu* pPopup = menu.GetSubMenu(0);
        for (UINT i = 0; pPopup && i < static_cast<UINT>(pPopup->GetMenuItemCount()); ++i) {
            const UINT nID = pPopup->GetMenuItemID(static_cast<int>(i));
            // Separators have the id 0 and are left out.
            if (nID != 0)
                m_greyed[nID] = (pPopup->GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED) != 0;
        }
        // SendMessage returns after the command has run, so its requests fall within the right
        // click that is being recorded. The greying is not consulted: the chosen id is sent as it
        // is. With 0 the menu closes without a choice.
        if (m_nChoose)
            owner.SendMessage(WM_COMMAND, m_nChoose, 0);
    }
    // This call and the three after it only note the user id, so a test can see that the command
    // reached the host for the right row.
    void OpenPrivateChat(uint32_t dwUserID) override { m_chats.push_back(dwUserID); }
    void ShowUserInfo(uint32_t dwUserID, bool) override { m_infos.push_back(dwUserID); }
    void BeginChannelSecretChat(uint32_t dwUserID) override { m_whispers.push_back(dwUserID); }
    void LocateMember(uint32_t dwUserID) override { m_located.push_back(dwUserID); }

    // No is the default, so a test must set this before a confirmed action can send anything.
    bool m_bAnswer = false;
    UINT m_nChoose = 0;
    int m_nMenus = 0;
    // Looking up an id the menu does not have yields false, so an expectation that an item is grey
    // also proves that the item is there.
    std::map<UINT, bool> m_greyed;
    std::vector<std::wstring> m_notices, m_questions;
    std::vector<uint32_t> m_chats, m_infos, m_whispers, m_located;
};

// Gives each test a logged-on connection, a channel model owned by the user, and a recording host.
// Tests open the window, feed replies straight into the pages or through the bus, and compare what
// the gateway received and what the lists show.
class ChannelListPagesWindow : public CMainWindowTestBase {
protected:
    // This static function hides the one of the base class, so the base has to be called by name.
    static void SetUpTestSuite()
    {
        CMainWindowTestBase::SetUpTestSuite();
        FrameAllocator::init(64 * 1024);
    }
    static void TearDownTestSuite() { FrameAllocator::destroy(); }

    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // A fatal failure in the base ends only the base's own function. Without this check the
        // model would be built on a logon that had failed.
        if (HasFatalFailure())
            return;
        // The model is a singleton, which TearDown removes again so that the next test starts with
        // a new one.
        CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
        SubChannel& hall = pModel->m_hall;
        hall.qwChannelID = kChannel;
        hall.byLevel = 1;
        strcpy(hall.szName, Narrow(L"老友频道").c_str());
        hall.wMemberLimit = 100;
        hall.dwMicTime = 300;
        pModel->m_dwOwner = kOwnID;
        pModel->m_dwScore = 3000;
        // Six roles, of which the main manager page shows four: the last two are sub-channel
        // managers and must be left out.
        hall.powers = {{kOwnID, POWER_OWNER}, {kBob, POWER_GENERAL_MANAGER}, {kHallManager, POWER_HALL_MANAGER},
                       {kAbsentGeneral, POWER_GENERAL_MANAGER}, {10007, POWER_SUB_MANAGER}, {10008, POWER_INHERITED_SUB_MANAGER}};
        ChannelMember me(kOwnID, Narrow(L"晨风").c_str(), 1, 0, 0, POWER_OWNER, STAFF_NONE);
        // Only the owner and Bob enter the channel as members. The gap between this list and the
        // roles above is what makes the manager page send its name request.
        hall.AddMember(me);
        ChannelMember bob(kBob, Narrow(L"鲍勃").c_str(), 1, 0, 1, POWER_GENERAL_MANAGER, STAFF_NONE);
        hall.AddMember(bob);
    }
    void TearDown() override
    {
        // The window goes before the model it was filled from, and the model before the base's
        // connection. Either may be missing if the test failed early, hence both checks.
        if (CChannelSetMainDlg* pDlg = CChannelSetMainDlg::GetSingleton())
            if (pDlg->GetSafeHwnd())
                pDlg->DestroyWindow();
        CMainVoiceChannel::RemoveInstance();
        CMainWindowTestBase::TearDown();
    }
    // Valid between SetUp and TearDown, as the pointer is not checked.
    static CMainVoiceChannel& Model() { return *CMainVoiceChannel::GetSingleton(); }
    // The window of eight pages, filled from the model, in editing mode;
    // what it sent on the way in sent.
    CChannelSetMainDlg* Open(std::vector<std::string>* pSent = nullptr)
    {
        CChannelSetMainDlg* pDlg = nullptr;
        // All steps of opening run inside the recorder, since filling the pages already sends
        // requests.
        const std::vector<std::string> sent = SentDuring([&] {
            EXPECT_EQ(1, ShowChannelSetMainDlg(3, CWnd::GetDesktopWindow()));
            pDlg = CChannelSetMainDlg::GetSingleton();
            // Leaves just the lambda; Open then returns null and the tests assert on it.
            if (!pDlg)
                return;
            // The host must be set before the model fills the pages. The list names its type
            // because the five pages are of different classes and share only the base. The pages
            // keep a pointer to m_host, which outlives the window because TearDown destroys the
            // window first.
            for (CChannelListPageDlg* pPage : std::initializer_list<CChannelListPageDlg*>{
                     &pDlg->m_managerPage, &pDlg->m_vipPage, &pDlg->m_guildPage, &pDlg->m_blackListPage, &pDlg->m_lockedPage})
                pPage->SetHost(&m_host);
            pDlg->InitChannelData(&Model());
            pDlg->SetEditMode(true);
            // Handles posted messages while the recorder is still running, so late requests are
            // counted here and not in the next step.
            PumpPending();
        });
        if (pSent)
            *pSent = sent;
        return pDlg;
    }
    // What selecting the tab sent.
    std::vector<std::string> Select(CChannelSetMainDlg& dlg, int nTab)
    {
        // The black list, frozen users, member and ranking pages send their first request when
        // their tab is selected, so those tests check what this returns.
        return SentDuring([&] {
            EXPECT_TRUE(dlg.SelectTab(nTab));
            PumpPending();
        });
    }
    // A right click on the row as the list reports it; what the chosen
    // command sent.
    std::vector<std::string> RightClick(CFreeFlexListCtrl& list, int nRow, UINT nChoose)
    {
        // Must be set before the notification, because TrackMenu reads it while the message is
        // being handled.
        m_host.m_nChoose = nChoose;
        return SentDuring([&] {
            // The row is named twice, by the selection and by iItem below, as it would be after a
            // real click.
            list.ClearSelVec();
            list.PushSelCell(nRow);
            NMLISTVIEW record = {};
            record.hdr.hwndFrom = list.m_hWnd;
            record.hdr.idFrom = static_cast<UINT_PTR>(list.GetDlgCtrlID());
            // The notification codes are negative numbers, while the field is unsigned.
            record.hdr.code = static_cast<UINT>(NM_RCLICK);
            record.iItem = nRow;
            // The page is the list's parent and gets the message directly. Menu, command and
            // request have run when SendMessage returns.
            list.GetParent()->SendMessage(WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
            PumpPending();
        });
    }
    // Sends the click message to the page itself, so it arrives even if the button is disabled;
    // the ranking test relies on this for the previous button on page 0. It does not toggle a
    // check box, so tests set the check first.
    static void Press(CWnd& wnd, UINT nID) { wnd.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }
    // The message a list sends for a click on a column header: iItem is -1 and iSubItem holds the
    // column.
    static void HeaderClick(CWnd& page, CWnd& list, UINT nList, int nColumn)
    {
        NMLISTVIEW record = {};
        record.hdr.hwndFrom = list.m_hWnd;
        record.hdr.idFrom = nList;
        record.hdr.code = static_cast<UINT>(LVN_COLUMNCLICK);
        record.iItem = -1;
        record.iSubItem = nColumn;
        page.SendMessage(WM_NOTIFY, nList, reinterpret_cast<LPARAM>(&record));
    }
    // The redraw paints at once, children included. Pumping before it settles pending changes, and
    // pumping after it lets whatever the painting posted take effect before the capture.
    static CPixelBuffer Shot(CWnd& wnd)
    {
        PumpPending();
        wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(wnd.m_hWnd);
    }

    // A new fixture object is made for each test, so the counters and records start empty.
    CRecordingHost m_host;
};

// Checks the request for names, the rows built from the model alone, and then how replies fill in
// names without touching the order.
TEST_F(ChannelListPagesWindow, TheManagerPageListsTheMainRolesAndAsksOnlyForTheAbsent)
{
    std::vector<std::string> sent;
    CChannelSetMainDlg* pDlg = Open(&sent);
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    const std::vector<std::string> asked = Only(sent, 0x0D, 0xAF);
    ASSERT_EQ(1u, asked.size());
    // The length follows from the count: 20 bytes of head and two ids of four bytes make 28. The
    // channel is at 6, the sub-channel at 14, the count at 16, the ids from 20.
    ASSERT_TRUE(IsRecordOf(asked[0], 0x0D, 0xAF, 28));
    EXPECT_EQ(kChannel, Field<uint64_t>(asked[0], 6));
    EXPECT_EQ(0, Field<uint16_t>(asked[0], 14)) << "the main channel";
    EXPECT_EQ(2u, Field<uint32_t>(asked[0], 16));
    // The ids leave in the order before sorting: the hall manager is first here, though his row
    // stands below the general manager's.
    EXPECT_EQ(kHallManager, Field<uint32_t>(asked[0], 20)) << "in list order";
    EXPECT_EQ(kAbsentGeneral, Field<uint32_t>(asked[0], 24));

    CChannelManagerInfoList& list = pDlg->m_managerPage.m_list;
    // Owner, then general managers, then the hall manager. Bob and the absent general manager have
    // equal roles, and the reversed tie puts the absent one on top.
    const std::vector<uint32_t> order = {kOwnID, kAbsentGeneral, kBob, kHallManager};
    EXPECT_EQ(order, RowUsers(list)) << "by role; the two general managers' tie reversed; no sub-channel managers";
    EXPECT_EQ(L"晨风", Cell(list, 0, 1));
    EXPECT_EQ(std::to_wstring(kBob), Cell(list, 2, 0));
    EXPECT_EQ(L"鲍勃", Cell(list, 2, 1));
    EXPECT_EQ(m_pHeads->GetVoiceMemberIconIndex(MEMBER_STATE_NORMAL, STAFF_NONE, 1, POWER_GENERAL_MANAGER, false, false),
              list.m_vecRows[2]->vecCells[0]->GetImage(0))
        << "bob's second icon row";
    EXPECT_EQ(std::to_wstring(kAbsentGeneral), Cell(list, 1, 1)) << "the absent show their id until the answer";

    // Used in the last reply below, where the name has to stop after 33 letters.
    stManagerNameEntry unended;
    unended.dwUserID = kAbsentGeneral;
    FillUnended(unended.szNickName, 'Z');
    // The replies run one after the other on the same list, so the expected names add up: the hall
    // manager's name from the third reply is still there in the fifth. A count of 2 with one entry
    // changes nothing, not even for the entry that did arrive. An id that has no row is passed
    // over.
    const struct {
        const char* pszName;
        std::string reply;
        std::wstring general, hall;
    } kReplies[] = {
        {"empty", ManagerNames(0, 0, {}), std::to_wstring(kAbsentGeneral), std::to_wstring(kHallManager)},
        {"a count one beyond the record", ManagerNames(0, 2, {NameEntry(kHallManager, Narrow(L"老王"))}),
         std::to_wstring(kAbsentGeneral), std::to_wstring(kHallManager)},
        {"one", ManagerNames(0, 1, {NameEntry(kHallManager, Narrow(L"老王"))}), std::to_wstring(kAbsentGeneral), L"老王"},
        {"several, one not listed", ManagerNames(0, 2, {NameEntry(kAbsentGeneral, Narrow(L"小李")), NameEntry(99, "outsider")}),
         L"小李", L"老王"},
        {"a nickname without its zero", ManagerNames(0, 1, {unended}), std::wstring(33, L'Z'), L"老王"},
    };
    for (const auto& c : kReplies) {
        // Called directly, without the bus, so the page's own bounds are what is tested.
        pDlg->m_managerPage.OnRecvManagerList(c.reply.data(), c.reply.size());
        EXPECT_EQ(order, RowUsers(list)) << c.pszName << ": the rows keep their order";
        EXPECT_EQ(c.general, Cell(list, 1, 1)) << c.pszName;
        EXPECT_EQ(c.hall, Cell(list, 3, 1)) << c.pszName;
    }
}

// A list of absent managers with no one in it is still sent, with a count of 0.
TEST_F(ChannelListPagesWindow, EveryoneInTheChannelStillAsksWithTwentyBytes)
{
    // Leaves the owner and Bob, who are both in the channel, so no name is missing.
    Model().m_hall.powers.erase(kHallManager);
    Model().m_hall.powers.erase(kAbsentGeneral);
    CChannelSetMainDlg* pDlg = Open();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    const std::vector<std::string> sent = SentDuring([&] {
        pDlg->m_managerPage.LoadManagerList(&Model());
        pDlg->m_managerPage.LoadManagerList(&Model());
    });
    ASSERT_EQ(2u, sent.size()) << "every build asks";
    for (const std::string& record : sent) {
        // The head alone, without ids.
        ASSERT_TRUE(IsRecordOf(record, 0x0D, 0xAF, 20));
        EXPECT_EQ(0u, Field<uint32_t>(record, 16));
    }
    // Still two rows after repeated builds, so a build replaces the rows and does not add to them.
    EXPECT_EQ(2, pDlg->m_managerPage.m_list.GetItemCount());
}

// Follows a revocation from the menu to the request and on to the server's word, which is what
// removes the row.
TEST_F(ChannelListPagesWindow, TheManagerMenuRevokesAndTheConfirmationTakesTheRow)
{
    CChannelSetMainDlg* pDlg = Open();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    Select(*pDlg, CChannelSetMainDlg::TAB_MANAGERS);
    CChannelManagerInfoList& list = pDlg->m_managerPage.m_list;
    // The OK button is off until a change has been requested; it is checked again after the
    // revocation.
    EXPECT_FALSE(pDlg->m_btnOK.IsWindowEnabled());
    // Row 1 is the absent general manager, which also explains why whisper and locate are grey
    // below.
    std::vector<std::string> sent = RightClick(list, 1, ID_MEMBER_REVOKE_GENERAL);
    ASSERT_EQ(1, m_host.m_nMenus);
    EXPECT_FALSE(m_host.m_greyed[ID_MEMBER_REVOKE_GENERAL]) << "the owner over a general manager";
    EXPECT_TRUE(m_host.m_greyed[ID_MEMBER_REVOKE_HALL_MANAGER]);
    EXPECT_TRUE(m_host.m_greyed[ID_MEMBER_REVOKE_SUB_MANAGER]);
    EXPECT_TRUE(m_host.m_greyed[ID_MEMBER_SECRET_CHAT]) << "not in the channel";
    EXPECT_TRUE(m_host.m_greyed[ID_MANAGER_LOCATE]);
    EXPECT_FALSE(m_host.m_greyed[ID_MEMBER_CONVERSATION]);
    ASSERT_EQ(1u, sent.size());
    // Channel at 6, user at 14, sub-channel at 18. The sub-channel is 0 because the role belongs
    // to the main channel.
    ASSERT_TRUE(IsRecordOf(sent[0], 0x0D, 0x31, 20));
    EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
    EXPECT_EQ(kAbsentGeneral, Field<uint32_t>(sent[0], 14));
    EXPECT_EQ(0, Field<uint16_t>(sent[0], 18));
    EXPECT_TRUE(pDlg->m_btnOK.IsWindowEnabled());
    EXPECT_EQ(4, list.GetItemCount()) << "the row waits for the server";

    sent = RightClick(list, 2, ID_MEMBER_INFO);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(std::vector<uint32_t>{kBob}, m_host.m_infos);
    // On his own row the user finds locate open and the contact items grey.
    RightClick(list, 0, ID_MANAGER_LOCATE);
    EXPECT_TRUE(m_host.m_greyed[ID_MEMBER_INFO]) << "my own row";
    EXPECT_EQ(std::vector<uint32_t>{kOwnID}, m_host.m_located);

    CVoiceEventWindows windows;
    // Plays the server's confirmation that the role was taken; the page drops the row without
    // asking for the list again.
    windows.SettingsRoleChanged(kAbsentGeneral, false);
    EXPECT_EQ((std::vector<uint32_t>{kOwnID, kBob, kHallManager}), RowUsers(list));
}

// The first click on a column sorts up, the second one down. Equal roles change places at each
// sort, so the two general managers swap twice here.
TEST_F(ChannelListPagesWindow, HeaderClicksSortUpThenDownAndTiesSwapEveryTime)
{
    CChannelSetMainDlg* pDlg = Open();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    CChannelManagerInforDlg& page = pDlg->m_managerPage;
    HeaderClick(page, page.m_list, IDC_MANAGER_PAGE_LIST, 0);
    // Column 0 shows ids but sorts by role: 10006 stands above 10005 because a general manager
    // ranks before a hall manager.
    EXPECT_EQ((std::vector<uint32_t>{kOwnID, kBob, kAbsentGeneral, kHallManager}), RowUsers(page.m_list));
    EXPECT_TRUE(page.m_list.m_header.m_bShowSortArrow);
    EXPECT_TRUE(page.m_list.m_header.m_bSortAscending);
    HeaderClick(page, page.m_list, IDC_MANAGER_PAGE_LIST, 0);
    // The roles now run from the hall manager up to the owner, and the tie has swapped back.
    EXPECT_EQ((std::vector<uint32_t>{kHallManager, kAbsentGeneral, kBob, kOwnID}), RowUsers(page.m_list));
    EXPECT_FALSE(page.m_list.m_header.m_bSortAscending);
    // The new names do not move rows by themselves; the click on column 1 below sorts by them. A
    // new column starts upward again.
    const std::string names = ManagerNames(0, 2, {NameEntry(kHallManager, "b"), NameEntry(kAbsentGeneral, "a")});
    page.OnRecvManagerList(names.data(), names.size());
    HeaderClick(page, page.m_list, IDC_MANAGER_PAGE_LIST, 1);
    EXPECT_EQ(1, page.m_list.m_header.m_nSortColumn);
    EXPECT_EQ((std::vector<uint32_t>{kAbsentGeneral, kHallManager, kOwnID, kBob}), RowUsers(page.m_list))
        << "ordinal: Latin before the Chinese nicknames";
}

// Unlike the manager page, this page removes its rows as soon as the request has gone out, without
// waiting for the server.
TEST_F(ChannelListPagesWindow, TheBlackListAddsRepliesInReverseAndTakesCheckedUsersOff)
{
    CChannelSetMainDlg* pDlg = Open();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    std::vector<std::string> sent = Select(*pDlg, CChannelSetMainDlg::TAB_BLACK_LIST);
    // The request has 14 bytes: it ends with the channel id.
    ASSERT_EQ(1u, sent.size());
    ASSERT_TRUE(IsRecordOf(sent[0], 0x0D, 0xA8, 14));
    EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
    CChannelInfoBlackListDlg& page = pDlg->m_blackListPage;
    EXPECT_EQ(L"解封选中成员", std::wstring(static_cast<LPCWSTR>(page.m_btnTakeOff.m_strText)));

    const uint32_t kAdded = 1767268800;  // noon of the first day of 2026
    auto entry = [&](uint32_t dwUser, const std::string& name) {
        stBlackListInfo e;
        e.dwUserID = dwUser;
        e.dwManagerID = kOwnID;
        e.dwTime = kAdded;
        SetName(e.szUserName, name);
        SetName(e.szManagerName, Narrow(L"晨风"));
        return e;
    };
    stBlackListInfo unended = entry(40004, "");
    FillUnended(unended.szUserName, 'N');
    const stReturnBlackListVoiceUserCmd head;
    // The replies build on each other. Within one reply the rows appear in reverse, while a later
    // reply goes below the rows already there. The record that announces two entries and holds one
    // is dropped whole.
    const struct {
        const char* pszName;
        std::string reply;
        std::vector<uint32_t> rows;
    } kReplies[] = {
        {"empty", Reply(head, 0, std::vector<stBlackListInfo>{}), {}},
        {"first, second, third", Reply(head, 3, std::vector<stBlackListInfo>{entry(40001, "one"), entry(40002, "two"), entry(40003, "three")}),
         {40003, 40002, 40001}},
        {"a second reply below", Reply(head, 1, std::vector<stBlackListInfo>{unended}), {40003, 40002, 40001, 40004}},
        {"a count one beyond the record", Reply(head, 2, std::vector<stBlackListInfo>{entry(40005, "five")}),
         {40003, 40002, 40001, 40004}},
    };
    for (const auto& c : kReplies) {
        page.OnRecvChannelBlackList(c.reply.data(), c.reply.size());
        EXPECT_EQ(c.rows, RowUsers(page.m_list)) << c.pszName;
    }
    EXPECT_EQ(L"three(40003)", Cell(page.m_list, 0, 0));
    EXPECT_EQ(LocalText(kAdded, false), Cell(page.m_list, 0, 1));
    EXPECT_EQ(L"晨风(" + std::to_wstring(kOwnID) + L")", Cell(page.m_list, 0, 2));
    EXPECT_EQ(std::wstring(33, L'N') + L"(40004)", Cell(page.m_list, 3, 0)) << "the name ends with its field";

    // With nothing checked the page shows a notice and does not get as far as the question.
    sent = SentDuring([&] { Press(page, IDC_TAKEOFF_BUTTON); });
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(std::vector<std::wstring>{L"请您至少选中一个要解封的成员。"}, m_host.m_notices);
    // These rows are 40003, 40001 and 40004; 40002 stays unchecked and must survive.
    for (int nRow : {0, 2, 3})
        page.m_list.SetCheck(nRow, 0, true);
    // The host still answers no, so the question appears but nothing is sent.
    sent = SentDuring([&] { Press(page, IDC_TAKEOFF_BUTTON); });
    EXPECT_TRUE(sent.empty()) << "cancelled";
    EXPECT_EQ(std::vector<std::wstring>{L"确定解封选中用户吗？"}, m_host.m_questions);
    EXPECT_EQ((std::vector<int>{0, 2, 3}), page.CheckedRows()) << "the checks stay";
    m_host.m_bAnswer = true;
    sent = SentDuring([&] { Press(page, IDC_TAKEOFF_BUTTON); });
    ASSERT_EQ(1u, sent.size());
    // 16 bytes of head and three ids make 28. The count is a 16-bit value at 14 and the ids follow
    // from 16 in row order.
    ASSERT_TRUE(IsRecordOf(sent[0], 0x0D, 0xA7, 28));
    EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
    EXPECT_EQ(3, Field<uint16_t>(sent[0], 14));
    EXPECT_EQ(40003u, Field<uint32_t>(sent[0], 16));
    EXPECT_EQ(40001u, Field<uint32_t>(sent[0], 20));
    EXPECT_EQ(40004u, Field<uint32_t>(sent[0], 24));
    EXPECT_EQ(std::vector<uint32_t>{40002}, RowUsers(page.m_list));
    EXPECT_TRUE(pDlg->m_btnOK.IsWindowEnabled());

    // SetCheck changes the box without telling the page, so the click is sent separately. The page
    // reads the box to decide between checking and clearing the rows.
    page.m_chkAll.SetCheck(BST_CHECKED);
    Press(page, IDC_TAKEOFF_SELECT_ALL);
    EXPECT_EQ(std::vector<int>{0}, page.CheckedRows());
    page.m_chkAll.SetCheck(BST_UNCHECKED);
    Press(page, IDC_TAKEOFF_SELECT_ALL);
    EXPECT_TRUE(page.CheckedRows().empty());
}

// Works like the black list, but shows ids without names and the end of the freeze with hours and
// minutes.
TEST_F(ChannelListPagesWindow, TheFrozenUsersPageShowsIdsAndTheEndOfTheFreeze)
{
    CChannelSetMainDlg* pDlg = Open();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    std::vector<std::string> sent = Select(*pDlg, CChannelSetMainDlg::TAB_LOCKED);
    ASSERT_EQ(1u, sent.size());
    ASSERT_TRUE(IsRecordOf(sent[0], 0x0D, 0xCE, 14));
    EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
    CLockedIDandMACListDlg& page = pDlg->m_lockedPage;
    const uint32_t kUntil = 1798675200;
    const stReturnLockUserMacListVoiceGroupUserCmd head;
    // The fields are the manager, the frozen user and the end. The middle entry differs in manager
    // and minute, so a mix-up of rows or columns would show.
    const std::vector<stLockedUserEntry> entries = {{kOwnID, 50001, kUntil}, {kBob, 50002, kUntil + 60}, {kOwnID, 50003, kUntil}};
    // Announces four entries with three behind the head, so not one row may appear.
    std::string reply = Reply(head, 4, entries);
    page.OnRecvList(reply.data(), reply.size());
    EXPECT_EQ(0, page.m_list.GetItemCount()) << "a count one beyond the record";
    reply = Reply(head, 3, entries);
    page.OnRecvList(reply.data(), reply.size());
    // The reply arrives as 50001, 50002, 50003 and is shown in reverse.
    EXPECT_EQ((std::vector<uint32_t>{50003, 50002, 50001}), RowUsers(page.m_list));
    EXPECT_EQ(L"50002", Cell(page.m_list, 1, 0));
    EXPECT_EQ(std::to_wstring(kBob), Cell(page.m_list, 1, 1));
    EXPECT_EQ(LocalText(kUntil + 60, true), Cell(page.m_list, 1, 2));

    m_host.m_bAnswer = true;
    page.m_chkAll.SetCheck(BST_CHECKED);
    Press(page, IDC_TAKEOFF_SELECT_ALL);
    sent = SentDuring([&] { Press(page, IDC_TAKEOFF_BUTTON); });
    EXPECT_EQ(std::vector<std::wstring>{L"确定解冻选中用户吗？"}, m_host.m_questions);
    ASSERT_EQ(1u, sent.size());
    // Again 16 bytes and three ids of four. Fields 16 and 24 are the first and the last row as
    // shown.
    ASSERT_TRUE(IsRecordOf(sent[0], 0x0D, 0xCD, 28));
    EXPECT_EQ(3, Field<uint16_t>(sent[0], 14));
    EXPECT_EQ(50003u, Field<uint32_t>(sent[0], 16));
    EXPECT_EQ(50001u, Field<uint32_t>(sent[0], 24));
    EXPECT_EQ(0, page.m_list.GetItemCount());
    // The host would answer yes this time, so it is the empty selection that keeps a second
    // request from going out.
    sent = SentDuring([&] { Press(page, IDC_TAKEOFF_BUTTON); });
    EXPECT_TRUE(sent.empty()) << "nothing checked any more";
}

// Here the replies add up and are sorted by role after each one, and a reply must belong to the
// open channel.
TEST_F(ChannelListPagesWindow, TheMemberPageAppendsRepliesSortsAndRevokesAMembership)
{
    CChannelSetMainDlg* pDlg = Open();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    std::vector<std::string> sent = Select(*pDlg, CChannelSetMainDlg::TAB_VIP);
    ASSERT_EQ(1u, sent.size());
    ASSERT_TRUE(IsRecordOf(sent[0], 0x1B, 0x01, 14));
    EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
    CChannelVIPInfoDlg& page = pDlg->m_vipPage;
    // Two members and a guest between them, so both the sorting by role and the swapped tie are
    // visible.
    std::string reply = MemberList(kChannel, 3, {Member(60010, 6, "jia"), Member(60011, 7, "yi"), Member(60012, 6, "bing")});
    page.OnRecvVIPList(reply.data(), reply.size());
    EXPECT_EQ((std::vector<uint32_t>{60012, 60010, 60011}), RowUsers(page.m_list)) << "members before guests, their tie reversed";
    EXPECT_EQ(L"yi", Cell(page.m_list, 2, 1));
    EXPECT_EQ(m_pHeads->GetVoiceMemberIconIndex(MEMBER_STATE_NORMAL, STAFF_NONE, 0, POWER_GUEST, false, false),
              page.m_list.m_vecRows[2]->vecCells[0]->GetImage(0))
        << "the guest's icon";

    // Carries a pointer and a length, not a copy. It has to be filled again after each new value
    // of reply, because the old bytes are gone then.
    stAppEventRecord event;
    reply = MemberList(kChannel + 1, 1, {Member(60099, 6, "other")});
    event.pData = reply.data();
    event.nLen = reply.size();
    CAppCommandParser_VoicePower bus;
    // The bus reports the event as handled even though the page ignores the other channel's list.
    EXPECT_TRUE(bus.Parse(VOICEPOWEREVT_VIP_LIST, reinterpret_cast<WPARAM>(&event), 0));
    EXPECT_EQ(3, page.m_list.GetItemCount()) << "another channel's answer";
    reply = MemberList(kChannel, 1, {Member(60013, 6, "ding")});
    event.pData = reply.data();
    event.nLen = reply.size();
    EXPECT_TRUE(bus.Parse(VOICEPOWEREVT_VIP_LIST, reinterpret_cast<WPARAM>(&event), 0));
    // Before the sort the members stand as 60012, 60010, 60013; reversing the tie gives 60013,
    // 60010, 60012, with the guest last.
    EXPECT_EQ((std::vector<uint32_t>{60013, 60010, 60012, 60011}), RowUsers(page.m_list)) << "appended, then sorted";
    reply = MemberList(kChannel, 2, {Member(60014, 6, "wu")});
    page.OnRecvVIPList(reply.data(), reply.size());
    EXPECT_EQ(4, page.m_list.GetItemCount()) << "a count one beyond the record";

    // Row 3 is the guest 60011, so the guest item is open and the membership item is grey. Both
    // kinds are revoked with the same request as a manager's role.
    sent = RightClick(page.m_list, 3, ID_VIP_REVOKE_GUEST);
    ASSERT_EQ(1, m_host.m_nMenus);
    EXPECT_FALSE(m_host.m_greyed[ID_VIP_REVOKE_GUEST]);
    EXPECT_TRUE(m_host.m_greyed[ID_VIP_REVOKE_MEMBER]);
    EXPECT_TRUE(m_host.m_greyed[ID_MEMBER_SECRET_CHAT]) << "not in the channel";
    EXPECT_TRUE(m_host.m_greyed[ID_MANAGER_LOCATE]);
    ASSERT_EQ(1u, sent.size());
    ASSERT_TRUE(IsRecordOf(sent[0], 0x0D, 0x31, 20));
    EXPECT_EQ(60011u, Field<uint32_t>(sent[0], 14));
    EXPECT_EQ(0, Field<uint16_t>(sent[0], 18));
    EXPECT_EQ(4, page.m_list.GetItemCount()) << "the row waits for the server";

    // The user is not a friend, so the page offers to add him instead of opening a conversation.
    // The recorded answer decides whether a request follows.
    sent = RightClick(page.m_list, 0, ID_MEMBER_CONVERSATION);
    EXPECT_TRUE(sent.empty()) << "the offer to add him was declined";
    EXPECT_EQ(std::vector<std::wstring>{L"对方不是您的好友，不能发起会话，要添加对方为好友吗？"}, m_host.m_questions);
    m_host.m_bAnswer = true;
    sent = RightClick(page.m_list, 0, ID_MEMBER_CONVERSATION);
    ASSERT_EQ(1u, sent.size());
    ASSERT_TRUE(IsRecordOf(sent[0], 0x05, 0x0A, 14)) << "the add-friend request";
    EXPECT_EQ(60013u, Field<uint32_t>(sent[0], 6));

    CVoiceEventWindows windows;
    // Both calls remove the row: 60011 has lost his place on the page, and 60010, having been
    // given a role, no longer belongs among members and guests.
    windows.SettingsRoleChanged(60011, false);
    windows.SettingsRoleChanged(60010, true);
    EXPECT_EQ((std::vector<uint32_t>{60013, 60012}), RowUsers(page.m_list)) << "a role taken and a role given";
}

// Selecting the tab asks for page 0 at once. Pages that have arrived are kept, so going back and
// forth sends nothing more.
TEST_F(ChannelListPagesWindow, TheRankingPagesFiftyRowsAndAsksOnlyForPagesNotReceived)
{
    CChannelSetMainDlg* pDlg = Open();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    std::vector<std::string> sent = Select(*pDlg, CChannelSetMainDlg::TAB_GUILD);
    ASSERT_EQ(1u, sent.size());
    ASSERT_TRUE(IsRecordOf(sent[0], 0x0D, 0xD3, 18));
    EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
    EXPECT_EQ(0u, Field<uint32_t>(sent[0], 14));
    CGuildContributionInforDlg& page = pDlg->m_guildPage;
    auto label = [&] {
        CString text;
        page.GetDlgItemText(IDC_CONTRIBUTION_LABEL, text);
        return std::wstring(static_cast<LPCWSTR>(text));
    };
    // Reads the first and last row, so the list must not be empty when this is called.
    auto ranks = [&] { return std::make_pair(Cell(page.m_list, 0, 0), Cell(page.m_list, page.m_list.GetItemCount() - 1, 0)); };

    // Announces 51 entries but holds 50, so the whole reply must be refused, the cache included.
    std::string reply = Ranking(0, 70000, 50, false, 1);
    page.OnRecvContribution(reply.data(), reply.size());
    EXPECT_EQ(0u, page.CachedEntries()) << "a count one beyond the record";
    reply = Ranking(0, 70000, 50, false);
    page.OnRecvContribution(reply.data(), reply.size());
    ASSERT_EQ(50, page.m_list.GetItemCount());
    EXPECT_EQ(std::make_pair(std::wstring(L"1"), std::wstring(L"50")), ranks());
    EXPECT_EQ(L"70049", Cell(page.m_list, 49, 1));
    EXPECT_EQ(L"player70049", Cell(page.m_list, 49, 2));
    EXPECT_EQ(L"8951", Cell(page.m_list, 49, 3));
    // Next is open because the reply did not mark page 0 as the last.
    EXPECT_TRUE(page.m_btnNext.IsWindowEnabled());
    EXPECT_FALSE(page.m_btnPrevious.IsWindowEnabled());
    EXPECT_EQ(L"当前第1页", label());

    // The steps depend on each other and must keep this order. A step with button 0 delivers a
    // reply instead of a click. Page 1 starts with rank 51, as 50 rows precede it. Showing all
    // lists the 70 cached rows but leaves the label and both buttons as they were on page 1.
    const struct {
        const char* pszName;
        UINT nButton;
        std::string reply;
        int nAsked;  // the page asked for, -1 none
        int nRows;
        const wchar_t* pszFirst;
        bool bNext, bPrevious;
        const wchar_t* pszLabel;
    } kSteps[] = {
        {"next asks for page 1", IDC_CONTRIBUTION_NEXT, "", 1, 0, nullptr, true, true, L"当前第2页"},
        {"page 1 arrives, the last", 0, Ranking(1, 70050, 20, true), -1, 20, L"51", false, true, L"当前第2页"},
        {"back shows the cache", IDC_CONTRIBUTION_PREVIOUS, "", -1, 50, L"1", true, false, L"当前第1页"},
        {"previous on page 0 does nothing", IDC_CONTRIBUTION_PREVIOUS, "", -1, 50, L"1", true, false, L"当前第1页"},
        {"next again needs no request", IDC_CONTRIBUTION_NEXT, "", -1, 20, L"51", false, true, L"当前第2页"},
        {"all beyond 50 rows", IDC_CONTRIBUTION_ALL, "", -1, 70, L"1", false, true, L"当前第2页"},
    };
    for (const auto& step : kSteps) {
        sent = SentDuring([&] {
            if (step.nButton)
                Press(page, step.nButton);
            else
                page.OnRecvContribution(step.reply.data(), step.reply.size());
        });
        if (step.nAsked < 0) {
            EXPECT_TRUE(sent.empty()) << step.pszName;
        } else {
            ASSERT_EQ(1u, sent.size()) << step.pszName;
            ASSERT_TRUE(IsRecordOf(sent[0], 0x0D, 0xD3, 18)) << step.pszName;
            EXPECT_EQ(static_cast<uint32_t>(step.nAsked), Field<uint32_t>(sent[0], 14)) << step.pszName;
        }
        EXPECT_EQ(step.nRows, page.m_list.GetItemCount()) << step.pszName;
        // The list is empty while page 1 is awaited, so there is no cell to read.
        if (step.pszFirst) {
            EXPECT_EQ(step.pszFirst, Cell(page.m_list, 0, 0)) << step.pszName;
        }
        EXPECT_EQ(step.bNext, page.m_btnNext.IsWindowEnabled() != FALSE) << step.pszName;
        EXPECT_EQ(step.bPrevious, page.m_btnPrevious.IsWindowEnabled() != FALSE) << step.pszName;
        EXPECT_EQ(step.pszLabel, label()) << step.pszName;
    }
    // Ranks run on across pages in the full view: 50 rows and 20 more.
    EXPECT_EQ(L"70", Cell(page.m_list, 69, 0));
}

// Two replies for the same page add up. The second 30 entries carry on from rank 31, and the list
// stops at 50 rows although 60 entries are cached; the last ten stay unseen.
TEST_F(ChannelListPagesWindow, AReplyOnRowsContinuesTheirRanksUpToFiftyRows)
{
    CChannelSetMainDlg* pDlg = Open();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    Select(*pDlg, CChannelSetMainDlg::TAB_GUILD);
    CGuildContributionInforDlg& page = pDlg->m_guildPage;
    std::string reply = Ranking(0, 71000, 30, false);
    page.OnRecvContribution(reply.data(), reply.size());
    reply = Ranking(0, 71030, 30, false);
    page.OnRecvContribution(reply.data(), reply.size());
    EXPECT_EQ(50, page.m_list.GetItemCount());
    EXPECT_EQ(60u, page.CachedEntries()) << "the cache keeps what is not shown";
    EXPECT_EQ(L"31", Cell(page.m_list, 30, 0));
    // Index 30 is the first entry of the second reply.
    EXPECT_EQ(L"71030", Cell(page.m_list, 30, 1));
    EXPECT_EQ(L"50", Cell(page.m_list, 49, 0));
}

// Compares each page with a stored picture. Ids, names and times are fixed, since a changed value
// would change the picture; the tolerance is shared by all of them.
TEST_F(ChannelListPagesWindow, EachPageAsTheUserSeesIt)
{
    CChannelSetMainDlg* pDlg = Open();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    const std::string names = ManagerNames(0, 2, {NameEntry(kHallManager, Narrow(L"老王")), NameEntry(kAbsentGeneral, Narrow(L"小李"))});
    // The manager rows exist since Open, so the names can arrive before the tab is selected.
    pDlg->m_managerPage.OnRecvManagerList(names.data(), names.size());
    Select(*pDlg, CChannelSetMainDlg::TAB_MANAGERS);
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"ChannelListPages_managers", kTolerance));

    Select(*pDlg, CChannelSetMainDlg::TAB_VIP);
    const std::string members =
        MemberList(kChannel, 3, {Member(60010, 6, Narrow(L"甲")), Member(60011, 7, Narrow(L"乙")), Member(60012, 6, Narrow(L"丙"))});
    pDlg->m_vipPage.OnRecvVIPList(members.data(), members.size());
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"ChannelListPages_members", kTolerance));

    Select(*pDlg, CChannelSetMainDlg::TAB_BLACK_LIST);
    stBlackListInfo listed;
    listed.dwUserID = 10004;
    listed.dwManagerID = kOwnID;
    listed.dwTime = 1767268800;
    SetName(listed.szUserName, Narrow(L"大卫"));
    SetName(listed.szManagerName, Narrow(L"晨风"));
    const std::string black = Reply(stReturnBlackListVoiceUserCmd(), 1, std::vector<stBlackListInfo>{listed});
    pDlg->m_blackListPage.OnRecvChannelBlackList(black.data(), black.size());
    // One box is checked so that the picture shows a checked row.
    pDlg->m_blackListPage.m_list.SetCheck(0, 0, true);
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"ChannelListPages_blacklist", kTolerance));

    Select(*pDlg, CChannelSetMainDlg::TAB_LOCKED);
    const std::string locked =
        Reply(stReturnLockUserMacListVoiceGroupUserCmd(), 2, std::vector<stLockedUserEntry>{{kOwnID, 30008, 1798675200}, {kBob, 30007, 1798675200}});
    pDlg->m_lockedPage.OnRecvList(locked.data(), locked.size());
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"ChannelListPages_locked", kTolerance));

    Select(*pDlg, CChannelSetMainDlg::TAB_GUILD);
    // Twelve rows marked as the last page, so the picture has no next page to offer.
    const std::string ranking = Ranking(0, 72000, 12, true);
    pDlg->m_guildPage.OnRecvContribution(ranking.data(), ranking.size());
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"ChannelListPages_contribution", kTolerance));
}

// The sub-channel window's manager page, hosted here in a plain window.
TEST_F(ChannelListPagesWindow, TheSubChannelManagerPageListsItsManagersAndRevokesByTheParentEntry)
{
    const uint16_t kRoom = 7;
    CMainVoiceChannel& model = Model();
    ASSERT_TRUE(model.AddSubChannel(SubChannel(Narrow(L"一队").c_str(), 2, static_cast<uint32_t>(kChannel), 0, 0, kRoom, 0), false));
    // The roles have to be set on the room the model holds, not on the temporary object passed in
    // above.
    SubChannel* pRoom = model.FindSubChannel(kRoom);
    ASSERT_TRUE(pRoom);
    // Bob is in the main channel, so only 80010 is missing a name. 80011 has a role that this page
    // does not list.
    pRoom->powers = {{kBob, POWER_SUB_MANAGER}, {80010, POWER_SUB_MANAGER}, {80011, POWER_HALL_MANAGER}};
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100, 380, 340, nullptr, nullptr));
    CSubChannelManagerInforDlg page;
    // Set before the page is created, so that it has its host from the start.
    page.SetHost(&m_host);
    ASSERT_TRUE(page.Create(CSubChannelManagerInforDlg::IDD, &frame));
    page.MoveWindow(0, 0, 380, 340);
    page.ShowWindow(SW_SHOW);
    std::vector<std::string> sent = SentDuring([&] { page.LoadManagerList(pRoom); });
    ASSERT_EQ(1u, sent.size());
    // 20 bytes of head and one id.
    ASSERT_TRUE(IsRecordOf(sent[0], 0x0D, 0xAF, 24));
    EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
    EXPECT_EQ(kRoom, Field<uint16_t>(sent[0], 14));
    EXPECT_EQ(1u, Field<uint32_t>(sent[0], 16));
    EXPECT_EQ(80010u, Field<uint32_t>(sent[0], 20));
    EXPECT_EQ((std::vector<uint32_t>{80010, kBob}), RowUsers(page.m_list)) << "role 3 only, the tie reversed";
    EXPECT_TRUE(page.IsPageOf(kChannel, kRoom));
    const std::string names = ManagerNames(kRoom, 1, {NameEntry(80010, Narrow(L"队长"))});
    page.OnRecvManagerList(names.data(), names.size());
    EXPECT_EQ(L"队长", Cell(page.m_list, 0, 1));

    // The item is open because the user is owner in the parent channel; he has no role in the room
    // itself.
    sent = RightClick(page.m_list, 0, ID_MEMBER_REVOKE_SUB_MANAGER);
    ASSERT_EQ(1, m_host.m_nMenus);
    EXPECT_FALSE(m_host.m_greyed[ID_MEMBER_REVOKE_SUB_MANAGER]) << "the owner's entry in the hall";
    EXPECT_TRUE(m_host.m_greyed[ID_MEMBER_REVOKE_GENERAL]);
    EXPECT_TRUE(m_host.m_greyed[ID_MEMBER_REVOKE_HALL_MANAGER]);
    ASSERT_EQ(1u, sent.size());
    ASSERT_TRUE(IsRecordOf(sent[0], 0x0D, 0x31, 20));
    EXPECT_EQ(80010u, Field<uint32_t>(sent[0], 14));
    // Carries the room's number where the main page sends 0, so the server takes the role in this
    // room.
    EXPECT_EQ(kRoom, Field<uint16_t>(sent[0], 18));
    EXPECT_TRUE(MatchesReference(Shot(frame), L"ChannelListPages_subManagers", kTolerance));

    // Changes just the parent entry while the page stays open. The next menu follows it at once,
    // so the greying is worked out anew for each menu.
    model.m_hall.powers[kOwnID] = POWER_HALL_MANAGER;
    m_host.m_nChoose = 0;
    RightClick(page.m_list, 0, 0);
    EXPECT_TRUE(m_host.m_greyed[ID_MEMBER_REVOKE_SUB_MANAGER]) << "a hall manager of the parent";
    // Takes the one row out and leaves Bob's in place.
    page.DeleteManager(80010);
    EXPECT_EQ(std::vector<uint32_t>{kBob}, RowUsers(page.m_list));
    // The page goes before the frame that is its parent, and both before TearDown removes the
    // model.
    page.DestroyWindow();
    frame.DestroyWindow();
}
} // namespace
