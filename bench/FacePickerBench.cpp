// The face picker's first page of "默认" filled to its 105 cells (the 95
// system faces and ten own pictures): the picker opened with the page
// loaded from the face library and the own-face files and painted, then the
// page reloaded and painted again and again. Prints both times, wall clock
// and processor; a page should take less than 200 ms. Beside the reload
// stands the same page done the plain way: the system faces' pictures
// decoded once through GDI+, as the picker keeps them, and each round the
// own faces decoded from their files and the grid with the 105 pictures
// drawn in a memory DC and copied into a bare window of the picker's size.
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

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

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

struct stRoundTimes {
    double dWallMs;
    double dProcessorMs;
};

// The wall clock and processor time of a round of the work, over at least
// five rounds and a second, each round's messages handled after it.
stRoundTimes TimeRounds(const std::function<void()>& work)
{
    double dSeconds = 0, dProcessor = 0;
    int nRounds = 0;
    while (dSeconds < 1.0 || nRounds < 5) {
        const double start = bench::Seconds(), startProcessor = ProcessSeconds();
        work();
        dSeconds += bench::Seconds() - start;
        dProcessor += ProcessSeconds() - startProcessor;
        ++nRounds;
        PumpPending();
    }
    return {dSeconds * 1e3 / nRounds, dProcessor * 1e3 / nRounds};
}

struct stDeleteBitmap {
    void operator()(HBITMAP hBitmap) const { ::DeleteObject(hBitmap); }
};
using BitmapPtr = std::unique_ptr<std::remove_pointer_t<HBITMAP>, stDeleteBitmap>;

// A picture decoded through GDI+ as a bitmap on white; null when it does
// not decode.
BitmapPtr Decode(Gdiplus::Bitmap& picture)
{
    HBITMAP hBitmap = nullptr;
    if (picture.GetLastStatus() != Gdiplus::Ok || picture.GetHBITMAP(Gdiplus::Color(255, 255, 255, 255), &hBitmap) != Gdiplus::Ok)
        return nullptr;
    return BitmapPtr(hBitmap);
}

BitmapPtr DecodeResource(HMODULE hModule, UINT nResource)
{
    HRSRC hInfo = ::FindResourceW(hModule, MAKEINTRESOURCEW(nResource), L"GIF");
    const DWORD nBytes = hInfo ? ::SizeofResource(hModule, hInfo) : 0;
    HGLOBAL hCopy = nBytes ? ::GlobalAlloc(GMEM_MOVEABLE, nBytes) : nullptr;
    if (!hCopy)
        return nullptr;
    memcpy(::GlobalLock(hCopy), ::LockResource(::LoadResource(hModule, hInfo)), nBytes);
    ::GlobalUnlock(hCopy);
    IStream* pStream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(hCopy, TRUE, &pStream))) {
        ::GlobalFree(hCopy);
        return nullptr;
    }
    BitmapPtr bitmap;
    {
        Gdiplus::Bitmap picture(pStream);
        bitmap = Decode(picture);
    }
    pStream->Release();
    return bitmap;
}

// The picker's page drawn the plain way into a bare window.
class CBarePage {
public:
    CBarePage(int nWidth, int nHeight, std::vector<std::wstring> ownFaces)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_ownFaces(std::move(ownFaces))
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr);
        const stAnimationFaceGroup& kind0 = CAnimationFaceHelp::GetSingleton()->m_groups[0];
        m_nFaceWidth = kind0.facewidth;
        m_nFaceHeight = kind0.faceheight;
        const int nSystem = std::min<int>(kind0.num, CShowFaceDlg::PAGE_CELLS);
        for (int n = 0; n < nSystem; ++n)
            m_systemFaces.push_back(DecodeResource(::GetModuleHandleW(L"Smileset.dll"), static_cast<UINT>(1300 + kind0.base + n)));
        m_hWnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, nWidth, nHeight, nullptr, nullptr,
                                   nullptr, nullptr);
    }
    ~CBarePage()
    {
        ::DestroyWindow(m_hWnd);
        m_systemFaces.clear();
        Gdiplus::GdiplusShutdown(m_gdiplus);
    }
    CBarePage(const CBarePage&) = delete;
    CBarePage& operator=(const CBarePage&) = delete;

    // The pictures that decoded, of the system faces and of the own ones.
    int Pictures() const { return m_nPictures; }

    void ReloadAndPaint()
    {
        std::vector<BitmapPtr> own;
        for (const std::wstring& path : m_ownFaces) {
            Gdiplus::Bitmap picture(path.c_str());
            own.push_back(Decode(picture));
        }
        HDC hdc = ::GetDC(m_hWnd);
        HDC hMem = ::CreateCompatibleDC(hdc);
        HBITMAP hCanvas = ::CreateCompatibleBitmap(hdc, m_nWidth, m_nHeight);
        HGDIOBJ hOldCanvas = ::SelectObject(hMem, hCanvas);
        DrawGrid(hMem);
        HDC hSource = ::CreateCompatibleDC(hdc);
        m_nPictures = 0;
        int nCell = 0;
        for (const std::vector<BitmapPtr>* pFaces : {&m_systemFaces, &own}) {
            for (const BitmapPtr& face : *pFaces)
                DrawPicture(hMem, hSource, nCell++, face.get());
        }
        ::DeleteDC(hSource);
        ::BitBlt(hdc, 0, 0, m_nWidth, m_nHeight, hMem, 0, 0, SRCCOPY);
        ::SelectObject(hMem, hOldCanvas);
        ::DeleteObject(hCanvas);
        ::DeleteDC(hMem);
        ::ReleaseDC(m_hWnd, hdc);
    }

private:
    static void Fill(HDC hdc, int x, int y, int cx, int cy, COLORREF colour)
    {
        ::SetBkColor(hdc, colour);
        const RECT rc = {x, y, x + cx, y + cy};
        ::ExtTextOutW(hdc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    }

    int CellWidth() const { return m_nFaceWidth + 5; }
    int RowHeight() const { return m_nFaceHeight + 5; }

    // The background, the white grid and its lines in the picker's colours.
    void DrawGrid(HDC hMem) const
    {
        const COLORREF kLine = RGB(220, 217, 217);
        const int nLeft = CShowFaceDlg::GRID_LEFT, nTop = CShowFaceDlg::GRID_TOP;
        const int nGridWidth = CShowFaceDlg::COLUMNS * CellWidth(), nGridHeight = CShowFaceDlg::ROWS * RowHeight();
        Fill(hMem, 0, 0, m_nWidth, m_nHeight, RGB(231, 243, 255));
        Fill(hMem, nLeft, nTop, nGridWidth, nGridHeight, RGB(255, 255, 255));
        for (int c = 1; c < CShowFaceDlg::COLUMNS; ++c)
            Fill(hMem, nLeft + c * CellWidth(), nTop, 1, nGridHeight, kLine);
        for (int r = 1; r < CShowFaceDlg::ROWS; ++r)
            Fill(hMem, nLeft, nTop + r * RowHeight(), nGridWidth, 1, kLine);
    }

    // Nothing for a picture that did not decode.
    void DrawPicture(HDC hMem, HDC hSource, int nCell, HBITMAP hPicture)
    {
        if (!hPicture)
            return;
        const int x = CShowFaceDlg::GRID_LEFT + nCell % CShowFaceDlg::COLUMNS * CellWidth() + 2;
        const int y = CShowFaceDlg::GRID_TOP + nCell / CShowFaceDlg::COLUMNS * RowHeight() + 2;
        HGDIOBJ hOld = ::SelectObject(hSource, hPicture);
        ::BitBlt(hMem, x, y, m_nFaceWidth, m_nFaceHeight, hSource, 0, 0, SRCCOPY);
        ::SelectObject(hSource, hOld);
        ++m_nPictures;
    }

    ULONG_PTR m_gdiplus = 0;
    int m_nWidth, m_nHeight;
    int m_nFaceWidth = 0, m_nFaceHeight = 0;
    std::vector<std::wstring> m_ownFaces;
    std::vector<BitmapPtr> m_systemFaces;
    HWND m_hWnd = nullptr;
    int m_nPictures = 0;
};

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
    std::vector<std::wstring> ownFaces;
    for (int i = 0; i < kOwnFaces; ++i) {
        const std::string name = "own" + std::to_string(i) + ".png";
        ownFaces.push_back(GetUserDefFacePath(std::wstring(name.begin(), name.end()), kOwnID));
        if (!WriteOwnFace(ownFaces.back(), i)) {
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
        const stRoundTimes page = TimeRounds([&] {
            picker.LoadPageFaces();
            picker.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        });
        CRect rcPicker;
        picker.GetClientRect(&rcPicker);
        picker.DestroyWindow();
        CBarePage bare(rcPicker.Width(), rcPicker.Height(), ownFaces);
        const stRoundTimes plain = TimeRounds([&] { bare.ReloadAndPaint(); });
        printf("%-40s %12d\n", "cells on the page", nCells);
        printf("%-40s %12.3f ms\n", "open, load and paint the first page", dOpenMs);
        printf("%-40s %12.3f ms\n", "  of it processor time", dOpenProcessorMs);
        printf("%-40s %12.3f ms/page\n", "reload and paint the page", page.dWallMs);
        printf("%-40s %12.3f ms/page\n", "  of it processor time", page.dProcessorMs);
        printf("%-40s %12.3f ms/page\n", "the same in a bare window", plain.dWallMs);
        printf("%-40s %12.3f ms/page\n", "  of it processor time", plain.dProcessorMs);
        bench::Verdict("face picker reload and paint the page", page.dWallMs, "ms", plain.dWallMs, bench::FigureBound{kPageBudgetMs});
        if (nCells != CShowFaceDlg::PAGE_CELLS || bare.Pictures() != CShowFaceDlg::PAGE_CELLS) {
            fprintf(stderr, "FacePickerBench: %d cells on the page and %d pictures in the bare one, not %d\n", nCells, bare.Pictures(),
                    CShowFaceDlg::PAGE_CELLS);
            nExit = 1;
        }
    }
    SetHistorySession(nullptr, nullptr);
    SetUserPathRoot(L"");
    return nExit;
}
