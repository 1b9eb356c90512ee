#pragma once
// For the programs that talk to the outside servers tests/WySystem/peers.sh
// starts around them. Their cases skip when run without it; a run in which
// every case skipped fails, so a program that never met its servers does not
// pass. Include this only in such programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// A variable peers.sh sets; empty when the program runs without it.
inline std::string PeerSetting(const char* pszName)
{
    const char* pszValue = getenv(pszName);
    return pszValue ? pszValue : "";
}

inline int PeerPort(const char* pszName)
{
    return atoi(PeerSetting(pszName).c_str());
}

#define SKIP_WITHOUT_PEERS()                                                                                         \
    if (PeerSetting("VORNA_PEERS").empty())                                                                          \
    GTEST_SKIP() << "the outside servers run only through tests/WySystem/peers.sh"

class CAllSkippedFails : public ::testing::Environment {
public:
    void TearDown() override
    {
        const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
        if (unit.test_to_run_count() > 0 && unit.skipped_test_count() == unit.test_to_run_count())
            ADD_FAILURE() << "every case skipped: the outside servers were not there";
    }
};

inline ::testing::Environment* const g_pAllSkippedFails = ::testing::AddGlobalTestEnvironment(new CAllSkippedFails);
