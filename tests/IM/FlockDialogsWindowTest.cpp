// The flock dialogs that invite friends into a flock, create one and carry
// a request to join one: what each sends the scripted server, what each
// refuses, and their pictures.
#include "IM/Flock/Invite/CreateFlockDlg.h"
#include "IM/Flock/Invite/CreateFlockSuccDlg.h"
#include "IM/Flock/FlockHeadImageManager.h"
#include "IM/Flock/FlockIds.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Flock/Notices/FlockInforNotifyDlg.h"
#include "IM/Flock/Notices/FlockNoticeOpeners.h"
#include "IM/Flock/Notices/FlockSysMsgNotifyDlg.h"
#include "IM/Flock/Settings/FlockTypeVerifyInfoDlg.h"
#include "IM/Flock/Invite/InviteFriendToFlockDlg.h"
#include "IM/Flock/Notices/RequestAddFlockConfirmDlg.h"
#include "IM/Managers/WindowLifeManager.h"
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/DataList/DataList.h"
#include "Support/LogCapture.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
// Opens real dialogs against a scripted server, presses their buttons by message and compares the
// records that arrive with byte strings built by hand. The FlockDialogs fixture fills the shared
// relation manager with friends and two flocks before a dialog opens, and the CreateFlock fixture
// adds a category file on top of that. Expected records come from small helpers for numbers,
// fixed-width fields and counted texts, so a change in a record's layout shows up as a byte
// difference. Much of the state lives in singletons and static dialog pointers, so the windows
// must be gone before those are removed at the end of a test.
typedef CSystemMessageManager::SystemMessage SystemMessage;

// The own user belongs to both flocks. The requester starts out in neither and is nobody's friend
// here; the join test puts him into kOtherFlock when it needs a member.
const uint32_t kOwn = 10001, kFlock = 20001, kOtherFlock = 20002, kRequester = 10050;
const uint16_t kFriends = 1, kMates = 10;

// Copies the number as it lies in memory, which on Windows is lowest byte first: 20001 is 0x4E21
// and gives 21 4E 00 00. The explicit length of 4 keeps the zero bytes, which would otherwise end
// the string.
std::string U32(uint32_t n)
{
    return std::string(reinterpret_cast<const char*>(&n), 4);
}

// The bytes depend on the machine's OEM code page. The length checks below, such as 16 Chinese
// characters making 32 bytes, hold only where that page uses two bytes for a Chinese character.
std::string Oem(const std::wstring& text)
{
    return appWideToAnsi(text, CP_OEMCP);
}

// A text in a zeroed field of n bytes.
std::string Field(const std::string& text, size_t n)
{
    std::string field(n, '\0');
    // Overwrites as many zeros as the text has bytes, so the length stays n: "tester" in 33 bytes
    // is 6 letters and 27 zeros. The text must not be longer than n, or the string grows and
    // shifts whatever is appended after it.
    field.replace(0, text.size(), text);
    return field;
}

// Keeps the order in which the boxes appeared and converts their texts with Oem, so the result
// compares directly with a vector of Oem texts. A missing, extra or swapped box then fails the
// same check.
std::vector<std::string> Boxes(const CMessageBoxAnswerer& boxes)
{
    std::vector<std::string> texts;
    for (const stShownBox& box : boxes.Shown())
        texts.push_back(Oem(box.text));
    return texts;
}

// Holds the relation data that the tests count on, and the shortcuts for reading the invite
// dialog's tree and list. Tests derived from it must call its SetUp first and its TearDown last.
class FlockDialogs : public CSettingTestFixture {
protected:
    FlockDialogs() : CSettingTestFixture(kOwn, "tester") {}

    void SetUp() override
    {
        CSettingTestFixture::SetUp();
        // The count stops one unit short of kPathUnits because wcsncpy writes no terminator when
        // the source fills the whole count.
        wcsncpy(CSkinParameter::GetSingleton()->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        CRelationManager* pRelations = CRelationManager::GetSingleton();
        pRelations->AddFlock(kFlock, Oem(L"玩家群").c_str());
        // The own user gets no mask and 10002 gets the creator's, so by default the own user is an
        // ordinary member. Tests that need more rights change the mask themselves with
        // SetUserMask.
        pRelations->AddUserToFlock(kFlock, kOwn, 0, "", false)->m_state = 6;
        pRelations->AddUserToFlock(kFlock, 10002, FLOCKMASK_CREATOR, "", false)->m_state = 6;
        pRelations->AddUserToFlock(kFlock, 10003, 0, "", false)->m_state = 6;
        pRelations->AddFlock(kOtherFlock, "Other");
        pRelations->AddUserToFlock(kOtherFlock, kOwn, 0, "", false)->m_state = 6;
        // 10003 is in both flocks on purpose: when inviting to kFlock he must be left out even
        // though kOtherFlock lists him. Only 10020 and 10021 remain to be offered from here.
        for (uint32_t id : {10003u, 10020u, 10021u})
            pRelations->AddUserToFlock(kOtherFlock, id, 0, "", false)->m_state = 6;
        pRelations->AddFriendGroup(kFriends, "Friends");
        pRelations->AddFriendGroup(kMates, "Mates");
        // 10002 is a friend and also a member of kFlock, so this group of four offers only three
        // users for an invitation to kFlock.
        for (uint32_t id : {10002u, 10010u, 10011u, 10012u})
            pRelations->AddUserToFriendGroup(kFriends, id)->m_state = 6;
        for (uint32_t id : {10013u, 10014u})
            pRelations->AddUserToFriendGroup(kMates, id)->m_state = 1;
        // These managers are set up for every test before a dialog opens, and TearDown removes
        // them only after the windows are destroyed.
        Singleton<CWindowLifeManager>::NewInstance();
        m_pHeads.reset(new CHeadImageManager);
        Singleton<CFlockHeadImageManager>::NewInstance();
    }
    void TearDown() override
    {
        // Windows go first, while the managers and the relation data they may use still exist. The
        // pump after the loop handles messages that the closing left in the queue.
        for (CSkinDialog* p : CCommonDlgManager::GetSingleton()->GetDialogList())
            p->DestroyWindow();
        PumpPending();
        // Both dialogs are only hidden by their buttons and stay allocated, so they are freed
        // here. Deleting a null pointer does nothing, which covers the tests that never opened
        // them.
        delete CInviteFriendToFlockDlg::s_tSingleDialog;
        delete CFlockTypeVerifyInfoDLg::s_tSingleDialog;
        // The openers are shared by the whole program. Without this reset, a callback installed by
        // one test would still be called in the next.
        FlockNoticeOpeners() = stFlockNoticeOpeners();
        Singleton<CWindowLifeManager>::RemoveInstance();
        Singleton<CFlockHeadImageManager>::RemoveInstance();
        m_pHeads.reset();
        CSettingTestFixture::TearDown();
    }

    // Created in SetUp and released in TearDown after the windows are destroyed but before the
    // base fixture is taken down.
    std::unique_ptr<CHeadImageManager> m_pHeads;

    // Dereferences the lookup at once, so the id must be a flock that has already been added.
    // Returning a reference lets a test change the limit, masks or settings of the stored flock
    // itself.
    CFlock& Flock(uint32_t dwFlockID = kFlock) { return *CRelationManager::GetSingleton()->GetFlock(dwFlockID); }
    // SendMessage returns only after the handler has run, so the result can be checked on the next
    // line. The message goes to the dialog and not to the button, so the handler runs even while
    // the button is disabled.
    void Press(CWnd* pDlg, UINT nID) { pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }
    CPixelBuffer Shot(CWnd* pDlg)
    {
        PumpPending();
        // RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN includes the controls.
        // The pumps around it settle messages queued before the painting and by it, so the picture
        // does not depend on timing.
        pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(pDlg->m_hWnd);
    }

    CInviteFriendToFlockDlg* OpenInvite(uint32_t dwFlockID = kFlock)
    {
        CInviteFriendToFlockDlg* pDlg = CInviteFriendToFlockDlg::ShowFor(dwFlockID);
        // This only records a failure and goes on, so callers still have to check the returned
        // pointer before using it.
        EXPECT_TRUE(pDlg && pDlg->IsWindowVisible());
        return pDlg;
    }
    // Copies the groups directly under the hidden root of the tree. The result is empty when the
    // chosen source puts its users straight at the top.
    static std::vector<wyCommonTreeCtrlItem*> Roots(CInviteFriendToFlockDlg& dlg)
    {
        return std::vector<wyCommonTreeCtrlItem*>(dlg.m_tree.m_hRoot->m_listGroups.begin(), dlg.m_tree.m_hRoot->m_listGroups.end());
    }
    // Every user leaf of the tree, in tree order.
    static std::vector<wyCommonTreeCtrlItem*> Leaves(CInviteFriendToFlockDlg& dlg)
    {
        // Users standing at the top come first, then those under the roots, one level deep. Both
        // are needed because a single friend group has no root of its own while the other sources
        // do.
        std::vector<wyCommonTreeCtrlItem*> leaves(dlg.m_tree.m_hRoot->m_listItems.begin(), dlg.m_tree.m_hRoot->m_listItems.end());
        for (wyCommonTreeCtrlItem* pRoot : Roots(dlg))
            leaves.insert(leaves.end(), pRoot->m_listItems.begin(), pRoot->m_listItems.end());
        return leaves;
    }
    static std::vector<uint32_t> Ids(const std::vector<wyCommonTreeCtrlItem*>& items)
    {
        std::vector<uint32_t> ids;
        for (wyCommonTreeCtrlItem* pItem : items)
            ids.push_back(CGroupSelectTree::RecordOf(pItem)->dwUserID);
        return ids;
    }
    // Reads the rows that the control displays. The list's People() is kept separately and can
    // differ, as after a cancel, so tests look at both.
    static std::vector<uint32_t> Rows(CInviteFriendToFlockDlg& dlg)
    {
        std::vector<uint32_t> ids;
        for (int i = 0; i < dlg.m_list.GetItemCount(); ++i)
            ids.push_back(dlg.m_list.UserOf(i));
        return ids;
    }
    // Picks the source row of the kind (and id) and refreshes the tree.
    static void ShowSource(CInviteFriendToFlockDlg& dlg, uint32_t dwKind, uint32_t dwID = 0)
    {
        // A source's position in m_sources is also its row in the combo box. Selecting a row from
        // code sends no change notification, so the tree has to be refreshed by hand.
        for (size_t i = 0; i < dlg.m_sources.size(); ++i) {
            if (dlg.m_sources[i].dwKind == dwKind && dlg.m_sources[i].dwID == dwID) {
                dlg.m_cmbSource.SetCurSel(static_cast<int>(i));
                dlg.RefreshTree();
                return;
            }
        }
        ADD_FAILURE() << "no source " << dwKind << "/" << dwID;
    }
};
} // namespace

// -- inviting ---------------------------------------------------------------------------------

TEST(FlockInvitationRecord, IsFourteenBytesAndFourAnId)
{
    // One user, exactly the limit of 256, and more than the limit. With 300 users the record must
    // stop at 256 ids and have 14 + 4 * 256 = 1038 bytes.
    for (size_t n : {1u, 256u, 300u}) {
        std::vector<uint32_t> users;
        for (size_t i = 0; i < n; ++i)
            users.push_back(static_cast<uint32_t>(30000 + i));
        const std::vector<uint8_t> record = BuildFlockInvitation(kFlock, users);
        const size_t nSent = std::min<size_t>(n, 256);
        ASSERT_EQ(14 + 4 * nSent, record.size()) << n;
        const std::string bytes(record.begin(), record.end());
        // The head carries the number of ids actually written, not the number asked for: 256 for a
        // request of 300.
        EXPECT_EQ(SentCmd(6, 13, U32(kFlock) + U32(static_cast<uint32_t>(nSent))), bytes.substr(0, 14)) << n;
        EXPECT_EQ(U32(30000), bytes.substr(14, 4)) << n;
        // The last id shows which users were kept when the list is cut: the first ones, so 300
        // users starting at 30000 end with 30255.
        EXPECT_EQ(U32(static_cast<uint32_t>(30000 + nSent - 1)), bytes.substr(record.size() - 4)) << n;
    }
}

TEST_F(FlockDialogs, SourcesAndTreeNeverOfferMembers)
{
    CInviteFriendToFlockDlg* pDlg = OpenInvite();
    ASSERT_TRUE(pDlg);
    std::vector<std::wstring> sources;
    for (int i = 0; i < pDlg->m_cmbSource.GetCount(); ++i) {
        CString text;
        pDlg->m_cmbSource.GetLBText(i, text);
        sources.push_back(static_cast<LPCWSTR>(text));
    }
    // Three fixed sources come first, then the friend groups, then the flocks. The flock being
    // invited to is itself missing, since its members cannot be invited again.
    EXPECT_EQ((std::vector<std::wstring>{L"<全部>", L"<所有好友列表>", L"<所有群列表>", L"Friends", L"Mates", L"Other"}), sources);
    EXPECT_EQ(0, pDlg->m_cmbSource.GetCurSel());
    EXPECT_FALSE(pDlg->m_btnInvite.IsWindowEnabled());
    std::vector<uint32_t> shown = Ids(Leaves(*pDlg));
    // Sorted because this check is about who is offered, not in what order.
    std::sort(shown.begin(), shown.end());
    // 10002 and 10003 are members; the own user too.
    EXPECT_EQ((std::vector<uint32_t>{10010, 10011, 10012, 10013, 10014, 10020, 10021}), shown);
    ASSERT_EQ(3u, Roots(*pDlg).size()) << "two friend groups, the other flock";
    EXPECT_EQ(L"Other", std::wstring(static_cast<LPCWSTR>(Roots(*pDlg)[2]->m_strText)));
    EXPECT_EQ(L"10013(10013)", std::wstring(static_cast<LPCWSTR>(Roots(*pDlg)[1]->m_listItems.front()->m_strText)))
        << "a friend without a name shows his id";

    ShowSource(*pDlg, CInviteFriendToFlockDlg::SOURCE_FRIEND_GROUP, kFriends);
    EXPECT_TRUE(Roots(*pDlg).empty()) << "one group's users stand at the top";
    shown = Ids(Leaves(*pDlg));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ((std::vector<uint32_t>{10010, 10011, 10012}), shown);
    // Unlike a friend group, a single flock keeps its root row. Of its users only 10020 and 10021
    // are left; 10003 and the own user are already in kFlock.
    ShowSource(*pDlg, CInviteFriendToFlockDlg::SOURCE_FLOCK, kOtherFlock);
    ASSERT_EQ(1u, Roots(*pDlg).size()) << "one flock under its root";
    EXPECT_EQ(2u, Leaves(*pDlg).size());
}

TEST_F(FlockDialogs, AddingKeepsToTheRoomTheFlockHas)
{
    CFlock& flock = Flock();
    // The condition counts the members again after each addition, so the flock ends at exactly 198
    // whatever SetUp put in. With a limit of 200 that leaves two places for the five friends on
    // offer.
    for (uint32_t id = 40000; flock.GetMembers().size() < 198; ++id)
        CRelationManager::GetSingleton()->AddUserToFlock(kFlock, id, 0, "", false);
    ASSERT_EQ(200u, flock.m_memberLimit);
    CInviteFriendToFlockDlg* pDlg = OpenInvite();
    ASSERT_TRUE(pDlg);
    ShowSource(*pDlg, CInviteFriendToFlockDlg::SOURCE_ALL_FRIENDS);
    const std::vector<wyCommonTreeCtrlItem*> leaves = Leaves(*pDlg);
    ASSERT_EQ(5u, leaves.size());
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    // The selection is written straight into the tree, which spares the test from simulating
    // clicks on the rows.
    pDlg->m_tree.m_vecSelItems = leaves;
    Press(pDlg, IDC_INVITE_ADD);
    const std::vector<uint32_t> ids = Ids(leaves);
    EXPECT_EQ((std::vector<uint32_t>(ids.begin(), ids.begin() + 2)), Rows(*pDlg)) << "the first two in tree order";
    // A partly successful add and a wholly refused one have different texts. Here two of five fit,
    // so the box speaks of some members; the second attempt below adds nobody.
    EXPECT_EQ((std::vector<std::string>{Oem(L"部分成员添加失败，已经达到最大人数！")}), Boxes(boxes));
    EXPECT_TRUE(pDlg->m_btnInvite.IsWindowEnabled());
    EXPECT_TRUE(pDlg->m_tree.m_vecSelItems.empty());

    // Uses an item pointer taken before the first add, which relies on adding users to the list
    // without rebuilding the tree.
    pDlg->m_tree.m_vecSelItems = {leaves[4]};
    Press(pDlg, IDC_INVITE_ADD);
    EXPECT_EQ(2u, Rows(*pDlg).size()) << "at the limit nothing is added";
    ASSERT_EQ(2u, boxes.Shown().size());
    EXPECT_EQ(L"添加失败，已经达到最大人数！", boxes.Shown()[1].text);
}

TEST_F(FlockDialogs, ARootAddsItsUsersOnlyThroughTheButton)
{
    CInviteFriendToFlockDlg* pDlg = OpenInvite();
    ASSERT_TRUE(pDlg);
    ShowSource(*pDlg, CInviteFriendToFlockDlg::SOURCE_ALL_FRIENDS);
    wyCommonTreeCtrlItem* pFriends = Roots(*pDlg)[0];
    // The selection is set afresh before each action because an add empties it.
    pDlg->m_tree.m_vecSelItems = {pFriends};
    pDlg->SendMessage(WM_GROUPSELECT_CLICK, static_cast<WPARAM>(-1), 0);
    EXPECT_TRUE(pDlg->m_btnAdd.IsWindowEnabled()) << "a root with users not yet listed";
    // Double-clicking adds only a user row. A root needs the button, so a double-click on it
    // cannot bring in a whole group.
    pDlg->SendMessage(WM_GROUPSELECT_DBLCLK, 0, 0);
    EXPECT_TRUE(Rows(*pDlg).empty()) << "a double-clicked root adds nothing";

    pDlg->m_tree.m_vecSelItems = {pFriends};
    Press(pDlg, IDC_INVITE_ADD);
    std::vector<uint32_t> rows = Rows(*pDlg);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ((std::vector<uint32_t>{10010, 10011, 10012}), rows);
    pDlg->m_tree.m_vecSelItems = {pFriends};
    pDlg->SendMessage(WM_GROUPSELECT_CLICK, static_cast<WPARAM>(-1), 0);
    // The add button depends on whether the selection still holds somebody who is not listed, not
    // merely on whether something is selected.
    EXPECT_FALSE(pDlg->m_btnAdd.IsWindowEnabled()) << "every user of the root is listed";

    wyCommonTreeCtrlItem* pMate = Roots(*pDlg)[1]->m_listItems.front();
    pDlg->m_tree.m_vecSelItems = {pMate};
    pDlg->SendMessage(WM_GROUPSELECT_DBLCLK, 0, 0);
    EXPECT_EQ(4u, Rows(*pDlg).size()) << "a double-clicked user is added";

    pDlg->m_list.SetCurSel(0);
    // The row is selected by code, so the message that the list would send after a click is sent
    // by hand; the delete button is switched by it.
    pDlg->SendMessage(WM_DISGRPSELECT_CLICK, TRUE, 1);
    EXPECT_TRUE(pDlg->m_btnDel.IsWindowEnabled());
    Press(pDlg, IDC_INVITE_DEL);
    EXPECT_EQ(3u, Rows(*pDlg).size());
    // The rows and People() must shrink together: four users less the deleted one leaves three in
    // both.
    EXPECT_EQ(3u, pDlg->m_list.People().size());
    EXPECT_FALSE(pDlg->m_btnDel.IsWindowEnabled());
}

TEST_F(FlockDialogs, InvitingAsksTheRuleAndSendsWhatItAllows)
{
    CInviteFriendToFlockDlg* pDlg = OpenInvite();
    ASSERT_TRUE(pDlg);
    // With nobody listed, not even the question about the flock's rule goes out, and the dialog
    // does not start waiting.
    ExpectSentRecords(m_server, [&] { Press(pDlg, IDC_INVITE_OK); }, {}, "an empty list");
    EXPECT_FALSE(pDlg->IsWaiting());

    ShowSource(*pDlg, CInviteFriendToFlockDlg::SOURCE_FRIEND_GROUP, kFriends);
    pDlg->m_tree.m_vecSelItems = Leaves(*pDlg);
    Press(pDlg, IDC_INVITE_ADD);
    const std::vector<uint32_t> rows = Rows(*pDlg);
    ASSERT_EQ(3u, rows.size());

    // The offline check comes before any record is sent. The state is put back below, since the
    // remaining steps need the user able to send.
    m_pMe->m_state = IMSTATE_OFFLINE;
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        ExpectSentRecords(m_server, [&] { Press(pDlg, IDC_INVITE_OK); }, {}, "offline");
        EXPECT_EQ((std::vector<std::string>{Oem(L"您目前处于离线状态，无法发起邀请，请上线后再次尝试。")}), Boxes(boxes));
    }
    m_pMe->m_state = 6;

    // An ordinary member of a flock that takes nobody is told so once.
    for (int i = 0; i < 2; ++i) {
        // Inviting takes two steps. The button sends only a question about the flock's rule and
        // sets the dialog waiting; RecvFlockVerifyType then brings the answer and decides whether
        // the invitation follows. A refusal ends the waiting but keeps the dialog and its rows.
        ExpectSentRecords(m_server, [&] { Press(pDlg, IDC_INVITE_OK); }, {SentCmd(6, 9, U32(kFlock))}, "the rule asked");
        EXPECT_TRUE(pDlg->IsWaiting());
        ExpectSentRecords(m_server, [&] { pDlg->RecvFlockVerifyType(kFlock, 2); }, {}, "rule 2 for a member");
        EXPECT_FALSE(pDlg->IsWaiting());
        EXPECT_TRUE(CFlockInforNotifyDlg::IsShowing(kFlock, 0));
        EXPECT_EQ(1u, CFlockInforNotifyDlg::m_vecStoredFlockNotify.size()) << "one notice however often";
        EXPECT_TRUE(pDlg->IsWindowVisible());
        EXPECT_EQ(rows, Rows(*pDlg));
    }

    // Collected in row order, because the invitation lists its ids in the order of the rows.
    std::string ids;
    for (uint32_t id : rows)
        ids += U32(id);
    // The same answer of 2 that stopped an ordinary member does not stop an administrator or the
    // creator.
    for (uint32_t dwMask : {FLOCKMASK_ADMIN, FLOCKMASK_CREATOR}) {
        Flock().SetUserMask(kOwn, dwMask);
        // The first pass still has the rows left over from the refusals. Sending then clears the
        // list and hides the dialog, so the second pass has to fill and show it again, with the
        // users in the same order to match the ids.
        if (Rows(*pDlg).empty()) {
            pDlg->m_tree.m_vecSelItems = Leaves(*pDlg);
            pDlg->ShowWindow(SW_SHOW);
            Press(pDlg, IDC_INVITE_ADD);
        }
        ExpectSentRecords(m_server,
                          [&] {
                              Press(pDlg, IDC_INVITE_OK);
                              pDlg->RecvFlockVerifyType(kFlock, 2);
                          },
                          {SentCmd(6, 9, U32(kFlock)), SentCmd(6, 13, U32(kFlock) + U32(3) + ids)},
                          dwMask == FLOCKMASK_ADMIN ? "rule 2 for an administrator" : "rule 2 for the creator");
        const std::string sent = m_server.Received()[m_server.Received().size() - 2];
        EXPECT_LT(sent.size(), 14 + 4 * 3 + protocol::kBlockSize) << "14 + 4n bytes, not the whole buffer";
        EXPECT_TRUE(Rows(*pDlg).empty());
        EXPECT_TRUE(pDlg->m_list.People().empty());
        EXPECT_FALSE(pDlg->IsWindowVisible());
    }
}

TEST_F(FlockDialogs, TheInviteDialogClosesWithItsFlockAndKeepsItsRowsOnCancel)
{
    CInviteFriendToFlockDlg* pDlg = OpenInvite();
    ASSERT_TRUE(pDlg);
    ShowSource(*pDlg, CInviteFriendToFlockDlg::SOURCE_FRIEND_GROUP, kFriends);
    pDlg->m_tree.m_vecSelItems = Leaves(*pDlg);
    Press(pDlg, IDC_INVITE_ADD);
    Press(pDlg, IDCANCEL);
    EXPECT_FALSE(pDlg->IsWindowVisible());
    // Cancel empties People() at once but leaves the displayed rows, which are cleared only when
    // the dialog is opened again.
    EXPECT_TRUE(pDlg->m_list.People().empty());
    EXPECT_EQ(3u, Rows(*pDlg).size()) << "until the next opening";
    EXPECT_EQ(pDlg, OpenInvite()) << "one dialog";
    EXPECT_TRUE(Rows(*pDlg).empty());
    // Closing acts only on the dialog's own flock, so the event for kOtherFlock must leave it
    // open.
    CInviteFriendToFlockDlg::CloseForFlock(kOtherFlock);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    CInviteFriendToFlockDlg::CloseForFlock(kFlock);
    EXPECT_FALSE(pDlg->IsWindowVisible());
}

TEST_F(FlockDialogs, InvitePicture)
{
    CInviteFriendToFlockDlg* pDlg = OpenInvite();
    ASSERT_TRUE(pDlg);
    // Selects the Mates root, which adds its two users, 10013 and 10014, so the picture shows a
    // list with rows in it.
    pDlg->m_tree.m_vecSelItems = {Roots(*pDlg)[1]};
    Press(pDlg, IDC_INVITE_ADD);
    EXPECT_EQ(2u, Rows(*pDlg).size());
    const CPixelBuffer shot = Shot(pDlg);
    EXPECT_EQ(515, shot.Width());
    EXPECT_EQ(460, shot.Height());
    EXPECT_TRUE(MatchesReference(shot, L"InviteFriendToFlock", {8, 40}));
}

// -- creating ---------------------------------------------------------------------------------

namespace {
// The categories: a classified one whose default child is 102, one without
// children, a plain one.
const wchar_t kFlockXml[] =
    L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Flock>\r\n"
    L"  <Item index=\"1\" name=\"游戏\" defaultItem=\"102\" hasclassify=\"1\">\r\n"
    L"    <Group name=\"网络游戏\"><child id=\"101\" name=\"雾港迷航\"/><child id=\"102\" name=\"青石谣\"/></Group>\r\n"
    L"    <Group name=\"休闲游戏\"><child id=\"103\" name=\"斗地主\"/></Group>\r\n"
    L"  </Item>\r\n"
    L"  <Item index=\"7\" name=\"其他\" defaultItem=\"0\" hasclassify=\"0\">\r\n  </Item>\r\n"
    L"  <Item index=\"3\" name=\"兴趣\" defaultItem=\"302\" hasclassify=\"0\">\r\n"
    L"    <child id=\"301\" name=\"音乐\"/><child id=\"302\" name=\"电影\"/>\r\n"
    L"  </Item>\r\n</Flock>\r\n";

std::string CreateRecord(const std::wstring& name, uint16_t wCategory, uint16_t wSub, const std::wstring& introduction, uint8_t byRule)
{
    // The payload has 321 bytes: 4, a name of 33, 4, the category and the subcategory of 2 each,
    // two fields of 129 of which the second is the introduction, 17, and the rule in the last
    // byte. In the cases below that byte is 1 for verification, 2 for nobody and 3 for anybody.
    return SentCmd(6, 2, U32(0) + Field(Oem(name), 33) + U32(0) + std::string(reinterpret_cast<const char*>(&wCategory), 2) +
                             std::string(reinterpret_cast<const char*>(&wSub), 2) + std::string(129, '\0') +
                             Field(Oem(introduction), 129) + std::string(17, '\0') + std::string(1, static_cast<char>(byRule)));
}

std::wstring Repeat(const wchar_t* pszText, int n)
{
    std::wstring text;
    for (int i = 0; i < n; ++i)
        text += pszText;
    return text;
}

// Gives the create dialogs a category list with known ids, read from a file through the same
// parser call the test checks for success.
class CreateFlock : public FlockDialogs {
protected:
    void SetUp() override
    {
        FlockDialogs::SetUp();
        const std::wstring path = m_folder.Path() + L"Flock.xml";
        // Binary mode keeps the line ends as written; text mode would turn each \r\n into \r\r\n.
        FILE* pFile = _wfopen(path.c_str(), L"wb");
        ASSERT_TRUE(pFile);
        // The XML declares gb2312, so the bytes on disk must be in that encoding and not in wide
        // characters.
        const std::string gbk = Oem(kFlockXml);
        fwrite(gbk.data(), 1, gbk.size(), pFile);
        fclose(pFile);
        stClassifyList& list = GetFlockClassifyList();
        ASSERT_TRUE(ReadClassifyFile(path, "Flock", list.items));
        list.loaded = true;
    }
    void TearDown() override
    {
        // The category list is global and would otherwise carry this test's entries into the next
        // one.
        GetFlockClassifyList() = stClassifyList();
        FlockDialogs::TearDown();
    }
    CCreateFlockDlg* Open()
    {
        EXPECT_TRUE(CCreateFlockDlg::ShowCreateFlockDlg());
        return CCreateFlockDlg::GetInstance();
    }
};
} // namespace

TEST_F(CreateFlock, TheRecordCarriesTheChoices)
{
    // nCategory is a row of the combo box, not the index in the XML: row 1 is the item with index
    // 7 and row 2 the one with index 3. The children of all groups form one run of rows, so sub
    // row 2 of the first category is 103, the only child of its second group.
    struct Case {
        const char* name;
        int nCategory;
        int nSubSelection;  // -2: as filled, -1: none chosen
        UINT nRule;
        std::wstring introduction;
        std::string expected;
    };
    // 64 characters make 128 bytes, the longest introduction that still leaves a closing zero in
    // the field of 129.
    const std::wstring k64 = Repeat(L"介", 64);
    const Case kCases[] = {
        {"a classified category, its default selected", 0, -2, IDC_CREATE_FLOCK_VERIFY, L"", CreateRecord(L"队伍", 1, 102, L"", 1)},
        {"a classified category, none chosen: the default", 0, -1, IDC_CREATE_FLOCK_VERIFY, L"", CreateRecord(L"队伍", 1, 102, L"", 1)},
        {"a classified category, another child", 0, 2, IDC_CREATE_FLOCK_ANYBODY, L"hi", CreateRecord(L"队伍", 1, 103, L"hi", 3)},
        {"a category without children", 1, -2, IDC_CREATE_FLOCK_NOBODY, L"", CreateRecord(L"队伍", 7, 0, L"", 2)},
        {"64 Chinese characters of introduction", 2, -2, IDC_CREATE_FLOCK_VERIFY, k64, CreateRecord(L"队伍", 3, 302, k64, 1)},
    };
    for (const Case& c : kCases) {
        CCreateFlockDlg* pDlg = Open();
        ASSERT_TRUE(pDlg) << c.name;
        EXPECT_EQ(BST_CHECKED, pDlg->m_rdoVerify.GetCheck()) << c.name;
        EXPECT_EQ(BST_CHECKED, pDlg->m_chkAgree.GetCheck()) << c.name;
        pDlg->m_cmbCategory.SetCurSel(c.nCategory);
        // Selecting a category from code sends no notification, so the handler that fills the
        // subcategories is called directly.
        pDlg->OnFlockTypeSelend();
        if (c.nCategory == 1)
            EXPECT_FALSE(pDlg->m_cmbSubCategory.IsWindowEnabled()) << c.name;
        if (c.nSubSelection != -2)
            pDlg->m_cmbSubCategory.SetCurSel(c.nSubSelection);
        // All three buttons are set, because checking one by code does not clear the others as a
        // click would.
        for (CSkinRadioButton* pRadio : {&pDlg->m_rdoAnybody, &pDlg->m_rdoVerify, &pDlg->m_rdoNobody})
            pRadio->SetCheck(pRadio->GetDlgCtrlID() == static_cast<int>(c.nRule) ? BST_CHECKED : BST_UNCHECKED);
        // The trailing blanks must not reach the record; the expected name holds only the two
        // characters.
        pDlg->m_edtName.SetWindowText(L"队伍  ");
        pDlg->m_edtIntroduction.SetWindowText(c.introduction.c_str());
        // The handle is saved because the dialog is closed by a successful OK and its pointer must
        // not be used afterwards.
        const HWND hWnd = pDlg->m_hWnd;
        ExpectSentRecords(m_server, [&] { Press(pDlg, IDOK); }, {c.expected}, c.name);
        EXPECT_FALSE(::IsWindow(hWnd)) << c.name;
        EXPECT_EQ(nullptr, CCreateFlockDlg::GetInstance()) << c.name;
    }
}

TEST_F(CreateFlock, ABlankNameOrAnUncheckedAgreementIsRefused)
{
    CCreateFlockDlg* pDlg = Open();
    ASSERT_TRUE(pDlg);
    // The comma expression opens the dialog a second time and then compares the instance, which
    // must still be the first one.
    EXPECT_EQ(pDlg, (CCreateFlockDlg::ShowCreateFlockDlg(), CCreateFlockDlg::GetInstance())) << "one dialog";
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    pDlg->m_edtName.SetWindowText(L"   ");
    ExpectSentRecords(m_server, [&] { Press(pDlg, IDOK); }, {}, "a blank name");
    pDlg->m_edtName.SetWindowText(L"队伍");
    pDlg->m_chkAgree.SetCheck(BST_UNCHECKED);
    ExpectSentRecords(m_server, [&] { Press(pDlg, IDOK); }, {}, "the agreement unchecked");
    // The name is checked before the agreement. Each attempt shows one box and sends nothing.
    EXPECT_EQ((std::vector<std::string>{Oem(L"请填写群的名称！"), Oem(L"请阅读并同意《Vorna群使用协议》。")}), Boxes(boxes));
    EXPECT_EQ(pDlg, CCreateFlockDlg::GetInstance()) << "the dialog stays";
    ASSERT_EQ(1u, pDlg->m_stcAgreement.m_vecItems.size());
    // The link covers the title with its brackets: 1 + 5 letters + 1 + 4 + 1 = 12 characters,
    // starting after the four that precede it.
    EXPECT_EQ(4, pDlg->m_stcAgreement.m_vecItems[0].nStart);
    EXPECT_EQ(12, pDlg->m_stcAgreement.m_vecItems[0].nLength) << "《Vorna群使用协议》";
}

TEST_F(CreateFlock, Pictures)
{
    CCreateFlockDlg* pDlg = Open();
    ASSERT_TRUE(pDlg);
    const CPixelBuffer create = Shot(pDlg);
    EXPECT_EQ(475, create.Width());
    EXPECT_EQ(370, create.Height());
    EXPECT_TRUE(MatchesReference(create, L"CreateFlock", {8, 40}));
    pDlg->DestroyWindow();

    // The flock has to exist before its details arrive; for an unknown one the dialog stops before
    // it fills in the category.
    CRelationManager::GetSingleton()->AddFlock(20100, Oem(L"新群").c_str());
    CCreateFlockSuccDlg* pSucc = CCreateFlockSuccDlg::CreateAndShowDlg(20100);
    ASSERT_TRUE(pSucc);
    stGroupMainDataGroupUserCmd main;
    main.dwFlockID = 20100;
    appCopyText(main.szName, Oem(L"新群").c_str(), sizeof(main.szName));
    main.wMainData1 = 1;
    main.wMainData2 = 103;
    pSucc->SetInfomation(&main);
    const CPixelBuffer succ = Shot(pSucc);
    EXPECT_EQ(475, succ.Width());
    EXPECT_EQ(401, succ.Height());
    EXPECT_TRUE(MatchesReference(succ, L"CreateFlockSucc", {8, 40}));
}

TEST_F(CreateFlock, TheSuccessDialogFillsItsOwnFlock)
{
    const uint32_t kNew = 20100;
    CRelationManager::GetSingleton()->AddFlock(kNew, Oem(L"新群").c_str());
    Flock(kNew).m_msgSetting = 0x38;
    CCreateFlockSuccDlg* pDlg = CCreateFlockSuccDlg::CreateAndShowDlg(kNew);
    ASSERT_TRUE(pDlg);
    stGroupMainDataGroupUserCmd main;
    // Deliberately differs from the dialog's flock 20100. The mismatch is only reported: the
    // dialog still shows the record's number, while the message setting changes on its own flock.
    main.dwFlockID = 20999;
    appCopyText(main.szName, Oem(L"新群").c_str(), sizeof(main.szName));
    main.wMainData1 = 1;
    main.wMainData2 = 102;
    // Reports are compared with the count taken just before, so earlier ones in the log do not
    // matter.
    const size_t nReports = AssertionReports("m_dwFlockID == pCmdInfo->dwGroupID");
    pDlg->SetInfomation(&main);
    EXPECT_EQ(nReports + 1, AssertionReports("m_dwFlockID == pCmdInfo->dwGroupID"));
    CString text;
    pDlg->m_edtName.GetWindowText(text);
    EXPECT_EQ(L"新群", std::wstring(text));
    pDlg->m_edtNumber.GetWindowText(text);
    EXPECT_EQ(L"20999", std::wstring(text)) << "the record's number";
    pDlg->m_edtCreator.GetWindowText(text);
    EXPECT_EQ(L"10001", std::wstring(text));
    pDlg->m_edtCategory.GetWindowText(text);
    EXPECT_EQ(L"游戏 青石谣", std::wstring(text));
    // Only the low four bits change, from 8 to 1; the 0x30 that was set before stays.
    EXPECT_EQ(0x31u, Flock(kNew).m_msgSetting) << "the dialog's flock takes receive and notify";

    const size_t nMissing = AssertionReports("pFlock");
    CCreateFlockSuccDlg* pLost = CCreateFlockSuccDlg::CreateAndShowDlg(29999);
    ASSERT_TRUE(pLost);
    pLost->SetInfomation(&main);
    EXPECT_EQ(nMissing + 1, AssertionReports("pFlock"));
    pLost->m_edtCategory.GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty());

    const HWND hWnd = pDlg->m_hWnd;
    pDlg->InviteNow();
    // Pumping first lets queued messages run before the checks that the success dialog is gone and
    // the invite dialog is open for the new flock.
    PumpPending();
    EXPECT_FALSE(::IsWindow(hWnd));
    ASSERT_TRUE(CInviteFriendToFlockDlg::s_tSingleDialog);
    EXPECT_EQ(kNew, CInviteFriendToFlockDlg::s_tSingleDialog->GetFlockID());
    EXPECT_TRUE(CInviteFriendToFlockDlg::s_tSingleDialog->IsWindowVisible());

    const HWND hLost = pLost->m_hWnd;
    CWindowLifeManager::GetSingleton()->CloseWindows(29999);
    EXPECT_FALSE(::IsWindow(hLost)) << "closed with its flock";
}

// -- joining ----------------------------------------------------------------------------------

TEST_F(FlockDialogs, TheVerificationDialogSendsItsText)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    // 16 characters give 32 bytes, which with a closing zero exactly fill the field of 33.
    const std::wstring k16 = Repeat(L"验", 16);
    struct Case {
        const char* name;
        uint32_t dwFlockID;
        std::wstring text;
    };
    const Case kCases[] = {{"16 Chinese characters", kFlock, k16}, {"an empty text", kOtherFlock, L""}};
    CFlockTypeVerifyInfoDLg* pFirst = nullptr;
    for (const Case& c : kCases) {
        CFlockTypeVerifyInfoDLg* pDlg = CFlockTypeVerifyInfoDLg::ShowFor(c.dwFlockID, L"申请加入群填写验证信息：");
        ASSERT_TRUE(pDlg) << c.name;
        if (!pFirst)
            pFirst = pDlg;
        // The second flock reuses the dialog left hidden by the first, so the text typed before
        // must have been cleared and the flock id replaced.
        EXPECT_EQ(pFirst, pDlg) << "one dialog";
        CString text;
        pDlg->m_edtText.GetWindowText(text);
        EXPECT_TRUE(text.IsEmpty()) << c.name << ": the input emptied";
        pDlg->m_edtText.SetWindowText(c.text.c_str());
        ExpectSentRecords(m_server, [&] { Press(pDlg, IDOK); },
                          {SentCmd(6, 11, U32(c.dwFlockID) + U32(kOwn) + Field("tester", 33) + Field(Oem(c.text), 33))}, c.name);
        EXPECT_FALSE(pDlg->IsWindowVisible()) << c.name;
        EXPECT_TRUE(pDlg->GetSafeHwnd()) << c.name << ": kept";
    }
    EXPECT_EQ(32u, Oem(k16).size());
    EXPECT_EQ((std::vector<std::string>(2, Oem(L"请求已发送，请等候验证。"))), Boxes(boxes));
}

TEST_F(FlockDialogs, AMembersInvitationAcceptedOpensTheVerification)
{
    // The notice reaches the verification dialog only through this callback, so the test installs
    // one; TearDown takes it out again.
    FlockNoticeOpeners().openJoinVerify = [](uint32_t dwFlockID, const std::wstring& title) {
        CFlockTypeVerifyInfoDLg::ShowFor(dwFlockID, title);
    };
    SystemMessage msg;
    msg.sourceId = 10002;
    // The names here have a one-byte length before them. The literals are split because
    // "\x05Alice" would take the A as another hex digit, and the zero byte is added as a string of
    // its own because it would end a literal.
    const std::string payload = U32(30001) + std::string(1, '\0') + "\x05" "Alice" "\x07" "Players";
    msg.SetData(payload.size(), payload.data());
    auto* pNotice = new CFlockSysMsgNotifyDlg;
    pNotice->SetSysMsg(&msg, true, 1);
    ASSERT_TRUE(pNotice->Create(IDD_FLOCK_SYSMSG_NOTIFY, CWnd::GetDesktopWindow()));
    // Accepting sends nothing yet. It only opens the verification dialog for flock 30001, and a
    // request goes out when that dialog is confirmed.
    ExpectSentRecords(m_server, [&] { Press(pNotice, IDOK); }, {}, "accepted");
    CFlockTypeVerifyInfoDLg* pDlg = CFlockTypeVerifyInfoDLg::s_tSingleDialog;
    ASSERT_TRUE(pDlg);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    EXPECT_EQ(30001u, pDlg->m_dwFlockID);
    CString title;
    pDlg->GetWindowText(title);
    EXPECT_EQ(L"群邀请", std::wstring(title));
    const CPixelBuffer shot = Shot(pDlg);
    EXPECT_EQ(340, shot.Width());
    EXPECT_EQ(190, shot.Height());
    EXPECT_TRUE(MatchesReference(shot, L"FlockTypeVerifyInfo", {8, 40}));
}

namespace {
// A four-byte length and then the text without a closing zero: "Rex" becomes 03 00 00 00 followed
// by three letters.
std::string Counted(const std::string& text)
{
    return U32(static_cast<uint32_t>(text.size())) + text;
}

SystemMessage JoinRequest(const std::string& payload)
{
    SystemMessage msg;
    msg.type = 13;
    msg.sourceId = kRequester;
    msg.SetData(payload.size(), payload.data());
    return msg;
}

SystemMessage GoodRequest(uint32_t dwFlockID = kFlock)
{
    // The order is the flock, a time, the request's text, the requester's name and the flock's
    // name. The last three are counted texts.
    return JoinRequest(U32(dwFlockID) + U32(1773450000) + Counted(Oem(L"我想加入")) + Counted("Rex") + Counted(Oem(L"玩家群")));
}
} // namespace

TEST(FlockJoinRequestPayload, TextsAreReadWithinThePayload)
{
    const std::string head = U32(kFlock) + U32(1773450000);
    struct Case {
        const char* name;
        std::string payload;
        bool bRead;
        std::string text;
    };
    // A text of 40 is cut to 32 characters, but reading goes on after all 40 bytes, so the names
    // behind it still come out right. When any part fails, the text must be empty as well, even if
    // it had been read before the bad length.
    const Case kCases[] = {
        {"three texts", head + Counted("why") + Counted("Rex") + Counted("fl"), true, "why"},
        {"33-byte fields as the parser keeps them", head + U32(33) + Field("why", 33) + U32(33) + Field("Rex", 33) + U32(33) + Field("fl", 33),
         true, "why"},
        {"a text longer than its field is cut", head + Counted(std::string(40, 'x')) + Counted("Rex") + Counted("fl"), true,
         std::string(32, 'x')},
        {"a length past the end", head + Counted("why") + U32(1000) + "Rex" + Counted("fl"), false, ""},
        {"a huge length", head + U32(0xFFFFFFF0u) + "why", false, ""},
        {"the last text missing", head + Counted("why") + Counted("Rex"), false, ""},
        {"no time", U32(kFlock), false, ""},
        {"empty", "", false, ""},
    };
    for (const Case& c : kCases) {
        stFlockJoinRequest request;
        EXPECT_EQ(c.bRead, ReadFlockJoinRequest(JoinRequest(c.payload), request)) << c.name;
        EXPECT_EQ(c.text, request.text) << c.name;
        if (c.bRead) {
            EXPECT_EQ(kFlock, request.dwFlockID) << c.name;
            EXPECT_EQ("Rex", request.userName) << c.name;
            EXPECT_EQ("fl", request.flockName) << c.name;
        }
    }
}

TEST_F(FlockDialogs, AJoinRequestIsAnsweredOnlyByAManager)
{
    // Makes the requester a member of kOtherFlock, so the case for an existing member differs from
    // the accepted ones by the flock alone.
    CRelationManager::GetSingleton()->AddUserToFlock(kOtherFlock, kRequester, 0, "", false);
    // The answer is the flock, the requester, one byte for the decision (1 accepts, 2 refuses) and
    // a reason of 33 bytes, which is all zeros on acceptance.
    const std::string kAccept = SentCmd(6, 14, U32(kFlock) + U32(kRequester) + std::string(1, '\1') + std::string(33, '\0'));
    // bLive is false for a request that is reopened. Such a request can still be accepted, but
    // refusing it sends nothing.
    struct Case {
        const char* name;
        uint32_t dwOwnMask;
        SystemMessage msg;
        bool bLive;
        bool bRefuse;
        std::wstring reason;
        std::vector<std::string> sent;
    };
    const Case kCases[] = {
        {"accepted by an administrator", FLOCKMASK_ADMIN, GoodRequest(), true, false, L"", {kAccept}},
        {"accepted by the creator, reopened", FLOCKMASK_CREATOR, GoodRequest(), false, false, L"", {kAccept}},
        {"accepted by an ordinary member", 0, GoodRequest(), true, false, L"", {}},
        {"the requester is a member already", FLOCKMASK_CREATOR, GoodRequest(kOtherFlock), true, false, L"", {}},
        {"an unknown flock", FLOCKMASK_CREATOR, GoodRequest(29999), true, false, L"", {}},
        {"refused with a reason", FLOCKMASK_ADMIN, GoodRequest(), true, true, L"人满了",
         {SentCmd(6, 14, U32(kFlock) + U32(kRequester) + std::string(1, '\2') + Field(Oem(L"人满了"), 33))}},
        {"refused without a reason", FLOCKMASK_ADMIN, GoodRequest(), true, true, L"",
         {SentCmd(6, 14, U32(kFlock) + U32(kRequester) + std::string(1, '\2') + std::string(33, '\0'))}},
        {"refused, reopened", FLOCKMASK_ADMIN, GoodRequest(), false, true, L"no", {}},
        {"a broken payload answers nothing", FLOCKMASK_CREATOR,
         JoinRequest(U32(kFlock) + U32(0) + Counted("why") + U32(500) + "Rex"), true, false, L"", {}},
    };
    for (const Case& c : kCases) {
        Flock().SetUserMask(kOwn, c.dwOwnMask);
        // The rights are set in both flocks, so the request for kOtherFlock is turned down because
        // of the membership and not for lack of rights.
        Flock(kOtherFlock).SetUserMask(kOwn, c.dwOwnMask);
        CRequestAddFlockConfirmDlg* pDlg = CRequestAddFlockConfirmDlg::Show(c.msg, c.bLive);
        ASSERT_TRUE(pDlg) << c.name;
        EXPECT_EQ(BST_CHECKED, pDlg->m_rdoAccept.GetCheck()) << c.name;
        if (c.bRefuse) {
            pDlg->m_rdoAccept.SetCheck(BST_UNCHECKED);
            pDlg->m_rdoRefuse.SetCheck(BST_CHECKED);
            // The press tells the dialog to show the reason field; setting the check marks alone
            // would not run its handler.
            Press(pDlg, IDC_JOIN_REFUSE);
            pDlg->m_edtReason.SetWindowText(c.reason.c_str());
        }
        const HWND hWnd = pDlg->m_hWnd;
        ExpectSentRecords(m_server, [&] { Press(pDlg, IDOK); }, c.sent, c.name);
        // The dialog closes on OK in all cases, including those that send nothing.
        EXPECT_FALSE(::IsWindow(hWnd)) << c.name;
    }
    // The last case left the own user as the creator of kFlock, so an answer would be possible
    // here; it is the cancel that keeps it from being sent.
    CRequestAddFlockConfirmDlg* pDlg = CRequestAddFlockConfirmDlg::Show(GoodRequest(), true);
    ASSERT_TRUE(pDlg);
    ExpectSentRecords(m_server, [&] { Press(pDlg, IDCANCEL); }, {}, "cancelled");
}

TEST_F(FlockDialogs, TheJoinRequestGrowsForAReason)
{
    CRequestAddFlockConfirmDlg* pDlg = CRequestAddFlockConfirmDlg::Show(GoodRequest(), true);
    ASSERT_TRUE(pDlg);
    CRect rc;
    pDlg->GetWindowRect(&rc);
    EXPECT_EQ(240, rc.Height());
    EXPECT_FALSE(pDlg->m_edtReason.IsWindowVisible());
    const CPixelBuffer accept = Shot(pDlg);
    EXPECT_TRUE(MatchesReference(accept, L"RequestAddFlockConfirm", {8, 40}));
    pDlg->m_rdoAccept.SetCheck(BST_UNCHECKED);
    pDlg->m_rdoRefuse.SetCheck(BST_CHECKED);
    Press(pDlg, IDC_JOIN_REFUSE);
    pDlg->GetWindowRect(&rc);
    // Refusing adds 20 to the height to make room for the reason, and accepting again takes it
    // back to 240.
    EXPECT_EQ(260, rc.Height());
    EXPECT_TRUE(pDlg->m_edtReason.IsWindowVisible());
    EXPECT_TRUE(pDlg->m_stcReason.IsWindowVisible());
    CRect rcCancel;
    pDlg->m_btnCancel.GetWindowRect(&rcCancel);
    // The button's rectangle comes in screen coordinates; converting it makes the expected edge of
    // 313 independent of where the window stands.
    pDlg->ScreenToClient(&rcCancel);
    EXPECT_EQ(313, rcCancel.right);
    const CPixelBuffer refuse = Shot(pDlg);
    EXPECT_EQ(260, refuse.Height());
    EXPECT_TRUE(MatchesReference(refuse, L"RequestAddFlockConfirm_refuse", {8, 40}));
    Press(pDlg, IDC_JOIN_ACCEPT);
    pDlg->GetWindowRect(&rc);
    EXPECT_EQ(240, rc.Height());
    EXPECT_FALSE(pDlg->m_edtReason.IsWindowVisible());
}
