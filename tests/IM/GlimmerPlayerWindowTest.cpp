// The emoticon manager starts the player as the client does, through the
// shell, from a program folder with a blank in its name, over a window: the
// movie's frames show on the screen with the window's pattern through the
// player's key colour.
#include "IM/Face/GlimmerManager.h"
#include "PlayerProcess.h"
#include "Support/MessagePump.h"
#include "Support/ScreenOrder.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// The screen may blend a pixel or two at the shape's edges.
const stImageTolerance kScreenTolerance = {8, 24};

class GlimmerPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        Singleton<CGlimmerManager>::NewInstance();
        m_pManager = CGlimmerManager::GetSingleton();
        m_pManager->Init(m_folder.Path());
    }
    void TearDown() override { Singleton<CGlimmerManager>::RemoveInstance(); }

    CPlayerFolder m_folder;
    CGlimmerManager* m_pManager = nullptr;
};

RECT WindowRect(HWND hWnd)
{
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    return rc;
}

std::wstring ReferencePath(const wchar_t* pszName)
{
    wchar_t szSource[MAX_PATH] = {};
    ::GetEnvironmentVariableW(L"VORNA_SOURCE", szSource, MAX_PATH);
    std::wstring path = std::wstring(L"Z:") + szSource + L"/tests/IM/ref/" + pszName + L".png";
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// Waits until the screen over rc shows the reference (without one, until
// it has changed from what it showed before and holds still), then
// compares once more to report what it shows.
::testing::AssertionResult ScreenShows(const RECT& rc, const wchar_t* pszReference, const CPixelBuffer& before)
{
    CPixelBuffer expected, last;
    const bool bHaveReference = LoadPng(ReferencePath(pszReference), &expected);
    PumpUntil([&] {
        CPixelBuffer shot = CaptureScreen(rc);
        if (bHaveReference)
            return CompareImages(expected, shot, kScreenTolerance.nChannel).Matches(kScreenTolerance);
        const bool bSettled = shot.Pixels() != before.Pixels() && shot.Pixels() == last.Pixels();
        last = std::move(shot);
        return bSettled;
    });
    return MatchesReference(CaptureScreen(rc), pszReference, kScreenTolerance);
}

TEST_F(GlimmerPlayer, PlaysOverTheWindowWithItsPatternShowingThroughToTheLastFrame)
{
    CPatternWindow covered({80, 80, 380, 320});
    CWnd* pCovered = CWnd::FromHandle(covered.Get());
    const RECT rc = WindowRect(covered.Get());
    PumpPending();
    const CPixelBuffer pattern = CaptureScreen(rc);
    EXPECT_EQ(L"magic\\", m_pManager->GetMagicFolder().substr(m_folder.Path().size()));
    ASSERT_TRUE(m_pManager->RunPlayer(pCovered, L"steps.swf"));
    ASSERT_TRUE(m_pManager->GetTargetWnd());
    EXPECT_EQ(covered.Get(), m_pManager->GetTargetWnd()->GetSafeHwnd()) << "the window becomes the target";
    HWND hPlayer = WaitForAnyPlayerWindow();
    ASSERT_TRUE(hPlayer);
    CPlayerProcess player;
    ASSERT_TRUE(player.Attach(hPlayer));
    const RECT rcPlayer = WindowRect(hPlayer);
    EXPECT_TRUE(::EqualRect(&rc, &rcPlayer));
    EXPECT_TRUE(ScreenShows(rc, L"glimmer-first-frame", pattern));
    const CPixelBuffer first = CaptureScreen(rc);
    for (int i = 0; i < 3; ++i)
        StepFrame(hPlayer);
    // The last frame stays half a second before the player ends.
    EXPECT_TRUE(ScreenShows(rc, L"glimmer-last-frame", first));
    DWORD dwCode = 99;
    ASSERT_TRUE(player.WaitForExit(&dwCode));
    EXPECT_EQ(0u, dwCode);
}

TEST_F(GlimmerPlayer, StartsNothingWithoutAWindowOrForANameOutsideTheMagicFolder)
{
    EXPECT_FALSE(m_pManager->RunPlayer(nullptr, L"steps.swf"));
    CPatternWindow covered({0, 0, 50, 50});
    CWnd* pCovered = CWnd::FromHandle(covered.Get());
    for (const wchar_t* pszName : {L"..\\steps.swf", L"sub\\steps.swf", L"C:steps.swf", L"steps.swf*0", L""}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(pszName)));
        EXPECT_FALSE(m_pManager->RunPlayer(pCovered, pszName));
    }
}
} // namespace
