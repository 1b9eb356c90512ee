// Window test programs start here. Each test runs with a message box
// answerer that nobody scripted, so a box the test did not expect fails it
// at once instead of waiting for a click that never comes.
#include "Support/Window/MessageBoxAnswerer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {
class CStrayBoxGuard : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { m_pAnswerer = std::make_unique<CMessageBoxAnswerer>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { m_pAnswerer.reset(); }

    std::unique_ptr<CMessageBoxAnswerer> m_pAnswerer;
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CStrayBoxGuard);
    return RUN_ALL_TESTS();
}
