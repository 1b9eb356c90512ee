// The channel window's member tree at the size of a busy channel: 5,000
// members over 50 sub-channels built from the model, then one tick of the
// deferred queues placing 1,000 members who arrived since the last one
// (one in fifty a manager, whose arrival sorts his room). Each should stay
// under 100 ms in every pass; the slowest pass of each has the verdict,
// beside the slowest pass of the same items put into a bare tree view of the
// system and sorted the same way (not shown: the member tree has no window
// here either). The bench fails when members go missing.
#include "Bench.h"

#include "FreeUI/WyImageDll.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/WYNetworkIO.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {
const uint16_t kRooms = 50;
const uint32_t kMembers = 5000;
const uint32_t kArrivals = 1000;
const int kPasses = 5;
const double kBudgetMs = 100;

class CNoNet : public IWYNetworkIO {
public:
    void NetSendCommand(const stNullUserCmd*, int) override {}
    void NetSendCommandToMe(const stNullUserCmd*, int) override {}
    bool Connect() override { return true; }
    bool IsDisconnect() override { return false; }
    void Disconnect() override {}
    void DispatchReceived() override {}
    uint32_t GetPreUseTime() override { return 0; }
};

uint16_t RoomOf(uint32_t n)
{
    return static_cast<uint16_t>(n % (kRooms + 1));
}

ChannelMember& Place(CVoiceChannel& model, uint32_t n)
{
    SubChannel* pRoom = model.FindSubChannel(RoomOf(n));
    const std::string nick = "member" + std::to_string(n * 7919 % 10007);
    const uint8_t byPower = n % 50 == 0 ? POWER_SUB_MANAGER : (n % 3 ? POWER_VISITOR : POWER_MEMBER);
    ChannelMember member(1000 + n, nick.c_str(), pRoom->byLevel, pRoom->wID, 0, byPower, STAFF_NONE);
    pRoom->AddMember(member);
    return pRoom->members.at(1000 + n);
}

void BuildModel(CVoiceChannel& model)
{
    model.m_hall.byLevel = 1;
    for (uint16_t wID = 1; wID <= kRooms; ++wID)
        model.AddSubChannel(SubChannel("room", 0, 0, 0, 0, wID, wID > 25 ? static_cast<uint16_t>(wID - 25) : 0), false);
    for (uint32_t n = 0; n < kMembers; ++n)
        Place(model, n);
}

// The bare tree view's build and tick: the model's rooms and members as
// items whose data is what the member tree sorts by, members before rooms,
// a room's members by power, then nickname.
class CBareTree {
public:
    explicit CBareTree(HWND hTree) : m_hTree(hTree) {}

    void Build(const CVoiceChannel& model)
    {
        HTREEITEM hHall = Insert(TVI_ROOT, Room(model.m_hall));
        m_rooms[0] = hHall;
        InsertMembers(hHall, model.m_hall);
        for (const auto& first : model.m_hall.children) {
            HTREEITEM hFirst = Insert(hHall, Room(first.second));
            m_rooms[first.second.wID] = hFirst;
            for (const auto& second : first.second.children) {
                HTREEITEM hSecond = Insert(hFirst, Room(second.second));
                m_rooms[second.second.wID] = hSecond;
                InsertMembers(hSecond, second.second);
                Sort(hSecond);
            }
            InsertMembers(hFirst, first.second);
            Sort(hFirst);
        }
        Sort(hHall);
    }

    // A re-sort only when he may stand above the room's first member.
    void Arrive(const ChannelMember& member)
    {
        HTREEITEM hRoom = m_rooms[member.wSubChannelID];
        const stItem* pFirst = FirstChild(hRoom);
        const bool bResort = member.byPower < POWER_VISITOR && pFirst && pFirst->bMember && pFirst->byPower > member.byPower;
        Insert(hRoom, Member(member));
        if (bResort)
            Sort(hRoom);
    }

private:
    struct stItem {
        bool bMember;
        uint8_t byPower;
        uint32_t dwID;
        std::wstring text;
    };

    static stItem Room(const SubChannel& record)
    {
        return {false, 0, record.wID, appAnsiToWide(record.szName) + L"(" + std::to_wstring(record.members.size()) + L")"};
    }
    static stItem Member(const ChannelMember& member)
    {
        return {true, member.byPower, member.dwUserID, appAnsiToWide(member.szNickName)};
    }

    HTREEITEM Insert(HTREEITEM hParent, stItem item)
    {
        m_items.push_back(std::move(item));
        TVINSERTSTRUCTW insert = {};
        insert.hParent = hParent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<wchar_t*>(m_items.back().text.c_str());
        insert.item.lParam = reinterpret_cast<LPARAM>(&m_items.back());
        return reinterpret_cast<HTREEITEM>(::SendMessageW(m_hTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    }

    const stItem* FirstChild(HTREEITEM hParent) const
    {
        TVITEMW item = {};
        item.mask = TVIF_PARAM;
        const LRESULT lChild = ::SendMessageW(m_hTree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(hParent));
        item.hItem = reinterpret_cast<HTREEITEM>(lChild);
        if (!item.hItem || !::SendMessageW(m_hTree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
            return nullptr;
        return reinterpret_cast<const stItem*>(item.lParam);
    }

    void InsertMembers(HTREEITEM hRoom, const SubChannel& record)
    {
        for (const auto& member : record.members)
            Insert(hRoom, Member(member.second));
    }

    void Sort(HTREEITEM hParent)
    {
        TVSORTCB sort = {hParent, Compare, 0};
        ::SendMessageW(m_hTree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
    }

    static int CALLBACK Compare(LPARAM lFirst, LPARAM lSecond, LPARAM)
    {
        const auto& a = *reinterpret_cast<const stItem*>(lFirst);
        const auto& b = *reinterpret_cast<const stItem*>(lSecond);
        if (a.bMember != b.bMember)
            return a.bMember ? -1 : 1;
        if (a.byPower != b.byPower)
            return a.byPower < b.byPower ? -1 : 1;
        if (const int nText = wcscmp(a.text.c_str(), b.text.c_str()))
            return nText;
        return a.dwID < b.dwID ? -1 : (a.dwID > b.dwID ? 1 : 0);
    }

    HWND m_hTree;
    // A deque keeps every item where its tree item's data points.
    std::deque<stItem> m_items;
    std::map<uint16_t, HTREEITEM> m_rooms;
};

// The slowest of the passes of a build and a tick in a bare tree view, in
// milliseconds; false when the tree view could not be made.
bool BareTreePasses(double& dSlowestBuild, double& dSlowestTick)
{
    for (int nPass = 1; nPass <= kPasses; ++nPass) {
        HWND hTree = ::CreateWindowExW(0, WC_TREEVIEWW, L"", WS_POPUP | TVS_HASBUTTONS | TVS_HASLINES, 0, 0, 240, 600, nullptr,
                                       nullptr, nullptr, nullptr);
        if (!hTree)
            return false;
        CVoiceChannel model;
        BuildModel(model);
        CBareTree tree(hTree);
        double dStart = bench::Seconds();
        tree.Build(model);
        dSlowestBuild = std::max(dSlowestBuild, (bench::Seconds() - dStart) * 1000);
        std::vector<const ChannelMember*> arrivals;
        for (uint32_t n = kMembers; n < kMembers + kArrivals; ++n)
            arrivals.push_back(&Place(model, n));
        dStart = bench::Seconds();
        for (const ChannelMember* pMember : arrivals)
            tree.Arrive(*pMember);
        dSlowestTick = std::max(dSlowestTick, (bench::Seconds() - dStart) * 1000);
        ::DestroyWindow(hTree);
    }
    return true;
}
} // namespace

int main()
{
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    double dBareBuild = 0, dBareTick = 0;
    if (!BareTreePasses(dBareBuild, dBareTick)) {
        // scripts/bench runs it again under a virtual display.
        fprintf(stderr, "MemberTreeBench needs a display\n");
        return static_cast<int>(bench::kNeedsDisplay);
    }
    g_wyImageDll.Load(L"wyImage.dll");
    CMainCharacter::NewInstance()->m_id = 1;
    IChannelMemberTreeHost host;
    CNoNet net;
    int nResult = 0;
    double dSlowestBuild = 0, dSlowestTick = 0;
    for (int nPass = 1; nPass <= kPasses; ++nPass) {
        CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
        BuildModel(*pModel);
        CChannelMemberTree tree(&host, &net);
        double dStart = bench::Seconds();
        tree.InitMemberListTree(false);
        const double dBuild = (bench::Seconds() - dStart) * 1000;
        for (uint32_t n = kMembers; n < kMembers + kArrivals; ++n)
            tree.QueueNewMember(Place(*pModel, n));
        dStart = bench::Seconds();
        tree.ApplyDeferredUpdates();
        const double dTick = (bench::Seconds() - dStart) * 1000;
        const bool bAll = tree.MemberItemCount() == kMembers + kArrivals;
        printf("pass %d: %u members built in %7.2f ms, %u arrivals placed in one tick in %7.2f ms%s\n", nPass, kMembers, dBuild,
               kArrivals, dTick, bAll ? "" : " (members missing)");
        dSlowestBuild = std::max(dSlowestBuild, dBuild);
        dSlowestTick = std::max(dSlowestTick, dTick);
        if (!bAll)
            nResult = 1;
        tree.ClearAll();
        CMainVoiceChannel::RemoveInstance();
    }
    CMainCharacter::RemoveInstance();
    printf("bare tree view, slowest pass: %u members built in %7.2f ms, %u arrivals placed in %7.2f ms\n", kMembers, dBareBuild,
           kArrivals, dBareTick);
    bench::Verdict("member tree build of 5,000 members, slowest pass, against a bare tree view", dSlowestBuild, "ms", dBareBuild,
                   bench::FigureBound{kBudgetMs});
    bench::Verdict("member tree tick of 1,000 arrivals, slowest pass, against a bare tree view", dSlowestTick, "ms", dBareTick,
                   bench::FigureBound{kBudgetMs});
    if (nResult)
        fprintf(stderr, "MemberTreeBench: members went missing\n");
    return nResult;
}
