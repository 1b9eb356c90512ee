// The client's late binding of Easel.dll: the program below takes the
// library through its delay-import table, as the screen capture does, and
// uses the operations the capture uses.
#include "Easel/Binding/EaselBinding.h"
#include "Easel/Easel.h"
#include "Platform/Afx/RichEditCtrl.h"
#include "WySystem/LibraryLoader.h"

#include "EaselTestSupport.h"
#include "Support/OwnFolderChild.h"
#include "Support/TempDir.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Read before main, before any test could have touched the library.
const bool g_bLoadedAtStart = ::GetModuleHandleW(L"Easel.dll") != nullptr;

// The capture's own objects and its calls, from the start of a capture to
// its end: select an area, draw a rectangle, undo it and redo it.
struct CCaptureStandIn {
    CCanvas canvas;
    CDrawToolCatchRect catchRect;
    CDrawToolText text;
    CDrawToolPencil pencil;
    CDrawToolArrow arrow;
    CDrawToolEllipse ellipse;
    CDrawToolRect rect;

    void Run(CWnd* pOverlay, CTestPicture& screen, HBITMAP hFrozen)
    {
        CRect rcClient(0, 0, screen.Width(), screen.Height());
        canvas.InitCanvas(pOverlay, rcClient, hFrozen);
        text.SetWndAndRegion(pOverlay, rcClient);
        catchRect.SetRectColor(RGB(0, 0, 0));
        canvas.Lock();
        canvas.SelDrawTool(&catchRect);
        canvas.UnLock();
        canvas.OnLeftButtonDown(MK_LBUTTON, CPoint(10, 10));
        canvas.OnMouseMove(MK_LBUTTON, CPoint(50, 40));
        canvas.OnLeftButtonUp(0, CPoint(70, 50));
        canvas.OnSetCursor(CPoint(30, 30));
        canvas.OnRightButtonUp(0, CPoint(30, 30));

        canvas.SetColor(RGB(0, 0, 255));
        pencil.SetPenWidth(7);
        pencil.SetEraserWidth(5);
        text.SetFontSize(14);
        arrow.m_rcLimit = ellipse.m_rcLimit = pencil.m_rcLimit = rect.m_rcLimit = catchRect.m_rect;
        canvas.SelDrawTool(&rect);
        canvas.OnLeftButtonDown(MK_LBUTTON, CPoint(20, 20));
        canvas.OnLeftButtonUp(0, CPoint(40, 30));
        canvas.Present(screen.DC());
        canvas.UnDo();
        if (canvas.CanUnDo())
            canvas.ReDo();
        canvas.Present(screen.DC());
    }
};

std::string Demangled(const std::string& name)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
    if (status != 0)
        return name;
    std::string qualified = text.get();
    return qualified.substr(0, qualified.find('('));
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = towlower(c);
    return text;
}

std::wstring SystemFolder()
{
    wchar_t szFolder[MAX_PATH] = {};
    ::GetSystemDirectoryW(szFolder, MAX_PATH);
    return Lower(std::wstring(szFolder) + L"\\");
}

// Libraries named as two of the system's and as ours, that run no code
// (resources only), where a stranger could have put them.
const wchar_t* const kPlantedNames[] = {L"riched20.dll", L"dbghelp.dll"};
void Plant(const std::wstring& folder, const wchar_t* pszName)
{
    EXPECT_TRUE(::CopyFileW((FolderOf(ModulePath(nullptr)) + L"Cameo.dll").c_str(), (folder + pszName).c_str(), FALSE));
}

// Runs this program's child cases from a folder of their own holding the
// given Easel.dll (none when empty), in that folder or the given working
// folder; answers the child's exit code.
DWORD RunChildWith(const std::wstring& easelDll, const wchar_t* expectation, const std::wstring& workingFolder = L"",
                   bool bPlant = false)
{
    stOwnFolderChild run;
    run.filter = L"BindingChild.*";
    run.variable = L"VORNA_EASEL_CHILD";
    run.value = expectation;
    run.workingFolder = workingFolder;
    run.prepare = [&](const std::wstring& folder) {
        if (!easelDll.empty()) {
            EXPECT_TRUE(::CopyFileW(easelDll.c_str(), (folder + L"Easel.dll").c_str(), FALSE));
        }
        if (bPlant) {
            for (const wchar_t* pszName : kPlantedNames)
                Plant(folder, pszName);
        }
    };
    return RunOwnFolderChild(run);
}

TEST(EaselBindingTest, LibraryIsLoadedWhenBoundNotAtStart)
{
    EXPECT_FALSE(g_bLoadedAtStart);
    std::string missing = "unset";
    ASSERT_TRUE(EaselBind(&missing));
    EXPECT_EQ(missing, "");
    HMODULE hEasel = ::GetModuleHandleW(L"Easel.dll");
    ASSERT_NE(hEasel, nullptr);
    EXPECT_EQ(ModulePath(hEasel), FolderOf(ModulePath(nullptr)) + L"Easel.dll");
    EXPECT_TRUE(EaselBind());
}

// The capture takes 26 operations from the library; the rest of what it
// uses (colours, widths, limits, locking) is inline in the headers.
TEST(EaselBindingTest, CaptureTakesItsOperationsFromTheLibrary)
{
    const std::set<std::string> expected = {
        "CCanvas::CCanvas", "CCanvas::~CCanvas", "CCanvas::InitCanvas", "CCanvas::SelDrawTool", "CCanvas::ReDo",
        "CCanvas::UnDo", "CCanvas::CanUnDo", "CCanvas::Present", "CCanvas::OnSetCursor", "CCanvas::OnMouseMove",
        "CCanvas::OnLeftButtonDown", "CCanvas::OnLeftButtonUp", "CCanvas::OnRightButtonUp",
        "CDrawToolText::SetFontSize",
        "CDrawToolCatchRect::CDrawToolCatchRect", "CDrawToolCatchRect::~CDrawToolCatchRect",
        "CDrawToolText::CDrawToolText", "CDrawToolText::~CDrawToolText",
        "CDrawToolPencil::CDrawToolPencil", "CDrawToolPencil::~CDrawToolPencil",
        "CDrawToolArrow::CDrawToolArrow", "CDrawToolArrow::~CDrawToolArrow",
        "CDrawToolEllipse::CDrawToolEllipse", "CDrawToolEllipse::~CDrawToolEllipse",
        "CDrawToolRect::CDrawToolRect", "CDrawToolRect::~CDrawToolRect",
    };
    std::set<std::string> imported;
    for (const std::string& name : EaselImports())
        imported.insert(Demangled(name));
    EXPECT_EQ(imported, expected);
}

TEST(EaselBindingTest, CaptureDrawsThroughTheLibrary)
{
    ASSERT_TRUE(EaselBind());
    CCanvasHost overlay;
    ASSERT_TRUE(overlay.CreateHost());
    CTestPicture screen(100, 60, RGB(255, 255, 255));
    HBITMAP hFrozen = MakeFilledBitmap(100, 60, RGB(255, 255, 255));
    auto capture = std::make_unique<CCaptureStandIn>();
    capture->Run(&overlay, screen, hFrozen);
    ::DeleteObject(hFrozen);
    // The selection stays readable after its frame became a step.
    EXPECT_EQ(CRect(capture->catchRect.m_rect), CRect(10, 10, 70, 50));
    EXPECT_EQ(capture->catchRect.m_nMode, CDrawToolCatchRect::MODE_NONE);
    // The selection frame went into the history when the rectangle tool
    // was chosen; the rectangle came back with the redo.
    EXPECT_EQ(screen.Pixel(10, 30), RGB(0, 0, 0));
    EXPECT_EQ(screen.Pixel(20, 25), RGB(0, 0, 255));
    EXPECT_TRUE(capture->canvas.CanUnDo());
    capture.reset();
}

TEST(EaselBindingTest, MissingLibraryIsReported)
{
    EXPECT_EQ(RunChildWith(L"", L"absent"), 0u);
}

TEST(EaselBindingTest, LibraryOfAnotherVersionIsReported)
{
    std::wstring standIn = FolderOf(ModulePath(nullptr)) + L"standin\\Easel.dll";
    ASSERT_NE(::GetFileAttributesW(standIn.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(RunChildWith(standIn, L"partial"), 0u);
}

TEST(EaselBindingTest, LibrariesLyingInTheWorkingFolderOrAsTheSystemsAreNotTaken)
{
    // The working folder holds a whole Easel.dll and libraries named as the
    // system's, which lie beside the program too; Easel.dll does not.
    CTempDir work;
    EXPECT_TRUE(::CopyFileW((FolderOf(ModulePath(nullptr)) + L"Easel.dll").c_str(), work.File(L"Easel.dll").c_str(), FALSE));
    for (const wchar_t* pszName : kPlantedNames)
        Plant(work.Path(), pszName);
    EXPECT_EQ(RunChildWith(L"", L"planted", work.Path(), true), 0u);
}

// The halves of the cases above that run in the child's own folder.
TEST(BindingChild, BindFails)
{
    const char* expectation = std::getenv("VORNA_EASEL_CHILD");
    if (!expectation || std::string(expectation) == "planted")
        GTEST_SKIP() << "runs only as the child of the cases above";
    std::string missing = "unset";
    EXPECT_FALSE(EaselBind(&missing));
    EXPECT_EQ(missing, std::string(expectation) == "partial" ? EaselImports().front() : "");
}

TEST(BindingChild, PlantedLibrariesStayOut)
{
    const char* expectation = std::getenv("VORNA_EASEL_CHILD");
    if (!expectation || std::string(expectation) != "planted")
        GTEST_SKIP() << "runs only as the child of the case above";
    // What every program does first.
    ASSERT_TRUE(appLimitLibrarySearch());
    std::string missing = "unset";
    EXPECT_FALSE(EaselBind(&missing));
    EXPECT_EQ(missing, "") << "the library is missing from the program folder";
    EXPECT_EQ(::GetModuleHandleW(L"Easel.dll"), nullptr);

    ASSERT_TRUE(AfxInitRichEdit2());
    EXPECT_EQ(Lower(FolderOf(ModulePath(::GetModuleHandleW(L"riched20.dll")))), SystemFolder());
    HMODULE hDbgHelp = appLoadSystemLibrary(L"dbghelp.dll");
    ASSERT_NE(hDbgHelp, nullptr);
    EXPECT_EQ(Lower(FolderOf(ModulePath(hDbgHelp))), SystemFolder());
    ::FreeLibrary(hDbgHelp);
}

} // namespace
