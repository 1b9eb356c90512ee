// A manager's getter gives what was handed in last: the shell's at start,
// a test's while its scoped registration lives, the shell's again after.
#include "IM/Flock/Settings/FlockSettingDlgManager.h"
#include "IM/Managers/FlockWindows.h"

#include <gtest/gtest.h>

namespace {
class CRecordingFlockWindows : public IFlockWindows {
public:
    void OpenFlockSetting(uint32_t dwFlockID, bool, EPage) override { m_dwOpened = dwFlockID; }
    void OpenFlockTransfer(uint32_t) override {}
    void UpdateFlockUser(uint32_t, uint32_t) override {}
    uint32_t m_dwOpened = 0;
};

TEST(AreaManager, AScopedRegistrationStandsInFrontOfTheShells)
{
    ASSERT_EQ(&FlockAreaWindows(), &GetFlockWindows()) << "the program starts with the shell's";
    CRecordingFlockWindows own;
    {
        CScopedAreaManager<IFlockWindows> scoped(own);
        GetFlockWindows().OpenFlockSetting(7, true, IFlockWindows::PAGE_BASE);
        EXPECT_EQ(7u, own.m_dwOpened);
        CRecordingFlockWindows inner;
        {
            CScopedAreaManager<IFlockWindows> nested(inner);
            EXPECT_EQ(&inner, &GetFlockWindows());
        }
        EXPECT_EQ(&own, &GetFlockWindows());
    }
    EXPECT_EQ(&FlockAreaWindows(), &GetFlockWindows());
}
} // namespace
