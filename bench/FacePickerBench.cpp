// The face picker's first page of "默认" filled to its 105 cells (the 95
// system faces and ten own pictures): the picker opened with the page
// loaded from the face library and the own-face files and painted, then the
// page reloaded and painted again and again. Prints both times, wall clock
// and processor; a page should take less than 200 ms.
#include "Bench.h"

#include "IM/Face/ShowFaceDlg.h"
#include "IM/IMTestSupport.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/DataList/AnimationFaceHelp.h"
#include "Platform/Afx/Image.h"
#include "Support/MessagePump.h"
#include "Support/TempDir.h"

#include <cstdio>
#include <string>

namespace {
const uint32_t kOwnID = 4321;
const int kOwnFaces = 10;
const double kPageBudgetMs = 200;

// A 24 × 24 picture for each own face.
bool WriteOwnFace(const std::wstring& path, int i)
{
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 24, 24);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    RECT rc = {0, 0, 24, 24};
    HBRUSH hBrush = ::CreateSolidBrush(RGB(40 + 20 * i, 120, 200));
    ::FillRect(hdc, &rc, hBrush);
    ::DeleteObject(hBrush);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hScreen);
    CImage image;
    image.Attach(hBitmap);
    return SUCCEEDED(image.Save(path.c_str(), Gdiplus::ImageFormatPNG));
}

// The process's processor time in seconds: on a busy machine the wall clock
// also counts the other programs.
double ProcessSeconds()
{
    FILETIME ftCreate, ftExit, ftKernel, ftUser;
    ::GetProcessTimes(::GetCurrentProcess(), &ftCreate, &ftExit, &ftKernel, &ftUser);
    auto seconds = [](const FILETIME& ft) { return (static_cast<double>(ft.dwHighDateTime) * 4294967296.0 + ft.dwLowDateTime) / 1e7; };
    return seconds(ftKernel) + seconds(ftUser);
}

class CNoTarget : public IFacePickerTarget {
public:
    void InsertPickedFace(int) override {}
    void InsertPickedPicture(const std::wstring&) override {}
};
} // namespace

int main()
{
    LoadAppResources();
    if (!::LoadLibraryW((bench::ProgramFolder() + L"Smileset.dll").c_str())) {
        fprintf(stderr, "FacePickerBench needs Smileset.dll beside it\n");
        return 1;
    }
    HWND hProbe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!hProbe) {
        fprintf(stderr, "FacePickerBench needs a display\n");
        return bench::kNeedsDisplay;
    }
    ::DestroyWindow(hProbe);
    SetConfigFolder(bench::ProgramFolder());
    CTempDir users;
    SetUserPathRoot(users.Path());
    CreateUsersFolder();
    ::CreateDirectoryW(GetUserFolderPath(kOwnID).c_str(), nullptr);
    CMainCharBase own;
    own.m_id = kOwnID;
    own.ResetUserFaceGroups();
    for (uint32_t k = 0; k < FACEMAP_KIND_COUNT; ++k) {
        const stAnimationFaceGroup& group = CAnimationFaceHelp::GetSingleton()->m_groups[k];
        own.m_faceMap.range[k] = {static_cast<uint32_t>(group.base), static_cast<uint32_t>(group.num)};
        own.ResetFaceMap(k);
    }
    for (int i = 0; i < kOwnFaces; ++i) {
        const std::string name = "own" + std::to_string(i) + ".png";
        if (!WriteOwnFace(GetUserDefFacePath(std::wstring(name.begin(), name.end()), kOwnID), i)) {
            fprintf(stderr, "FacePickerBench could not write its own faces\n");
            return 1;
        }
        own.AddUserFace(name.c_str(), "", 0);
    }
    SetHistorySession(&own, nullptr);
    int nExit = 0;
    {
        CNoTarget target;
        CShowFaceDlg picker(&target, nullptr);
        // The first page decodes every picture.
        const double openStart = bench::Seconds(), openProcessor = ProcessSeconds();
        picker.Create(CShowFaceDlg::IDD, nullptr);
        picker.ShowWindow(SW_SHOWNA);
        picker.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const double dOpenMs = (bench::Seconds() - openStart) * 1e3, dOpenProcessorMs = (ProcessSeconds() - openProcessor) * 1e3;
        PumpPending();
        const int nCells = picker.m_nCellsUsed;
        double dSeconds = 0, dProcessor = 0;
        int nRounds = 0;
        while (dSeconds < 1.0 || nRounds < 5) {
            const double start = bench::Seconds(), startProcessor = ProcessSeconds();
            picker.LoadPageFaces();
            picker.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            dSeconds += bench::Seconds() - start;
            dProcessor += ProcessSeconds() - startProcessor;
            ++nRounds;
            PumpPending();
        }
        const double dPageMs = dSeconds * 1e3 / nRounds, dProcessorMs = dProcessor * 1e3 / nRounds;
        printf("%-40s %12d\n", "cells on the page", nCells);
        printf("%-40s %12.3f ms\n", "open, load and paint the first page", dOpenMs);
        printf("%-40s %12.3f ms\n", "  of it processor time", dOpenProcessorMs);
        printf("%-40s %12.3f ms/page\n", "reload and paint the page", dPageMs);
        printf("%-40s %12.3f ms/page\n", "  of it processor time", dProcessorMs);
        bench::Verdict("face picker reload and paint the page", dPageMs, "ms", kPageBudgetMs);
        if (nCells != CShowFaceDlg::PAGE_CELLS) {
            fprintf(stderr, "FacePickerBench: %d cells on the page, not %d\n", nCells, CShowFaceDlg::PAGE_CELLS);
            nExit = 1;
        }
        picker.DestroyWindow();
    }
    SetHistorySession(nullptr, nullptr);
    SetUserPathRoot(L"");
    return nExit;
}
