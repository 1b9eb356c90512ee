// The emoticon player as the user sees it: from the start of its process to
// the movie's first frame on the screen, against the start of an empty
// windowed program, and from that frame to the player's end, against the
// movie's length. One run of each to warm Wine's caches, then the medians.
#include "Bench.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
const int kRuns = 7;
const double kWaitSeconds = 20;
// What the player's start may add to a process start.
const double kStartAllowance = 0.300;
// short.swf: six frames of 50 ms; the last frame stays 500 ms.
const double kMovieSeconds = 0.300;
const double kLinger = 0.500;
// The movie's first frame, a disc, at the middle left of the 200-pixel
// window at the origin, drawn twice its size.
const POINT kFirstFrameSpot = {40, 100};
const COLORREF kFirstFrameColour = RGB(200, 60, 160);

bool FirstFrameShown()
{
    HDC hScreen = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(hScreen, kFirstFrameSpot.x, kFirstFrameSpot.y);
    ::ReleaseDC(nullptr, hScreen);
    return c == kFirstFrameColour;
}

// Seconds from dStart until the first frame shows; negative when it did not.
double WaitForFirstFrame(HANDLE hProcess, double dStart)
{
    while (bench::Seconds() - dStart < kWaitSeconds) {
        if (FirstFrameShown())
            return bench::Seconds() - dStart;
        if (::WaitForSingleObject(hProcess, 1) == WAIT_OBJECT_0)
            return -1;
    }
    return -1;
}

struct stPlay {
    double dFirstFrame = -1;
    double dPlayed = -1;
};

stPlay PlayOnce(const std::wstring& folder)
{
    stPlay play;
    const double dStart = bench::Seconds();
    HANDLE hProcess = bench::StartProgram(folder + L"Glimmer.exe", folder + L"..\\fixtures\\movies\\short.swf*0");
    if (!hProcess)
        return play;
    play.dFirstFrame = WaitForFirstFrame(hProcess, dStart);
    const bool bEnded = ::WaitForSingleObject(hProcess, static_cast<DWORD>(kWaitSeconds * 1000)) == WAIT_OBJECT_0;
    if (play.dFirstFrame >= 0 && bEnded)
        play.dPlayed = bench::Seconds() - dStart - play.dFirstFrame;
    if (!bEnded)
        ::TerminateProcess(hProcess, 1);
    ::CloseHandle(hProcess);
    return play;
}
} // namespace

int main()
{
    HWND hProbe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!hProbe) {
        fprintf(stderr, "GlimmerBench needs a display\n");
        return bench::kNeedsDisplay;
    }
    ::DestroyWindow(hProbe);
    const std::wstring folder = bench::ProgramFolder();
    bench::EmptyProgramStart();
    PlayOnce(folder);
    std::vector<double> empties, firsts, plays;
    for (int i = 0; i < kRuns; ++i) {
        const double dEmpty = bench::EmptyProgramStart();
        const stPlay play = PlayOnce(folder);
        if (dEmpty < 0 || play.dFirstFrame < 0 || play.dPlayed < 0) {
            fprintf(stderr, "Glimmer.exe did not show or end its movie\n");
            return 1;
        }
        empties.push_back(dEmpty);
        firsts.push_back(play.dFirstFrame);
        plays.push_back(play.dPlayed);
    }
    const double dEmpty = bench::Median(empties), dFirst = bench::Median(firsts), dPlayed = bench::Median(plays);
    const double dPlayBound = kMovieSeconds * 1.1 + kLinger;
    printf("%-44s %10.1f ms (median of %d)\n", "empty windowed program: start to painted", dEmpty * 1e3, kRuns);
    printf("%-44s %10.1f ms (median of %d)\n", "Glimmer.exe: start to first frame", dFirst * 1e3, kRuns);
    bench::Verdict("Glimmer.exe first frame against the empty program", dFirst * 1e3, "ms", dEmpty * 1e3,
                   bench::ExcessBound{kStartAllowance * 1e3});
    // The movie's own length is what a player without overhead takes.
    bench::Verdict("Glimmer.exe 300 ms movie, first frame to end", dPlayed * 1e3, "ms", kMovieSeconds * 1e3,
                   bench::FigureBound{dPlayBound * 1e3});
    return 0;
}
