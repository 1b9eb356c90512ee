/*
 * Checks a read-only COM stream over a GIF resource, from single reads and seeks up to GDI+
 * decoding a picture through it. The pictures come from a face library next to the test program,
 * and the same resource read directly through Win32 gives the bytes to compare with. Error answers
 * are pinned down as well: missing resources, refused origins and the operations that are not
 * implemented.
 */
#include "IM/ChatBase/ResourceStream.h"

#include "IM/ChatBase/ChatTextScanner.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <string>
#include <vector>

namespace {

// Keeps the trailing backslash, so a file name can be appended directly: C:\out\t.exe gives
// C:\out\. Without any backslash, npos + 1 is 0 and the result is empty.
std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// The face library of the build, loaded once for the program.
HMODULE Smileset()
{
    // Never freed, so resource pointers into the module stay valid for the whole run. A failed
    // load leaves null for good, which the first test asserts against.
    static HMODULE s_hModule = ::LoadLibraryW((ProgramFolder() + L"Smileset.dll").c_str());
    return s_hModule;
}

LPCWSTR FaceResource(uint32_t nFace)
{
    return MAKEINTRESOURCEW(GetFaceResource(nFace).nID);
}

// Reads past the stream under test, to have an independent copy. Empty when the module has no GIF
// resource of that name; nothing needs freeing, as the data belongs to the loaded module.
std::string ResourceBytes(LPCWSTR pszName)
{
    HRSRC hInfo = ::FindResourceW(Smileset(), pszName, L"GIF");
    if (!hInfo)
        return std::string();
    const char* pData = static_cast<const char*>(::LockResource(::LoadResource(Smileset(), hInfo)));
    return std::string(pData, ::SizeofResource(Smileset(), hInfo));
}

LARGE_INTEGER Move(long long n)
{
    LARGE_INTEGER move;
    move.QuadPart = n;
    return move;
}

TEST(ResourceStream, ReadsAndSeeksStayInsideTheResource)
{
    ASSERT_NE(nullptr, Smileset());
    const std::string bytes = ResourceBytes(FaceResource(12));
    ASSERT_GT(bytes.size(), 16u);
    const ULONG nSize = static_cast<ULONG>(bytes.size());
    CResourceStream stream(FaceResource(12), Smileset());
    EXPECT_EQ(nSize, stream.GetSize());

    enum { SEEK, READ };
    struct Step {
        const char* what;
        int nOp;
        long long nArg;  // seek: the move; read: the bytes asked for
        DWORD dwOrigin;
        HRESULT hr;
        long long nExpected;  // seek: the new position; read: the offset read from, -1 for nothing
        ULONG nCopied;
    };
    // The steps share one stream, so each row starts where the last one left the position: 6 read,
    // then 4 gives 10, back 4 gives 6, 2 more give 8. Rows cannot be moved or removed alone.
    const Step kSteps[] = {
        {"the first bytes", READ, 6, 0, S_OK, 0, 6},
        {"nothing asked", READ, 0, 0, S_OK, -1, 0},
        {"on from there", READ, 4, 0, S_OK, 6, 4},
        {"back from the current position", SEEK, -4, STREAM_SEEK_CUR, S_OK, 6, 0},
        {"again", READ, 2, 0, S_OK, 6, 2},
        {"to four before the end", SEEK, nSize - 4, STREAM_SEEK_SET, S_OK, nSize - 4, 0},
        {"past the end copies the rest", READ, 100, 0, S_OK, nSize - 4, 4},
        {"at the end copies nothing", READ, 100, 0, S_OK, -1, 0},
        {"from the end is refused", SEEK, -4, STREAM_SEEK_END, E_NOTIMPL, nSize, 0},
        {"beyond the end is kept", SEEK, nSize + 100, STREAM_SEEK_SET, S_OK, nSize + 100, 0},
        {"reading there copies nothing", READ, 10, 0, S_OK, -1, 0},
        {"only the low 32 bits count", SEEK, 0x100000002LL, STREAM_SEEK_SET, S_OK, 2, 0},
        {"from there", READ, 3, 0, S_OK, 2, 3},
        {"an unknown origin", SEEK, 0, 7, E_NOTIMPL, 5, 0},
    };
    for (const Step& s : kSteps) {
        if (s.nOp == SEEK) {
            ULARGE_INTEGER pos;
            // A value no step expects, so that a position left unwritten shows up. A refused seek
            // has its output unchecked.
            pos.QuadPart = 12345;
            EXPECT_EQ(s.hr, stream.Seek(Move(s.nArg), s.dwOrigin, &pos)) << s.what;
            if (s.hr == S_OK) {
                EXPECT_EQ(static_cast<ULONGLONG>(s.nExpected), pos.QuadPart) << s.what;
            }
            continue;
        }
        // One byte more than asked for, filled with a marker. It gives even a read of nothing a
        // valid buffer and lets the check below see a write past the copied bytes.
        std::vector<char> buffer(static_cast<size_t>(s.nArg) + 1, '\x7F');
        ULONG nRead = 999;
        EXPECT_EQ(s.hr, stream.Read(buffer.data(), static_cast<ULONG>(s.nArg), &nRead)) << s.what;
        EXPECT_EQ(s.nCopied, nRead) << s.what;
        if (s.nExpected >= 0) {
            EXPECT_EQ(bytes.substr(static_cast<size_t>(s.nExpected), s.nCopied), std::string(buffer.data(), nRead))
                << s.what;
        }
        EXPECT_EQ('\x7F', buffer[nRead]) << s.what;
    }
    // The position where the refused seeks left it.
    ULARGE_INTEGER pos;
    ASSERT_EQ(S_OK, stream.Seek(Move(0), STREAM_SEEK_CUR, &pos));
    // The seek to 0x100000002 kept the low half, 2, and the read of 3 made it 5; the seek with the
    // unknown origin moved nothing.
    EXPECT_EQ(5u, pos.QuadPart);
}

TEST(ResourceStream, AMissingResourceAnswersUnexpected)
{
    const struct {
        const char* what;
        LPCWSTR pszName;
        HMODULE hModule;
    } kCases[] = {
        {"no such id", MAKEINTRESOURCEW(9999), Smileset()},
        {"a bitmap, not a GIF", FaceResource(2051), Smileset()},
        {"no such name", L"NOFACE", Smileset()},
        {"a module without faces", MAKEINTRESOURCEW(1012), ::GetModuleHandleW(nullptr)},
    };
    for (const auto& c : kCases) {
        CResourceStream stream(c.pszName, c.hModule);
        EXPECT_EQ(0u, stream.GetSize()) << c.what;
        char buffer[4];
        ULONG nRead = 999;
        EXPECT_EQ(E_UNEXPECTED, stream.Read(buffer, sizeof(buffer), &nRead)) << c.what;
        EXPECT_EQ(0u, nRead) << c.what;
        // Asking for nothing succeeds even without a resource or a place for the count, while a
        // null buffer is reported ahead of the missing resource.
        EXPECT_EQ(S_OK, stream.Read(buffer, 0, nullptr)) << c.what;
        EXPECT_EQ(E_INVALIDARG, stream.Read(nullptr, 4, nullptr)) << c.what;
    }
}

TEST(ResourceStream, ItIsItsOwnInterfaceAndReadOnly)
{
    CResourceStream stream(FaceResource(12), Smileset());
    const IID* kOwn[] = {&IID_IUnknown, &IID_ISequentialStream, &IID_IStream};
    for (const IID* pIID : kOwn) {
        void* pv = nullptr;
        EXPECT_EQ(S_OK, stream.QueryInterface(*pIID, &pv));
        EXPECT_EQ(static_cast<IStream*>(&stream), pv);
    }
    // Starts out non-null, so the check shows that a refused query clears the pointer.
    void* pv = &stream;
    EXPECT_EQ(E_NOINTERFACE, stream.QueryInterface(IID_IDispatch, &pv));
    EXPECT_EQ(nullptr, pv);
    // The count stays 1 whatever is called: the stream lives on the stack, and a Release must not
    // destroy it.
    EXPECT_EQ(1u, stream.AddRef());
    EXPECT_EQ(1u, stream.Release());
    EXPECT_EQ(1u, stream.Release());

    ULONG nWritten = 0;
    EXPECT_EQ(E_UNEXPECTED, stream.Write("x", 1, &nWritten));
    ULARGE_INTEGER size = {};
    STATSTG stat = {};
    IStream* pClone = nullptr;
    EXPECT_EQ(E_NOTIMPL, stream.SetSize(size));
    EXPECT_EQ(E_NOTIMPL, stream.CopyTo(&stream, size, nullptr, nullptr));
    EXPECT_EQ(E_NOTIMPL, stream.Commit(0));
    EXPECT_EQ(E_NOTIMPL, stream.Revert());
    EXPECT_EQ(E_NOTIMPL, stream.LockRegion(size, size, 0));
    EXPECT_EQ(E_NOTIMPL, stream.UnlockRegion(size, size, 0));
    EXPECT_EQ(E_NOTIMPL, stream.Stat(&stat, 0));
    EXPECT_EQ(E_NOTIMPL, stream.Clone(&pClone));
}

TEST(ResourceStream, GdiPlusDecodesAFaceThroughIt)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&token, &input, nullptr));
    {
        // The inner scope destroys the bitmap and then its stream before GdiplusShutdown, as GDI+
        // objects must not outlive it. The stream is declared first because the bitmap may go on
        // reading from it.
        CResourceStream stream(FaceResource(12), Smileset());
        Gdiplus::Bitmap bitmap(&stream);
        ASSERT_EQ(Gdiplus::Ok, bitmap.GetLastStatus());
        EXPECT_EQ(24u, bitmap.GetWidth());
        EXPECT_EQ(24u, bitmap.GetHeight());
        EXPECT_EQ(2u, bitmap.GetFrameCount(&Gdiplus::FrameDimensionTime));
        // The face's middle is drawn, not left transparent.
        Gdiplus::Color middle;
        ASSERT_EQ(Gdiplus::Ok, bitmap.GetPixel(12, 12, &middle));
        EXPECT_EQ(255, middle.GetA());
    }
    Gdiplus::GdiplusShutdown(token);
}

} // namespace
