// The head indices of a 5,000-friend tree: the first pass renders every
// head of 62 in 5 states into the three lists (a fresh manager each
// round); the cached pass finds each one by its key. Beside each stands the
// plain way: the same 62 bitmaps loaded by the system into three bare image
// lists, each added once per state, and the index read from a plain table
// by head and state.
#include "Bench.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/IMTestSupport.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"

#include <commctrl.h>

#include <cstdio>

namespace {
const uint32_t kFriends = 5000;
const uint32_t kFirstFriend = 100000;
const uint16_t kStates[] = {1, 2, 4, 6, 7};
const uint32_t kHeads = 62;
const int kCells[3] = {16, 25, 46};
// The marks drawn onto every picture and the key made for each look-up;
// the bounds guard against either growing.
const double kFirstRatio = 5.5;
const double kCachedRatio = 8;

struct CHeadBench {
    CHeadBench()
    {
        LoadAppResources();
        pRelation = Singleton<CRelationManager>::NewInstance();
        pMe = Singleton<CMainCharacter>::NewInstance();
        pMe->m_id = 1;
        for (uint32_t i = 0; i < kFriends; ++i) {
            CIMUser* pUser = pRelation->AddUserToFriendGroup(1, kFirstFriend + i);
            pUser->m_headNumber = 1 + i % 62;
            pUser->m_state = kStates[(i / 62) % 5];
        }
    }
    ~CHeadBench()
    {
        Singleton<CHeadImageManager>::RemoveInstance();
        Singleton<CMainCharacter>::RemoveInstance();
        Singleton<CRelationManager>::RemoveInstance();
    }
    // The sum keeps the look-ups from being left out.
    long Pass(CHeadImageManager& heads)
    {
        long nSum = 0;
        for (uint32_t i = 0; i < kFriends; ++i) {
            const uint32_t dwID = kFirstFriend + i;
            nSum += heads.GetUserHeadIndex(dwID, pRelation->GetUser(dwID)->m_state);
        }
        return nSum;
    }
    // The same look-ups from the plain table.
    long PlainPass() const
    {
        long nSum = 0;
        for (uint32_t i = 0; i < kFriends; ++i) {
            const CIMUser* pUser = pRelation->GetUser(kFirstFriend + i);
            nSum += plainIndex[pUser->m_state][pUser->m_headNumber];
        }
        return nSum;
    }
    // The 62 heads into three bare lists, each picture once per state, and
    // their indices into the plain table.
    void FillPlainLists()
    {
        HIMAGELIST lists[3];
        for (int i = 0; i < 3; ++i)
            lists[i] = ::ImageList_Create(kCells[i], kCells[i], ILC_COLOR32, 0, 434);
        for (uint32_t n = 1; n <= kHeads; ++n) {
            for (int i = 0; i < 3; ++i) {
                HBITMAP hHead = static_cast<HBITMAP>(::LoadImageW(g_AppResources.hCameo, MAKEINTRESOURCEW(4 * n + 696 + i),
                                                                  IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
                if (!hHead) {
                    fprintf(stderr, "HeadImageBench: head %u is not in Cameo.dll\n", n);
                    ExitProcess(1);
                }
                for (uint16_t wState : kStates)
                    plainIndex[wState][n] = ::ImageList_Add(lists[i], hHead, nullptr);
                ::DeleteObject(hHead);
            }
        }
        for (HIMAGELIST hList : lists)
            ::ImageList_Destroy(hList);
    }
    CRelationManager* pRelation = nullptr;
    CMainCharacter* pMe = nullptr;
    long nSink = 0;
    int plainIndex[8][kHeads + 1] = {};
};

const char kFirstCase[] = "first pass, 5000 friends, 310 heads";
const char kPlainFirstCase[] = "plain first pass, bare image lists";
const char kCachedCase[] = "cached pass, 5000 friends";
const char kPlainCachedCase[] = "plain cached pass, a table";

bench::Register first(kFirstCase, [](long rounds) {
    CHeadBench& b = bench::Shared<CHeadBench>();
    for (long i = 0; i < rounds; ++i) {
        Singleton<CHeadImageManager>::RemoveInstance();
        CHeadImageManager* pHeads = Singleton<CHeadImageManager>::NewInstance();
        pHeads->InitUserHeadLists();
        b.nSink += b.Pass(*pHeads);
    }
});

bench::Register cached(kCachedCase, [](long rounds) {
    CHeadBench& b = bench::Shared<CHeadBench>();
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (!pHeads) {
        pHeads = Singleton<CHeadImageManager>::NewInstance();
        pHeads->InitUserHeadLists();
        b.Pass(*pHeads);
    }
    for (long i = 0; i < rounds; ++i)
        b.nSink += b.Pass(*pHeads);
});

bench::Register plainFirst(kPlainFirstCase, [](long rounds) {
    CHeadBench& b = bench::Shared<CHeadBench>();
    for (long i = 0; i < rounds; ++i) {
        b.FillPlainLists();
        b.nSink += b.PlainPass();
    }
});

bench::Register plainCached(kPlainCachedCase, [](long rounds) {
    CHeadBench& b = bench::Shared<CHeadBench>();
    for (long i = 0; i < rounds; ++i)
        b.nSink += b.PlainPass();
});
} // namespace

// The 5,000 friends exist before the clock runs: the first round of the
// first pass measures the heads, not the making of the model.
int main()
{
    bench::Shared<CHeadBench>();
    const int rc = bench::RunAll();
    bench::Verdict("head indices, first pass of 5000 friends, against bare image lists", bench::NsPerRound(kFirstCase) / 1e6,
                   "ms", bench::NsPerRound(kPlainFirstCase) / 1e6, bench::RatioBound{kFirstRatio});
    bench::Verdict("head indices, cached pass of 5000 friends, against a table", bench::NsPerRound(kCachedCase) / 1e3, "us",
                   bench::NsPerRound(kPlainCachedCase) / 1e3, bench::RatioBound{kCachedRatio});
    return rc;
}
