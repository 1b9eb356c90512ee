// The member page of the channel settings window with a member list reply
// of 5,000 entries: the reply read through its bounds into rows and sorted
// by role, then a header click sorting them by nickname. Each should stay
// under 200 ms in every pass; the slowest pass of each has the verdict,
// beside the slowest pass of the same reply read into a bare list view of
// the system and sorted the same two ways. The bench fails when rows go
// missing.
#include "Bench.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/IMTestSupport.h"
#include "IM/VoiceChannel/Settings/ChannelVIPInfoDlg.h"
#include "IMLib/Protocol/VoiceListCmd.h"
#include "WySystem/FieldText.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {
const uint32_t kEntries = 5000;
const int kPasses = 5;
const double kBudgetMs = 200;
const uint64_t kChannel = 88001;

// Requests go nowhere.
class CQuietHost : public IChannelListPageHost {
public:
    void Send(const void*, int) override {}
};

std::string MemberListReply()
{
    stVIPListCmd head;
    head.cmd = protocol::VOICE_POWER_CMD;
    head.para = protocol::VOICE_POWER_PARA_VIP_LIST;
    head.qwChannelID = kChannel;
    head.dwCount = kEntries;
    std::string record(reinterpret_cast<const char*>(&head), sizeof(head));
    for (uint32_t n = 0; n < kEntries; ++n) {
        stVIPListEntry entry;
        entry.dwUserID = 100000 + n;
        entry.byPower = n % 4 == 0 ? 7 : 6;
        const std::string nick = "member" + std::to_string(n * 7919 % 10007);
        memcpy(entry.szNickName, nick.c_str(), nick.size());
        record.append(reinterpret_cast<const char*>(&entry), sizeof(entry));
    }
    return record;
}
// The member page's work done the plain way: the reply's entries as rows
// of a report list view whose data points to the entry's record, sorted by
// role, then by nickname.
class CBareMemberList {
public:
    explicit CBareMemberList(HWND hList) : m_hList(hList)
    {
        const wchar_t* titles[] = {L"ID", L"昵称"};
        for (int n = 0; n < 2; ++n) {
            LVCOLUMNW column = {};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.cx = 160;
            column.pszText = const_cast<wchar_t*>(titles[n]);
            ::SendMessageW(m_hList, LVM_INSERTCOLUMNW, n, reinterpret_cast<LPARAM>(&column));
        }
    }

    void Fill(const std::string& reply)
    {
        stVIPListCmd head;
        memcpy(&head, reply.data(), sizeof(head));
        m_rows.reserve(head.dwCount);
        ::SendMessageW(m_hList, WM_SETREDRAW, FALSE, 0);
        for (uint32_t i = 0; i < head.dwCount && sizeof(head) + (i + 1) * sizeof(stVIPListEntry) <= reply.size(); ++i) {
            stVIPListEntry entry;
            memcpy(&entry, reply.data() + sizeof(head) + i * sizeof(entry), sizeof(entry));
            const std::wstring nick = appFieldToWide(entry.szNickName, sizeof(entry.szNickName), CP_ACP);
            m_rows.push_back({entry.byPower, std::to_wstring(entry.dwUserID), nick});
            AddRow(m_rows.back());
        }
        ::SendMessageW(m_hList, WM_SETREDRAW, TRUE, 0);
        Sort(ByRole);
    }

    void SortByNickname() { Sort(ByNickname); }
    int RowCount() const { return static_cast<int>(::SendMessageW(m_hList, LVM_GETITEMCOUNT, 0, 0)); }

private:
    struct stRow {
        uint8_t byRole;
        std::wstring id, nick;
    };

    void AddRow(stRow& row)
    {
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = RowCount();
        item.iImage = row.byRole;
        item.pszText = &row.id[0];
        item.lParam = reinterpret_cast<LPARAM>(&row);
        const int nRow = static_cast<int>(::SendMessageW(m_hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        item.mask = LVIF_TEXT;
        item.iItem = nRow;
        item.iSubItem = 1;
        item.pszText = &row.nick[0];
        ::SendMessageW(m_hList, LVM_SETITEMTEXTW, nRow, reinterpret_cast<LPARAM>(&item));
    }

    void Sort(PFNLVCOMPARE pfnCompare) { ::SendMessageW(m_hList, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(pfnCompare)); }

    static int CALLBACK ByRole(LPARAM lFirst, LPARAM lSecond, LPARAM)
    {
        return reinterpret_cast<const stRow*>(lFirst)->byRole - reinterpret_cast<const stRow*>(lSecond)->byRole;
    }
    static int CALLBACK ByNickname(LPARAM lFirst, LPARAM lSecond, LPARAM)
    {
        return wcscmp(reinterpret_cast<const stRow*>(lFirst)->nick.c_str(), reinterpret_cast<const stRow*>(lSecond)->nick.c_str());
    }

    HWND m_hList;
    // Reserved to the reply's count, so no row moves from where its list
    // item's data points.
    std::vector<stRow> m_rows;
};

// The slowest of the passes of the bare list view's fill and sort by role
// and of its sort by nickname, in milliseconds; false when a pass lost rows
// or no list view could be made.
bool BareListPasses(HWND hParent, const std::string& reply, double& dSlowestFill, double& dSlowestSort)
{
    for (int nPass = 1; nPass <= kPasses; ++nPass) {
        HWND hList = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 35, 360, 260, hParent, nullptr,
                                       nullptr, nullptr);
        if (!hList)
            return false;
        CBareMemberList list(hList);
        double dStart = bench::Seconds();
        list.Fill(reply);
        dSlowestFill = std::max(dSlowestFill, (bench::Seconds() - dStart) * 1000);
        dStart = bench::Seconds();
        list.SortByNickname();
        dSlowestSort = std::max(dSlowestSort, (bench::Seconds() - dStart) * 1000);
        const bool bAll = list.RowCount() == static_cast<int>(kEntries);
        ::DestroyWindow(hList);
        if (!bAll)
            return false;
    }
    return true;
}
} // namespace

int main()
{
    LoadAppResources();
    Singleton<CHeadImageManager>::NewInstance();
    CWnd parent;
    if (!parent.CreateEx(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 400, 340, nullptr, nullptr)) {
        // scripts/bench runs it again under a virtual display.
        fprintf(stderr, "ChannelMemberListBench needs a display\n");
        return static_cast<int>(bench::kNeedsDisplay);
    }
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    const std::string reply = MemberListReply();
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    double dBareFill = 0, dBareSort = 0;
    if (!BareListPasses(parent.m_hWnd, reply, dBareFill, dBareSort)) {
        fprintf(stderr, "the bare list view lost rows\n");
        return 1;
    }
    CQuietHost host;
    int nResult = 0;
    double dSlowestFill = 0, dSlowestSort = 0;
    for (int nPass = 1; nPass <= kPasses; ++nPass) {
        CChannelVIPInfoDlg page;
        page.SetHost(&host);
        page.m_qwChannelID = kChannel;
        if (!page.Create(CChannelVIPInfoDlg::IDD, &parent)) {
            fprintf(stderr, "the member page could not be made\n");
            return 1;
        }
        page.MoveWindow(0, 0, 380, 330);
        page.ShowWindow(SW_SHOW);
        double dStart = bench::Seconds();
        page.OnRecvVIPList(reply.data(), reply.size());
        const double dFill = (bench::Seconds() - dStart) * 1000;
        dStart = bench::Seconds();
        page.m_list.OnColumnClick(1);
        const double dSort = (bench::Seconds() - dStart) * 1000;
        const bool bAll = page.m_list.GetItemCount() == static_cast<int>(kEntries);
        printf("pass %d: %u members filled and sorted by role in %7.2f ms, sorted by nickname in %7.2f ms%s\n", nPass, kEntries,
               dFill, dSort, bAll ? "" : " (rows missing)");
        dSlowestFill = std::max(dSlowestFill, dFill);
        dSlowestSort = std::max(dSlowestSort, dSort);
        if (!bAll)
            nResult = 1;
        page.DestroyWindow();
    }
    parent.DestroyWindow();
    Singleton<CHeadImageManager>::RemoveInstance();
    printf("bare list view, slowest pass: %u members filled and sorted by role in %7.2f ms, sorted by nickname in %7.2f ms\n",
           kEntries, dBareFill, dBareSort);
    bench::Verdict("member page fill and sort by role, slowest pass, against a bare list view", dSlowestFill, "ms", dBareFill,
                   bench::FigureBound{kBudgetMs});
    bench::Verdict("member page sort by nickname, slowest pass, against a bare list view", dSlowestSort, "ms", dBareSort,
                   bench::FigureBound{kBudgetMs});
    if (nResult)
        fprintf(stderr, "ChannelMemberListBench: rows went missing\n");
    return nResult;
}
