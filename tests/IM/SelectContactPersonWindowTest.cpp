// The contact selection of discussion groups after a real logon against the
// scripted gateway: the range and the tree it fills, adding and removing,
// the 3 and 20 person limits, the requests 6/70 and 6/73 as the server gets
// them, the invite mode, the compare functions of the tree and the invited
// list, the tree's notices and its tip, and the dialog's pictures.
#include "IM/DiscussGroup/DiscussGroupIds.h"
#include "IM/DiscussGroup/SelectContactPersonDlg.h"
#include "IM/Main/GroupTree.h"
#include "IM/Managers/UserTipsWindow.h"
#include "IMBaseLib/RelationManager.h"
#include "DrivenDialog.h"
#include "MainWindowTestBase.h"
#include "Support/MessageRecorder.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
const uint32_t kBob = 10002, kCarol = 10003, kDave = 10004, kErin = 10005, kFinn = 10006, kGus = 10007, kStan = 10009;
const uint32_t kFlock = 501, kGroup = 601;

// The dialog run modally with the act inside its loop; once the act is
// done a cancel ends it, as Esc alone does not.
class CDrivenSelect : public CDrivenDialog<CSelectContactPersonDlg> {
public:
    // The base gets a lambda that runs the act on this object and then notes that it is done. The
    // lambda is merely stored during construction and runs in the modal loop, by when m_bActed has
    // its initial false; set any earlier, the flag would be overwritten by that initialiser.
    explicit CDrivenSelect(std::function<void(CDrivenSelect&)> act)
        : CDrivenDialog<CSelectContactPersonDlg>([this, act](CDrivenDialog<CSelectContactPersonDlg>&) {
              act(*this);
              m_bActed = true;
          }, nullptr)
    {
    }
    void OnCancel() override
    {
        // After the act there are two cases. While the modal loop still runs, the cancel ends it.
        // When the act has already ended it, for example by OK, the cancel is dropped, so that the
        // result stays IDOK. Before the act is done a cancel reaches the dialog's own handler,
        // which is what the Esc test relies on.
        if (m_bActed && (m_nFlags & WF_CONTINUEMODAL))
            EndDialog(IDCANCEL);
        else if (m_bActed)
            return;
        else
            CSelectContactPersonDlg::OnCancel();
    }

    bool m_bActed = false;
};

std::vector<std::wstring> TreeTexts(const std::list<wyCommonTreeCtrlItem*>& items)
{
    std::vector<std::wstring> texts;
    for (wyCommonTreeCtrlItem* p : items)
        texts.push_back(static_cast<LPCWSTR>(p->m_strText));
    return texts;
}

// Logs on through the base and then builds one example of each kind of contact: friends in two
// groups, a stranger, an empty group, a flock and a discussion group. Run shows the dialog, and
// the static helpers work its controls from inside the act.
class SelectContactPerson : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // An assertion that fails in the base's SetUp leaves that function alone. Without this
        // check the contacts would be added to a logon that did not succeed.
        if (HasFatalFailure())
            return;
        CRelationManager& relation = *CRelationManager::GetSingleton();
        // The last argument is the state: the tree counts 6 and 7 as present and 1 as absent, so
        // Gus has to sort last.
        AddFriend(1, kBob, L"鲍勃", 6);
        AddFriend(1, kCarol, L"卡萝", 7);
        AddFriend(1, kGus, L"古斯", 1);
        relation.AddFriendGroup(10, Narrow(L"游戏伙伴").c_str());
        AddFriend(10, kDave, L"大卫", 4);
        // This group without people and the stranger in group 2 are here to be left out of the
        // range and the tree.
        relation.AddFriendGroup(11, Narrow(L"空组").c_str());
        AddFriend(2, kStan, L"路人", 6);
        relation.AddFlock(kFlock, Narrow(L"登山群").c_str());
        // Bob is a friend and a member, with a card name that differs from his own. He must show
        // as "鲍勃" in the flock as well.
        AddMember(kFlock, kBob, L"老鲍", 6);
        AddMember(kFlock, kErin, L"艾琳", 6);
        AddMember(kFlock, kFinn, L"芬恩", 1);
        // The own user is a member too, which lets the tests see that the tree leaves him out.
        AddMember(kFlock, kOwnID, L"晨风", 6);
        relation.AddDiscussGroup(kGroup, Narrow(L"周末").c_str());
        relation.AddUserToDiscussGroup(kBob, kGroup);
        relation.AddUserToDiscussGroup(kCarol, kGroup);
    }

    void AddFriend(uint16_t wGroupID, uint32_t dwUserID, const wchar_t* pszNick, uint16_t wState)
    {
        CIMUser* pUser = CRelationManager::GetSingleton()->AddUserToFriendGroup(wGroupID, dwUserID);
        ASSERT_NE(nullptr, pUser);
        strcpy(pUser->m_nickName, Narrow(pszNick).c_str());
        pUser->m_state = wState;
    }
    void AddMember(uint32_t dwFlockID, uint32_t dwUserID, const wchar_t* pszCard, uint16_t wState)
    {
        CIMUser* pUser = CRelationManager::GetSingleton()->AddUserToFlock(dwFlockID, dwUserID, 0, Narrow(pszCard).c_str(), false);
        ASSERT_NE(nullptr, pUser);
        // A name given earlier is kept, so Bob stays "鲍勃" though his card says "老鲍". Erin and
        // Finn, who are no friends, get the card's text as their name.
        if (!pUser->m_nickName[0])
            strcpy(pUser->m_nickName, Narrow(pszCard).c_str());
        // The state sits on the user and not on the membership, so adding a friend to a flock
        // changes his state in the friend groups too.
        pUser->m_state = wState;
    }

    // Runs the dialog; its result.
    INT_PTR Run(uint32_t dwGroupID, uint32_t dwPreset, const std::function<void(CDrivenSelect&)>& act)
    {
        CDrivenSelect dlg(act);
        // Zero for the group opens the create mode, an ID the invite mode. The preset user gets a
        // fixed row after the own user's; zero means none.
        dlg.m_dwGroupID = dwGroupID;
        dlg.m_dwPresetUser = dwPreset;
        const INT_PTR nResult = dlg.DoModal();
        // The picture has to be copied out before the dialog object goes at the end of this
        // function.
        m_shot = dlg.m_shot;
        return nResult;
    }

    static void SelectRange(CSelectContactPersonDlg& dlg, int nIndex)
    {
        // SetCurSel changes the selection without telling the parent, so the notice that refills
        // the tree is sent by hand.
        dlg.m_cmbRange.SetCurSel(nIndex);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SELECT_RANGE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(dlg.m_cmbRange.m_hWnd));
    }
    // A press and release on the item as the user makes them.
    static void Click(CGroupSelectTree& tree, wyCommonTreeCtrlItem* pItem)
    {
        // After a refill or an expansion the items' rectangles may be old, so the layout is
        // computed before m_rect is read.
        tree.RecalcLayout_Do();
        // m_rect counts from the top of the whole content, so the scroll position is taken off to
        // get a point in the window. An item at 40 in a tree scrolled by 10 is pressed at 40 - 10
        // + 9 = 39.
        const LPARAM pt = MAKELPARAM(60, pItem->m_rect.top - tree.m_nScrollY + 9);
        tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, pt);
        tree.SendMessage(WM_LBUTTONUP, 0, pt);
    }
    static wyCommonTreeCtrlItem* Leaf(CSelectContactPersonDlg& dlg, uint32_t dwUserID, wyCommonTreeCtrlItem* pParent = nullptr)
    {
        // A person may have several leaves, as Bob has under his friend group and under the flock.
        // Without a parent the first match in the map is taken, which need not be the topmost in
        // the tree, so tests ask for people who have one leaf.
        for (const auto& entry : dlg.m_itemMap) {
            if (entry.second.dwUserID == dwUserID && (!pParent || entry.first->m_hParent == pParent))
                return entry.first;
        }
        return nullptr;
    }
    static wyCommonTreeCtrlItem* Node(CSelectContactPersonDlg& dlg, const wchar_t* pszText)
    {
        // Looks through the nodes directly below the root. When the range is a single group the
        // people hang on the root itself, and this finds nothing.
        for (wyCommonTreeCtrlItem* p : dlg.m_tree.m_hRoot->m_listGroups) {
            if (p->m_strText == pszText)
                return p;
        }
        return nullptr;
    }
    // Goes straight to the dialog and does not need the button to be enabled.
    static void Command(CSelectContactPersonDlg& dlg, UINT nID) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }
    // Joins the two columns with a bar: the mark, then the name. Rows added in the dialog carry
    // "*", fixed rows an empty mark, as in "*|艾琳(10005)" and "|鲍勃(10002)".
    static std::vector<std::wstring> Rows(CSelectContactPersonDlg& dlg)
    {
        std::vector<std::wstring> rows;
        for (int i = 0; i < dlg.m_list.GetItemCount(); ++i)
            rows.push_back(std::wstring(static_cast<LPCWSTR>(dlg.m_list.GetItemText(i, 0))) + L"|" +
                           static_cast<LPCWSTR>(dlg.m_list.GetItemText(i, 1)));
        return rows;
    }
    static std::wstring Count(CSelectContactPersonDlg& dlg)
    {
        CString text;
        dlg.m_stcCount.GetWindowText(text);
        return static_cast<LPCWSTR>(text);
    }
    // Copies the number's memory, which on Windows has the lowest byte first. The explicit length
    // keeps zero bytes, as in kFlock's F5 01 00 00.
    static std::string Le32(uint32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }

    CPixelBuffer m_shot;
};
} // namespace

TEST_F(SelectContactPerson, TheRangeAndTheTreeShowTheContactsByKind)
{
    Run(0, 0, [&](CDrivenSelect& dlg) {
        std::vector<std::wstring> range;
        for (int i = 0; i < dlg.m_cmbRange.GetCount(); ++i) {
            CString text;
            dlg.m_cmbRange.GetLBText(i, text);
            range.push_back(static_cast<LPCWSTR>(text));
        }
        // Strangers and empty groups are left out.
        EXPECT_EQ((std::vector<std::wstring>{L"<全部>", L"<所有好友列表>", L"<所有群列表>", L"我的好友", L"游戏伙伴", L"登山群"}), range);
        EXPECT_EQ(0, dlg.m_cmbRange.GetCurSel());
        // All: the friend groups, then the flocks; present people first,
        // the own user nowhere.
        EXPECT_EQ((std::vector<std::wstring>{L"我的好友", L"游戏伙伴", L"登山群"}), TreeTexts(dlg.m_tree.m_hRoot->m_listGroups));
        // Carol and Bob are both present, so the name decides, and 卡 (U+5361) comes before 鲍
        // (U+9C8D). Gus begins with 古 (U+53E4), below 鲍, yet comes last because he is absent.
        EXPECT_EQ((std::vector<std::wstring>{L"卡萝(10003)", L"鲍勃(10002)", L"古斯(10007)"}),
                  TreeTexts(Node(dlg, L"我的好友")->m_listItems));
        // A friend shows by his own name, others by their card.
        EXPECT_EQ((std::vector<std::wstring>{L"艾琳(10005)", L"鲍勃(10002)", L"芬恩(10006)"}), TreeTexts(Node(dlg, L"登山群")->m_listItems));
        // The map remembers through which flock a person was offered. Erin is known from the flock
        // alone and carries its ID; Carol, a friend, carries 0. The requests send this value
        // along.
        EXPECT_EQ(kFlock, dlg.m_itemMap[Leaf(dlg, kErin)].dwFlockID);
        EXPECT_EQ(0u, dlg.m_itemMap[Leaf(dlg, kCarol)].dwFlockID);

        // Index 4 is "游戏伙伴". For a single group there is no node in between, and its people hang
        // on the root.
        SelectRange(dlg, 4);
        EXPECT_TRUE(dlg.m_tree.m_hRoot->m_listGroups.empty());
        EXPECT_EQ((std::vector<std::wstring>{L"大卫(10004)"}), TreeTexts(dlg.m_tree.m_hRoot->m_listItems));
        SelectRange(dlg, 5);
        // The flock has four members, but the own user gets no leaf, which leaves Bob, Erin and
        // Finn.
        EXPECT_EQ(3u, dlg.m_itemMap.size()) << "the map is refilled with the tree";
        EXPECT_TRUE(dlg.m_tree.m_bFlockMode);
        EXPECT_EQ(kFlock, dlg.m_tree.m_dwFlockID);
        // Index 2 means all flocks, so the nodes are back.
        SelectRange(dlg, 2);
        EXPECT_EQ((std::vector<std::wstring>{L"登山群"}), TreeTexts(dlg.m_tree.m_hRoot->m_listGroups));
    });
}

TEST_F(SelectContactPerson, CreateSends6_70WithTheOwnUserFirstAndEachPersonsFlock)
{
    std::vector<std::string> sent;
    const INT_PTR nResult = Run(0, kBob, [&](CDrivenSelect& dlg) {
        // The own user and the preset one stand in the list before anything is chosen, without the
        // mark of added rows.
        EXPECT_EQ((std::vector<std::wstring>{L"|晨风(80001234)", L"|鲍勃(10002)"}), Rows(dlg));
        SelectRange(dlg, 5);
        Click(dlg.m_tree, Leaf(dlg, kErin));
        EXPECT_TRUE(dlg.m_btnAdd.IsWindowEnabled());
        Command(dlg, IDC_SELECT_ADD);
        // The range is changed between the two additions, which refills the tree and its map. The
        // rows already chosen must survive that with their flock.
        SelectRange(dlg, 3);
        Click(dlg.m_tree, Leaf(dlg, kCarol));
        Command(dlg, IDC_SELECT_ADD);
        EXPECT_EQ((std::vector<std::wstring>{L"|晨风(80001234)", L"|鲍勃(10002)", L"*|艾琳(10005)", L"*|卡萝(10003)"}), Rows(dlg));
        EXPECT_EQ(L"4/20", Count(dlg));
        // The two spaces at the end must not reach the server: the expected name below has none.
        dlg.m_edtName.SetWindowText(L"周末副本  ");
        sent = SentDuring([&] { Command(dlg, IDC_SELECT_OK); });
    });
    EXPECT_EQ(IDOK, nResult);
    ASSERT_EQ(1u, sent.size());
    std::string name = Narrow(L"周末副本");
    name.resize(33, '\0');
    // 06 46 in hex is 6/70. Then follow four bytes not compared, four zeros, the count of people
    // as one byte, the name filled up to 33 bytes, and for each person the ID and the flock
    // through which he was chosen, 0 for none. Four people make 2 + 4 + 4 + 1 + 33 + 4 * 8 = 76
    // bytes.
    const std::string expected = std::string("\x06\x46", 2) + std::string(4, '\0') + std::string(4, '\0') + '\x04' + name +
                                 Le32(kOwnID) + Le32(0) + Le32(kBob) + Le32(0) + Le32(kErin) + Le32(kFlock) + Le32(kCarol) + Le32(0);
    // Comes before the comparisons because substr throws when its start lies past the end of the
    // string.
    ASSERT_GE(sent[0].size(), expected.size());
    EXPECT_EQ(expected.substr(0, 2), sent[0].substr(0, 2));
    // Bytes 2 to 5 are passed over: the expected string has mere placeholders there.
    EXPECT_EQ(expected.substr(6), sent[0].substr(6, expected.size() - 6));
    EXPECT_EQ(std::string(sent[0].size() - expected.size(), '\0'), sent[0].substr(expected.size())) << "only the cipher's padding follows";
}

TEST_F(SelectContactPerson, RefusalsAreBoxesThatLeaveTheDialogOpenAndSendNothing)
{
    struct Case {
        const char* pszCase;
        const wchar_t* pszName;
        bool bOffline;
        bool bThird;
        const wchar_t* pszBox;
    };
    // Each case breaks one rule and meets the others, so the box shows which rule refused. The
    // first has a name and three people but is offline; the last is online and named but has just
    // the own user and Bob.
    const Case kCases[] = {
        {"offline", L"周末", true, true, L"您目前处于离线状态，无法创建讨论组，请上线后再次尝试。"},
        {"empty name", L"", false, true, L"讨论组名称不能为空！"},
        {"blank name", L"   ", false, true, L"讨论组名称不能为空！"},
        {"two people", L"周末", false, false, L"讨论组成员不能少于3人！"},
    };
    for (const Case& c : kCases) {
        Me().m_state = c.bOffline ? 1 : 6;
        CMessageBoxAnswerer boxes;
        boxes.Always(IDOK);
        std::vector<std::string> sent;
        Run(0, kBob, [&](CDrivenSelect& dlg) {
            // Carol is the third person after the own user and the preset Bob.
            if (c.bThird) {
                SelectRange(dlg, 3);
                Click(dlg.m_tree, Leaf(dlg, kCarol));
                Command(dlg, IDC_SELECT_ADD);
            }
            dlg.m_edtName.SetWindowText(c.pszName);
            Me().m_state = c.bOffline ? 1 : 6;
            // Calls the function itself and not the OK button, which is grey with fewer than three
            // rows and would hide the check for two people.
            sent = SentDuring([&] { EXPECT_FALSE(dlg.CreateNewGroup()) << c.pszCase; });
            EXPECT_TRUE(dlg.IsWindowVisible()) << c.pszCase;
        });
        Me().m_state = 6;
        EXPECT_TRUE(sent.empty()) << c.pszCase;
        // Counted after the dialog has been cancelled, so closing it must not bring up a box of
        // its own.
        ASSERT_EQ(1u, boxes.Shown().size()) << c.pszCase;
        EXPECT_EQ(c.pszBox, boxes.Shown()[0].text) << c.pszCase;
        EXPECT_EQ(L"Vorna提示", boxes.Shown()[0].caption);
    }
}

TEST_F(SelectContactPerson, OKNeedsThreeRowsAndOnlyAddedRowsAreRemovable)
{
    Run(0, kBob, [&](CDrivenSelect& dlg) {
        // The own user and Bob make two rows, and three are needed.
        EXPECT_FALSE(dlg.m_btnOK.IsWindowEnabled()) << "the preset user needs one more";
        SelectRange(dlg, 3);
        // A double click adds what is selected.
        Click(dlg.m_tree, Leaf(dlg, kCarol));
        // Sent to the dialog as the tree would send it; the click before has made Carol the
        // selection it acts on.
        dlg.SendMessage(WM_GROUPSELECT_DBLCLK, 0, 0);
        EXPECT_TRUE(dlg.m_btnOK.IsWindowEnabled());
        EXPECT_FALSE(dlg.m_btnAdd.IsWindowEnabled());
        // Everything selected: the fixed rows stay.
        for (int i = 0; i < dlg.m_list.GetItemCount(); ++i) {
            // The list keeps its selection twice, as a flag on the row and as a list of pointers
            // to the selected rows. Both are set to build the state that clicking would leave.
            dlg.m_list.m_vecRows[i]->bSelected = true;
            dlg.m_list.m_vecSel.push_back(dlg.m_list.m_vecRows[i].get());
        }
        dlg.DelSelectedUser();
        EXPECT_EQ((std::vector<std::wstring>{L"|晨风(80001234)", L"|鲍勃(10002)"}), Rows(dlg));
        EXPECT_EQ(L"2/20", Count(dlg));
        EXPECT_FALSE(dlg.m_btnOK.IsWindowEnabled());
        // The people stored beside the rows must go with them; if Carol stayed here she could not
        // be told from someone still chosen.
        EXPECT_EQ(0u, dlg.m_list.People().count(kCarol));
        EXPECT_EQ(1u, dlg.m_list.People().count(kBob));
    });
}

TEST_F(SelectContactPerson, TwentyPeopleAtMostWholeOrInPart)
{
    CRelationManager& relation = *CRelationManager::GetSingleton();
    relation.AddFlock(502, Narrow(L"大群").c_str());
    // With the own user these 17 make 18 people, which leaves two places for the next flock.
    for (uint32_t i = 0; i < 17; ++i)
        AddMember(502, 20000 + i, (L"甲" + std::to_wstring(i)).c_str(), 6);
    relation.AddFlock(503, Narrow(L"小群").c_str());
    for (uint32_t i = 0; i < 5; ++i)
        AddMember(503, 21000 + i, (L"乙" + std::to_wstring(i)).c_str(), 6);
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    Run(0, 0, [&](CDrivenSelect& dlg) {
        SelectRange(dlg, 2);
        Click(dlg.m_tree, Node(dlg, L"大群"));
        EXPECT_TRUE(dlg.m_btnAdd.IsWindowEnabled());
        Command(dlg, IDC_SELECT_ADD);
        EXPECT_EQ(18, dlg.m_list.GetItemCount());
        EXPECT_TRUE(boxes.Shown().empty());
        Click(dlg.m_tree, Node(dlg, L"小群"));
        Command(dlg, IDC_SELECT_ADD);
        // Two of the small flock's five fit. They are taken in the tree's order, here by name from
        // 乙0, so 21000 and 21001 get in and 21002 does not.
        EXPECT_EQ(20, dlg.m_list.GetItemCount());
        EXPECT_EQ(L"20/20", Count(dlg));
        EXPECT_EQ(1u, dlg.m_list.People().count(21000));
        EXPECT_EQ(1u, dlg.m_list.People().count(21001));
        EXPECT_EQ(0u, dlg.m_list.People().count(21002));
        // With the list full nobody from this flock can be added, and the box differs from the one
        // for a partial success.
        Click(dlg.m_tree, Node(dlg, L"登山群"));
        Command(dlg, IDC_SELECT_ADD);
        EXPECT_EQ(20, dlg.m_list.GetItemCount());
    });
    ASSERT_EQ(2u, boxes.Shown().size());
    EXPECT_EQ(L"部分成员添加失败，已经达到最大人数！", boxes.Shown()[0].text);
    EXPECT_EQ(L"添加失败，已经达到最大人数！", boxes.Shown()[1].text);
}

TEST_F(SelectContactPerson, InviteModeKeepsTheMembersFixedAndSendsOnlyTheNewOnes)
{
    std::vector<std::string> sent;
    INT_PTR nResult = Run(kGroup, 0, [&](CDrivenSelect& dlg) {
        // The picture can be compared inside the act because the driven dialog took it before the
        // act ran.
        EXPECT_TRUE(MatchesReference(dlg.m_shot, L"SelectContactPerson_invite", {8, 40}));
        CString name;
        dlg.m_edtName.GetWindowText(name);
        EXPECT_EQ(std::wstring(L"周末"), static_cast<LPCWSTR>(name));
        EXPECT_TRUE(dlg.m_edtName.GetStyle() & ES_READONLY);
        EXPECT_EQ((std::vector<std::wstring>{L"|晨风(80001234)", L"|鲍勃(10002)", L"|卡萝(10003)"}), Rows(dlg));
        // Without new people OK still works in this mode: it closes the dialog with IDOK, and the
        // server gets nothing.
        sent = SentDuring([&] { Command(dlg, IDC_SELECT_OK); });
    });
    EXPECT_EQ(IDOK, nResult) << "nothing new: the dialog ends without a request";
    EXPECT_TRUE(sent.empty());

    nResult = Run(kGroup, 0, [&](CDrivenSelect& dlg) {
        // The flock's node: Bob is in already, Erin and Finn come with the flock.
        Click(dlg.m_tree, Node(dlg, L"登山群"));
        Command(dlg, IDC_SELECT_ADD);
        // Three members were there. The flock offers Bob, Erin and Finn, and Bob must not get a
        // second row, so two are added.
        EXPECT_EQ(5, dlg.m_list.GetItemCount());
        sent = SentDuring([&] { Command(dlg, IDC_SELECT_OK); });
    });
    EXPECT_EQ(IDOK, nResult);
    ASSERT_EQ(1u, sent.size());
    // 06 49 in hex is 6/73. After the four bytes not compared come the group's ID, the count as
    // four bytes, unlike the single byte of 6/70, and a pair of ID and flock for each new person.
    // Erin precedes Finn as in the tree, where present people come first.
    const std::string expected = std::string("\x06\x49", 2) + std::string(4, '\0') + Le32(kGroup) + Le32(2) + Le32(kErin) +
                                 Le32(kFlock) + Le32(kFinn) + Le32(kFlock);
    ASSERT_GE(sent[0].size(), expected.size());
    EXPECT_EQ(expected.substr(0, 2), sent[0].substr(0, 2));
    EXPECT_EQ(expected.substr(6), sent[0].substr(6, expected.size() - 6));
}

TEST_F(SelectContactPerson, EscAndAltF4KeepTheDialogAndGreyTheMoveButtons)
{
    Run(0, 0, [&](CDrivenSelect& dlg) {
        EXPECT_TRUE(MatchesReference(dlg.m_shot, L"SelectContactPerson_create", {8, 40}));
        SelectRange(dlg, 3);
        Click(dlg.m_tree, Leaf(dlg, kCarol));
        // Makes sure the button was enabled before, as otherwise finding it grey after the cancel
        // would prove nothing.
        ASSERT_TRUE(dlg.m_btnAdd.IsWindowEnabled());
        // The act is still running and m_bActed is false, so this cancel reaches the dialog's own
        // handler and not the one that ends the test's loop.
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        PumpPending(AfxPreTranslateMessage);
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_FALSE(dlg.m_btnAdd.IsWindowEnabled());
        EXPECT_FALSE(dlg.m_btnDel.IsWindowEnabled());
    });
}

TEST_F(SelectContactPerson, TheTreeOrdersPresentBeforeAbsentThenByNameThenByID)
{
    struct Person {
        uint32_t dwID;
        const wchar_t* pszNick;
        uint16_t wState;
    };
    // An expected -1 puts the first person before the second. The cases show states 0, 1 and 2 as
    // absent and 3, 4, 6 and 7 as present. Among the present the exact state does not count: "b"
    // in state 7 still comes after "a" in state 6.
    const struct {
        const char* pszCase;
        Person first, second;
        int nExpected;
    } kCases[] = {
        {"online before offline", {30001, L"zz", 6}, {30002, L"aa", 1}, -1},
        {"state 0 is absent", {30003, L"aa", 0}, {30004, L"zz", 4}, 1},
        {"state 2 is absent", {30005, L"aa", 2}, {30006, L"zz", 3}, 1},
        {"same rank by name", {30007, L"b", 7}, {30008, L"a", 6}, 1},
        {"code units, not letters", {30009, L"B", 1}, {30010, L"a", 1}, -1},
        {"equal names by id", {30012, L"同名", 6}, {30011, L"同名", 6}, 1},
    };
    CGroupSelectTree tree;
    for (const auto& c : kCases) {
        stGroupSelectRecord records[2];
        wyCommonTreeCtrlItem items[2];
        const Person* people[2] = {&c.first, &c.second};
        for (int i = 0; i < 2; ++i) {
            AddFriend(1, people[i]->dwID, people[i]->pszNick, people[i]->wState);
            records[i].dwUserID = people[i]->dwID;
            // The items merely point to the records on the stack, so both have to live until the
            // comparison is done.
            items[i].m_dwData = reinterpret_cast<DWORD_PTR>(&records[i]);
        }
        // The callback receives the tree as a plain number. It is first turned into a pointer to
        // the base class, since converting to a number and back adjusts no pointer.
        EXPECT_EQ(c.nExpected, CGroupSelectTree::S_TreeCompare(reinterpret_cast<LPARAM>(&items[0]), reinterpret_cast<LPARAM>(&items[1]),
                                                               reinterpret_cast<LPARAM>(static_cast<wyCommonTreeCtrl*>(&tree))))
            << c.pszCase;
    }
    // Flock mode: the flock's cards and states; a flock that is gone.
    stGroupSelectRecord erin{kErin, kFlock}, finn{kFinn, kFlock};
    wyCommonTreeCtrlItem first, second;
    first.m_dwData = reinterpret_cast<DWORD_PTR>(&finn);
    second.m_dwData = reinterpret_cast<DWORD_PTR>(&erin);
    tree.m_bFlockMode = true;
    tree.m_dwFlockID = kFlock;
    const LPARAM lTree = reinterpret_cast<LPARAM>(static_cast<wyCommonTreeCtrl*>(&tree));
    // Finn is absent and Erin present, so the first item belongs after the second.
    EXPECT_EQ(1, CGroupSelectTree::S_TreeCompare(reinterpret_cast<LPARAM>(&first), reinterpret_cast<LPARAM>(&second), lTree));
    tree.m_dwFlockID = 999;
    // The two are swapped here, so by their states Erin would come first and the result would be
    // -1. The 1 shows that states and names no longer count once the flock cannot be found.
    EXPECT_EQ(1, CGroupSelectTree::S_TreeCompare(reinterpret_cast<LPARAM>(&second), reinterpret_cast<LPARAM>(&first), lTree));
}

TEST_F(SelectContactPerson, TheInvitedListPutsTheOwnUserFirstThenStatesInTheirOrder)
{
    // Taken together the cases give the order own user, then 6, 3, 7, 5, 4 and 1. Each compares
    // two neighbours of that chain, some with the later one first, so that both signs are seen.
    // Equal states fall back to the lower ID.
    const struct {
        const char* pszCase;
        uint32_t dwFirst;
        uint16_t wFirstState;
        uint32_t dwSecond;
        uint16_t wSecondState;
        int nExpected;
    } kCases[] = {
        {"own user first though offline", kOwnID, 1, 30101, 6, -1},
        {"own user second", 30102, 6, kOwnID, 1, 1},
        {"online before idle", 30103, 3, 30104, 6, 1},
        {"idle before busy", 30105, 3, 30106, 7, -1},
        {"busy before 5", 30107, 7, 30108, 5, -1},
        {"5 before away", 30109, 4, 30110, 5, 1},
        {"away before offline", 30111, 4, 30112, 1, -1},
        {"equal states by id", 30114, 7, 30113, 7, 1},
    };
    for (const auto& c : kCases) {
        // The own user must not be entered as a friend. His state is set through Me() below, and
        // in cases without him it is 6.
        if (c.dwFirst != kOwnID)
            AddFriend(1, c.dwFirst, L"甲", c.wFirstState);
        if (c.dwSecond != kOwnID)
            AddFriend(1, c.dwSecond, L"乙", c.wSecondState);
        Me().m_state = c.dwFirst == kOwnID ? c.wFirstState : c.dwSecond == kOwnID ? c.wSecondState : 6;
        stFLEXROW rows[2];
        // A row carries the user's ID and nothing more; the compare function has to look up the
        // state by itself.
        rows[0].nData = c.dwFirst;
        rows[1].nData = c.dwSecond;
        EXPECT_EQ(c.nExpected, CDisGrpSelectList::S_ListCompare(&rows[0], &rows[1], nullptr)) << c.pszCase;
    }
    Me().m_state = 6;
}

// Both lists of the chosen, the discussion group's with its marks and the
// flock invitation's with the names alone: a click tells whether a
// selected row may go, and a removal takes only those rows, with their
// people.
TEST_F(SelectContactPerson, TheChosenListsTellAndRemoveOnlyTheRowsThatMayGo)
{
    // The flag given with a row counts only in the list with marks. There a click on Bob, added as
    // fixed, answers FALSE and removal leaves him. In the list of names alone the same Bob answers
    // TRUE and goes.
    const struct {
        const char* pszCase;
        bool bMarks;
        int nClicked;
        WPARAM wParam;
        std::vector<uint32_t> left;
    } kCases[] = {
        {"marks, a fixed row", true, 1, FALSE, {kOwnID, kBob, kCarol}},
        {"marks, an added row", true, 2, TRUE, {kOwnID, kBob}},
        {"names alone: every row may go", false, 1, TRUE, {kOwnID, kCarol}},
    };
    for (const auto& c : kCases) {
        CWnd host;
        ASSERT_TRUE(host.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 220, nullptr, nullptr)) << c.pszCase;
        CDisGrpSelectList list({c.bMarks, L"名单", 150, "it!=m_people.end()"});
        ASSERT_TRUE(list.CreateIn(host, CRect(0, 0, 180, 200), IDC_SELECT_LIST, nullptr)) << c.pszCase;
        list.AddRow(kOwnID, L"晨风", 0, false);
        list.AddRow(kBob, L"鲍勃", 0, false);
        list.AddRow(kCarol, L"卡罗尔", 0, true, 501);
        // Steps down one pixel at a time until the wanted row is hit, so the test depends neither
        // on the header's height nor on that of the rows.
        CPoint pt(60, 0);
        while (pt.y < 200 && list.ItemFromPoint(pt) != c.nClicked)
            ++pt.y;
        ASSERT_EQ(c.nClicked, list.ItemFromPoint(pt)) << c.pszCase;
        // Has to watch the host before the click, because the notice is sent while the click is
        // handled.
        CMessageRecorder recorder(host.m_hWnd);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        const stSeenMessage* pSeen = recorder.Last(WM_DISGRPSELECT_CLICK);
        ASSERT_NE(nullptr, pSeen) << c.pszCase;
        EXPECT_EQ(c.wParam, pSeen->wParam) << c.pszCase;
        EXPECT_EQ(1, pSeen->lParam) << c.pszCase;
        list.RemoveSelected();
        std::vector<uint32_t> rows, people;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(list.UserOf(i));
        for (const auto& person : list.People())
            people.push_back(person.first);
        EXPECT_EQ(c.left, rows) << c.pszCase;
        // The people are compared in order of ID and the rows in order of display. The own user's
        // 80001234 is first among the rows but last after 10002 and 10003.
        std::vector<uint32_t> sorted = c.left;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, people) << c.pszCase;
        // Removing Bob must not disturb the flock remembered for Carol.
        if (list.Holds(kCarol))
            EXPECT_EQ(501u, list.People().at(kCarol).dwFlockID) << c.pszCase;
        // The list is a child of the host and a local object, so its window is destroyed before
        // the host takes its children down.
        list.DestroyWindow();
        host.DestroyWindow();
    }
}

TEST_F(SelectContactPerson, TheTreeTellsItsClicksAndTipsOnlyWideLeaves)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100, 260, 300, nullptr, nullptr));
    CGroupSelectTree tree;
    stGroupSelectRecord record{kBob, 0};
    wyCommonTreeCtrlItem* pNode = tree.InsertRootItem(L"我的好友", 0, 0, CTI_ROOT);
    wyCommonTreeCtrlItem* pEmpty = tree.InsertRootItem(L"空组", 0, 0, CTI_ROOT);
    wyCommonTreeCtrlItem* pLeaf = tree.InsertItem(COMMONTREE_MASK_TEXT, L"鲍勃(10002)", 0, 0, true, pNode);
    pLeaf->m_dwData = reinterpret_cast<DWORD_PTR>(&record);
    ASSERT_TRUE(tree.CreateEx(0, L"FreeCommonTree", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 250, 290), &host, IDC_SELECT_TREE));
    // The leaf needs a place in the layout before it can be clicked or pointed at.
    tree.Expand(pNode);
    tree.m_hNotifyWnd = host.m_hWnd;
    CMessageRecorder recorder(host.m_hWnd);
    // The three kinds of item are told apart by both parameters: -1 for a node with people, 0 for
    // one without, and for a leaf the user's ID with 1 as the second parameter.
    const struct {
        const char* pszCase;
        wyCommonTreeCtrlItem* pItem;
        WPARAM wParam;
        LPARAM lParam;
    } kClicks[] = {{"group node", pNode, static_cast<WPARAM>(-1), 0}, {"empty group node", pEmpty, 0, 0}, {"leaf", pLeaf, kBob, 1}};
    for (const auto& c : kClicks) {
        // Forgets the earlier notices, so that Last cannot return the one of the case before.
        recorder.Clear();
        Click(tree, c.pItem);
        const stSeenMessage* pSeen = recorder.Last(WM_GROUPSELECT_CLICK);
        ASSERT_NE(nullptr, pSeen) << c.pszCase;
        EXPECT_EQ(c.wParam, pSeen->wParam) << c.pszCase;
        EXPECT_EQ(c.lParam, pSeen->lParam) << c.pszCase;
    }
    const LPARAM ptLeaf = MAKELPARAM(60, pLeaf->m_rect.top - tree.m_nScrollY + 9);
    tree.SendMessage(WM_RBUTTONUP, 0, ptLeaf);
    tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, ptLeaf);
    EXPECT_EQ(1, recorder.Count(WM_GROUPSELECT_RCLICK));
    EXPECT_EQ(1, recorder.Count(WM_GROUPSELECT_DBLCLK));

    // Texts of 144 and 145 pixels in the common font: two glyph widths
    // that add up to each.
    CClientDC dc(&tree);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    // Tries i wide glyphs and fills the rest with narrow ones when it divides evenly. For 145
    // pixels with glyphs of 11 and 4 the rests are 145, 134, 123 and 112; the last is a multiple
    // of 4, giving 3 wide and 28 narrow glyphs.
    auto textOfWidth = [&](int nWidth) {
        for (wchar_t wide : std::wstring(L"WMmw0HN")) {
            for (wchar_t narrow : std::wstring(L"il1.|j")) {
                const int a = dc.GetTextExtent(CString(wide)).cx, b = dc.GetTextExtent(CString(narrow)).cx;
                for (int i = 0; a * i <= nWidth; ++i) {
                    // The check of b comes first because the remainder by zero would stop the
                    // program.
                    if (b > 0 && (nWidth - a * i) % b == 0) {
                        const std::wstring text = std::wstring(i, wide) + std::wstring((nWidth - a * i) / b, narrow);
                        // The whole text is measured again, since its width need not equal the sum
                        // of its single glyphs.
                        if (dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx == nWidth)
                            return text;
                    }
                }
            }
        }
        // No pair of glyphs gave the width. The caller takes the empty text as a failure and does
        // not test with a wrong width.
        return std::wstring();
    };
    // The two sides of the limit: at 144 pixels no tip is expected, at 145 it must show.
    const std::wstring narrow = textOfWidth(144), wide = textOfWidth(145);
    // The old font is selected back before the device context goes.
    dc.SelectObject(pOld);
    ASSERT_FALSE(narrow.empty());
    ASSERT_FALSE(wide.empty());
    IUserTipsWindow& tips = GetUserTipsWindow();
    // The narrow text comes first, while no tip is up yet, so a tip seen afterwards comes from the
    // wide one.
    for (const auto& c : {std::make_pair(narrow, false), std::make_pair(wide, true)}) {
        tree.SetItemText(pLeaf, c.first.c_str());
        tree.SendMessage(WM_MOUSEMOVE, 0, ptLeaf);
        EXPECT_EQ(c.second, tips.IsSignTipsVisible()) << c.first.size();
    }
    tree.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(60, pNode->m_rect.top - tree.m_nScrollY + 9));
    EXPECT_FALSE(tips.IsSignTipsVisible()) << "a group node hides it";
    // Brings the tip back, so that leaving the tree has something to hide.
    tree.SendMessage(WM_MOUSEMOVE, 0, ptLeaf);
    ASSERT_TRUE(tips.IsSignTipsVisible());
    tree.SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(tips.IsSignTipsVisible()) << "leaving the tree hides it";
    tree.DestroyWindow();
    host.DestroyWindow();
}

namespace {
// What the selection showed when it opened from elsewhere; it is then
// cancelled from a thread timer inside its modal loop.
std::vector<std::wstring> g_openedRows;

// A timer procedure gets no pointer of its own, so the rows go into the global. Until the window
// with this title exists the call returns early and the timer tries again.
void CALLBACK CancelOpenedSelection(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    HWND hDialog = ::FindWindowW(nullptr, L"讨论组——邀请联系人");
    // FromHandle returns a temporary CWnd for a window with no object of its own; the dynamic_cast
    // then gives null, and the call waits for the next tick.
    CSelectContactPersonDlg* pDialog = hDialog ? dynamic_cast<CSelectContactPersonDlg*>(CWnd::FromHandle(hDialog)) : nullptr;
    if (!pDialog)
        return;
    ::KillTimer(nullptr, nTimer);
    // Runs after the timer is stopped, so the rows are gathered once. The cancel that follows is
    // posted and not sent, which lets this procedure return before the dialog closes.
    for (int i = 0; i < pDialog->m_list.GetItemCount(); ++i)
        g_openedRows.push_back(static_cast<LPCWSTR>(pDialog->m_list.GetItemText(i, 1)));
    ::PostMessageW(hDialog, WM_COMMAND, MAKEWPARAM(IDC_SELECT_CANCEL, BN_CLICKED), 0);
}
} // namespace

TEST_F(SelectContactPerson, TheGroupsTreesCreateOpensTheSelectionInCreateModeWhenOnline)
{
    g_openedRows.clear();
    // The timer belongs to the thread and to no window, so the dialog's own modal loop delivers
    // it. It has to be set beforehand, as the next call does not return until the dialog is
    // closed.
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 20, CancelOpenedSelection);
    CGroupTree::CreateDiscussGroup(nullptr);
    ::KillTimer(nullptr, nTimer);
    // The own user alone: no preset person and no members, as the create mode starts.
    EXPECT_EQ((std::vector<std::wstring>{L"晨风(80001234)"}), g_openedRows);

    g_openedRows.clear();
    Me().m_state = 1;
    // Offline a box is expected in place of the dialog, so an answerer stands ready and no timer
    // is set.
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    CGroupTree::CreateDiscussGroup(nullptr);
    Me().m_state = 6;
    EXPECT_TRUE(g_openedRows.empty()) << "offline: only the box";
    EXPECT_EQ(1u, boxes.Shown().size());
}
