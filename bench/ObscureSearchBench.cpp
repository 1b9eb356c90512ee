// One fuzzy search over 5,000 friends with Chinese remarks and nicknames
// that finds nobody: the slowest case, every friend passing all five tests
// with two pinyin conversions. It runs on the UI thread once per pause in
// typing, so it has to stay well under a frame of typing (20 ms). Beside
// it, the floor of any search: the keyword looked for as plain bytes in the
// same nicknames and remarks.
#include "Bench.h"

#include "IM/ObscureSearch/ObscureSearchMatch.h"
#include "IMBaseLib/RelationManager.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
const uint32_t kFriends = 5000;
const double kLimitMs = 20.0;

// A name of nChars GB 2312 characters, levels 1 and 2 mixed.
std::string ChineseName(uint32_t dwSeed, int nChars)
{
    std::string name;
    for (int i = 0; i < nChars; ++i) {
        dwSeed = dwSeed * 1103515245u + 12345u;
        const uint32_t dwRow = 16 + (dwSeed >> 16) % 72;  // rows 16 to 87
        const uint32_t dwPos = 1 + (dwSeed >> 8) % 94;
        name += static_cast<char>(dwRow + 160);
        name += static_cast<char>(dwPos + 160);
    }
    return name;
}

struct CModel {
    CModel() : pRelation(Singleton<CRelationManager>::NewInstance())
    {
        for (uint16_t wGroup = 10; wGroup < 20; ++wGroup)
            pRelation->AddFriendGroup(wGroup, "group");
        for (uint32_t i = 0; i < kFriends; ++i) {
            CIMUser* pUser = pRelation->AddUserToFriendGroup(static_cast<uint16_t>(i % 10 == 0 ? 1 : 10 + i % 10), 100000 + i);
            strcpy(pUser->m_nickName, ChineseName(i, 8).c_str());
            strcpy(pUser->m_remarkName, ChineseName(i + 7919, 6).c_str());
            names.push_back(pUser->m_nickName);
            names.push_back(pUser->m_remarkName);
            pUser->m_state = i % 3 ? 6 : 1;
        }
    }
    ~CModel() { Singleton<CRelationManager>::RemoveInstance(); }
    CRelationManager* pRelation;
    std::vector<std::string> names;
};

const char kCase[] = "search 5,000 friends, no hit";
bench::Register g_search(kCase, [](long rounds) {
    bench::Shared<CModel>();
    const stPinyinOption option;
    for (long i = 0; i < rounds; ++i) {
        // All digits: the id test runs too, then both pinyin and text tests.
        std::string keyword = "98765";
        std::vector<uint32_t> ids;
        SearchFriendIds(keyword, option, ids);
        if (!ids.empty())
            printf("unexpected hit %u\n", ids[0]);
    }
});

const char kPlainCase[] = "plain scan of the same names, no hit";
bench::Register g_plain(kPlainCase, [](long rounds) {
    const CModel& model = bench::Shared<CModel>();
    for (long i = 0; i < rounds; ++i) {
        const std::string keyword = "98765";
        for (const std::string& name : model.names) {
            if (name.find(keyword) != std::string::npos)
                printf("unexpected hit %s\n", name.c_str());
        }
    }
});
} // namespace

int main()
{
    const int rc = bench::RunAll();
    bench::Verdict("fuzzy search of 5,000 friends, no hit, against a plain scan", bench::NsPerRound(kCase) / 1e6, "ms",
                   bench::NsPerRound(kPlainCase) / 1e6, bench::FigureBound{kLimitMs});
    return rc;
}
