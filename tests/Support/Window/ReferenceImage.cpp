/*
 * Compares a captured picture with a reference PNG and reports the outcome as a gtest result.
 * MatchesReference builds the paths from the environment and the program's name;
 * MatchesReferenceFile then either writes the reference or loads it and calls CompareImages. A
 * mismatch leaves the actual and the diff picture in the output folder, and a later match deletes
 * them. PNGs go through GDI+, which is started on first use and not shut down here. Pixels are
 * 32-bit words with red, green and blue in the low 24 bits.
 */
#include "Support/Window/ReferenceImage.h"

#include <objidl.h>
// objidl.h first: the lean Windows headers leave out what GDI+ needs.
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {
const uint32_t kDiffering = 0xFF0000;
const uint32_t kOutside = 0xFF00FF;

bool StartGdiplus()
{
    static std::once_flag s_once;
    static bool s_bStarted = false;
    // Threads that arrive together wait for the one start. Its result is kept, so a failed start
    // is not tried again.
    std::call_once(s_once, [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        s_bStarted = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    });
    return s_bStarted;
}

bool PngEncoder(CLSID* pClsid)
{
    UINT nCount = 0, nSize = 0;
    Gdiplus::GetImageEncodersSize(&nCount, &nSize);
    if (!nSize)
        return false;
    // Sized in bytes, not entries: GDI+ puts the strings the entries point to, such as MimeType,
    // in the same block. The buffer must therefore outlive their use.
    std::vector<BYTE> buffer(nSize);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(nCount, nSize, pCodecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < nCount; ++i) {
        if (lstrcmpiW(pCodecs[i].MimeType, L"image/png") == 0) {
            *pClsid = pCodecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// Takes the largest of the three channel differences and ignores the top byte: 0x102030 against
// 0x10252F differs by 0, 5 and 1, which gives 5.
int ChannelDifference(uint32_t a, uint32_t b)
{
    int nLargest = 0;
    for (int nShift : {0, 8, 16})
        nLargest = std::max(nLargest, std::abs(static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF)));
    return nLargest;
}

// Two thirds of the way to white: the unchanged pixels stay recognisable
// behind the red ones.
uint32_t Faded(uint32_t p)
{
    uint32_t out = 0;
    // A channel of 0 becomes 170, 90 becomes 200 and 255 stays 255. No result exceeds 255, so
    // nothing spills into the next channel.
    for (int nShift : {0, 8, 16})
        out |= ((((p >> nShift) & 0xFF) + 2 * 255) / 3) << nShift;
    return out;
}

std::wstring Environment(const wchar_t* pszName)
{
    wchar_t sz[MAX_PATH] = {};
    DWORD n = ::GetEnvironmentVariableW(pszName, sz, MAX_PATH);
    // An unset variable gives 0, and a value too long for the buffer gives the size it needs; both
    // come back as empty.
    return n && n < MAX_PATH ? std::wstring(sz) : std::wstring();
}

// A path of the Linux side as Wine's Z: drive shows it.
std::wstring WindowsPathOf(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'/', L'\\');
    // /home/src becomes Z:\home\src, while C:/src only has its slashes turned.
    return path.empty() || path[0] != L'\\' ? path : L"Z:" + path;
}

// The Linux path of a file on Wine's Z: drive, for the reader of a failure.
std::string ShownPath(const std::wstring& path)
{
    std::wstring shown = path;
    if (shown.size() > 2 && (shown[0] == L'Z' || shown[0] == L'z') && shown[1] == L':') {
        shown.erase(0, 2);
        std::replace(shown.begin(), shown.end(), L'\\', L'/');
    }
    int n = ::WideCharToMultiByte(CP_UTF8, 0, shown.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // The count includes the closing null, hence one less; a failed conversion gives 0 and an
    // empty string.
    std::string out(n > 0 ? n - 1 : 0, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, shown.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring ProgramName()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring name = sz;
    // Without a separator find_last_of gives npos, and adding 1 wraps it to 0, so nothing is
    // erased.
    name.erase(0, name.find_last_of(L"\\/") + 1);
    return name.substr(0, name.find_last_of(L'.'));
}

// Makes each missing folder of a path.
void MakeFolders(const std::wstring& folder)
{
    // The search starts behind the drive's "Z:\". For Z:\a\b the loop makes Z:\a and the call
    // after it makes Z:\a\b. A folder that already exists just makes its call fail, which is
    // ignored.
    for (size_t i = folder.find(L'\\', 3); i != std::wstring::npos; i = folder.find(L'\\', i + 1))
        ::CreateDirectoryW(folder.substr(0, i).c_str(), nullptr);
    ::CreateDirectoryW(folder.c_str(), nullptr);
}

std::wstring FolderOf(const std::wstring& path)
{
    return path.substr(0, path.find_last_of(L'\\'));
}
} // namespace

stImageComparison CompareImages(const CPixelBuffer& expected, const CPixelBuffer& actual, int nChannelTolerance)
{
    stImageComparison out;
    out.bSameSize = expected.Width() == actual.Width() && expected.Height() == actual.Height();
    // The diff takes the larger width and the larger height, so it has room for both pictures.
    const int cx = std::max(expected.Width(), actual.Width()), cy = std::max(expected.Height(), actual.Height());
    out.diff = CPixelBuffer(cx, cy);
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) {
            const bool bInBoth = x < expected.Width() && y < expected.Height() && x < actual.Width() && y < actual.Height();
            // Pixels that only one picture has count as differing but leave nLargest alone: 10x10
            // against 12x10 adds 20.
            if (!bInBoth) {
                ++out.nDiffering;
                out.diff.At(x, y) = kOutside;
                continue;
            }
            const int nDifference = ChannelDifference(expected.At(x, y), actual.At(x, y));
            out.nLargest = std::max(out.nLargest, nDifference);
            // A difference equal to the tolerance still passes: with 2 allowed, 3 is the first to
            // count.
            const bool bDiffers = nDifference > nChannelTolerance;
            out.nDiffering += bDiffers;
            out.diff.At(x, y) = bDiffers ? kDiffering : Faded(actual.At(x, y));
        }
    }
    return out;
}

bool LoadPng(const std::wstring& path, CPixelBuffer* pOut)
{
    if (!StartGdiplus() || ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    Gdiplus::Bitmap picture(path.c_str());
    if (picture.GetLastStatus() != Gdiplus::Ok)
        return false;
    const int cx = static_cast<int>(picture.GetWidth()), cy = static_cast<int>(picture.GetHeight());
    Gdiplus::Rect rc(0, 0, cx, cy);
    Gdiplus::BitmapData data;
    // GDI+ converts to 32 bits a pixel here, whatever format the PNG is stored in.
    if (picture.LockBits(&rc, Gdiplus::ImageLockModeRead, PixelFormat32bppRGB, &data) != Gdiplus::Ok)
        return false;
    // Filled separately, so that *pOut stays untouched on every failure.
    CPixelBuffer image(cx, cy);
    for (int y = 0; y < cy; ++y) {
        // Stride is the distance between rows in bytes, so the offset is added before the cast to
        // pixels.
        const uint32_t* pRow = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
        for (int x = 0; x < cx; ++x)
            image.At(x, y) = pRow[x] & 0xFFFFFF;
    }
    picture.UnlockBits(&data);
    *pOut = std::move(image);
    return true;
}

bool SavePng(const CPixelBuffer& image, const std::wstring& path)
{
    CLSID clsid;
    if (image.Empty() || !StartGdiplus() || !PngEncoder(&clsid))
        return false;
    // No alpha in the file: GDI leaves it 0 where it draws.
    std::vector<uint32_t> opaque(image.Pixels().size());
    std::transform(image.Pixels().begin(), image.Pixels().end(), opaque.begin(), [](uint32_t p) { return p | 0xFF000000; });
    // This Bitmap constructor uses the caller's memory without copying it, so opaque has to live
    // until Save is done.
    Gdiplus::Bitmap picture(image.Width(), image.Height(), image.Width() * 4, PixelFormat32bppRGB,
                            reinterpret_cast<BYTE*>(opaque.data()));
    return picture.Save(path.c_str(), &clsid, nullptr) == Gdiplus::Ok;
}

::testing::AssertionResult MatchesReferenceFile(const CPixelBuffer& actual, const stReferenceFiles& files,
                                                const stImageTolerance& tolerance)
{
    // Comes before the update branch, so an empty capture cannot replace a reference.
    if (actual.Empty())
        return ::testing::AssertionFailure() << "nothing was captured to compare with " << ShownPath(files.reference);
    if (files.bUpdate) {
        MakeFolders(FolderOf(files.reference));
        if (!SavePng(actual, files.reference))
            return ::testing::AssertionFailure() << "cannot write the reference " << ShownPath(files.reference);
        return ::testing::AssertionSuccess() << "wrote the reference " << ShownPath(files.reference);
    }
    MakeFolders(files.outFolder);
    const std::wstring actualPath = files.outFolder + L"\\" + files.name + L".actual.png";
    const std::wstring diffPath = files.outFolder + L"\\" + files.name + L".diff.png";
    CPixelBuffer expected;
    // An unreadable reference ends here as well. Only the actual picture is written, since there
    // is nothing to make a diff against.
    if (!LoadPng(files.reference, &expected)) {
        SavePng(actual, actualPath);
        return ::testing::AssertionFailure() << "no reference image " << ShownPath(files.reference)
                                             << " (scripts/update-reference-images makes it); the picture is "
                                             << ShownPath(actualPath);
    }
    // The channel tolerance decides here which pixels differ; the pixel limit and the equal size
    // are judged by Matches below.
    const stImageComparison result = CompareImages(expected, actual, tolerance.nChannel);
    if (result.Matches(tolerance)) {
        // What an earlier mismatch left would only mislead.
        ::DeleteFileW(actualPath.c_str());
        ::DeleteFileW(diffPath.c_str());
        return ::testing::AssertionSuccess();
    }
    SavePng(actual, actualPath);
    SavePng(result.diff, diffPath);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the picture differs from " << ShownPath(files.reference) << ": ";
    if (!result.bSameSize)
        failure << actual.Width() << "x" << actual.Height() << " against " << expected.Width() << "x" << expected.Height() << ", ";
    return failure << result.nDiffering << " pixels off by more than " << tolerance.nChannel << " (at most "
                   << tolerance.nMaxPixels << " may), largest difference " << result.nLargest << "\n  actual: "
                   << ShownPath(actualPath) << "\n  diff:   " << ShownPath(diffPath);
}

::testing::AssertionResult MatchesReference(const CPixelBuffer& actual, const std::wstring& name,
                                            const stImageTolerance& tolerance)
{
    const std::wstring source = Environment(L"VORNA_SOURCE");
    if (source.empty())
        return ::testing::AssertionFailure() << "VORNA_SOURCE names no source tree: run the program through ctest";
    const std::wstring program = ProgramName();
    // A program name without '_' is used whole, as find then gives npos.
    const std::wstring module = program.substr(0, program.find(L'_'));
    std::wstring build = Environment(L"VORNA_BUILD");
    stReferenceFiles files;
    files.reference = WindowsPathOf(source) + L"\\tests\\" + module + L"\\ref\\" + name + L".png";
    // Without VORNA_BUILD the pictures go beside the working directory, under its parent.
    files.outFolder = (build.empty() ? std::wstring(L"..") : WindowsPathOf(build)) + L"\\reference-diffs\\" + module;
    files.name = name;
    // Only the exact value 1 turns updating on; any other value compares.
    files.bUpdate = Environment(L"VORNA_UPDATE_REFERENCES") == L"1";
    return MatchesReferenceFile(actual, files, tolerance);
}
