// The member page of the channel settings window with a member list reply
// of 5,000 entries: the reply read through its bounds into rows and sorted
// by role, then a header click sorting them by nickname. Each should stay
// under 200 ms in every pass; the slowest pass of each has the verdict. The
// bench fails when rows go missing.
#include "Bench.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/IMTestSupport.h"
#include "IM/VoiceChannel/Settings/ChannelVIPInfoDlg.h"
#include "IMLib/Protocol/VoiceListCmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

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
    bench::Verdict("member page fill and sort by role, slowest pass", dSlowestFill, "ms", kBudgetMs);
    bench::Verdict("member page sort by nickname, slowest pass", dSlowestSort, "ms", kBudgetMs);
    if (nResult)
        fprintf(stderr, "ChannelMemberListBench: rows went missing\n");
    return nResult;
}
