// The chat edits under a virtual display: the chat text of faces and
// pictures, the forms a copy offers, the pictures of a message to send,
// the object cap, pastes of real clipboard contents (hostile ones
// included), the emoticon tip, saving a face, and the input box and the
// face picker on the screen.
#include "IM/ChatBase/ChatDataSource.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/ChatBase/HTMLFormatParser.h"
#include "IM/ChatBase/ResourceStream.h"
#include "IM/ChatBase/WYIMSendRichEdit.h"
#include "IM/Face/EmotionTransTip.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/ShellServices/FileDigest.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/DataList/AnimationFaceHelp.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Platform/Afx/Image.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Picture codes carry the server time in whole minutes, here 1700000000 / 60 = 28333333. The tests
// compare that number exactly, so the time must not move on during a test.
const uint32_t kOwnID = 4321;
const uint32_t kServerTime = 1700000000;

// A constant tick count stops CTimeCounter, so the server time set in SetUp stays at kServerTime
// however long a test takes.
uint32_t FixedClock()
{
    return 50000;
}

// The animation never ticks: pictures stay on their first frame.
class CStillClock : public IGifAnimationClock {
public:
    // Waits for the stop handle alone and without a timeout. The call returns true once the stop
    // is signalled and false if the wait itself fails, so no frame change comes out of it and
    // screen pictures can be compared.
    bool WaitTick(HANDLE hStop) override { return ::WaitForSingleObject(hStop, INFINITE) == WAIT_OBJECT_0; }
};

// Keeps the trailing backslash, so a file name can be appended directly. Without any backslash
// find_last_of gives npos, npos + 1 wraps to 0 and the result is empty.
std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

HBITMAP SolidBitmap(int cx, int cy, COLORREF cr)
{
    HDC hScreen = ::GetDC(nullptr);
    // Made from the screen DC and not from the memory DC: a new memory DC holds a monochrome
    // bitmap, and a bitmap compatible with it would lose the colour.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    RECT rc = {0, 0, cx, cy};
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    ::FillRect(hdc, &rc, hBrush);
    ::DeleteObject(hBrush);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hScreen);
    // The old object was selected back before the DC was deleted, so the bitmap is free for use
    // elsewhere. It belongs to the caller, who passes it to a CImage or to the clipboard.
    return hBitmap;
}

// A picture of one colour, written by GDI+ in the format given.
bool WritePicture(const std::wstring& path, int cx, int cy, COLORREF cr, REFGUID format)
{
    CImage image;
    image.Attach(SolidBitmap(cx, cy, cr));
    return SUCCEEDED(image.Save(path.c_str(), format));
}

HGLOBAL GlobalOf(const void* pData, size_t nBytes)
{
    // The clipboard takes memory handles allocated as moveable, which is why the data is copied in
    // through GlobalLock. The caller owns the block until the clipboard has accepted it.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, nBytes);
    memcpy(::GlobalLock(h), pData, nBytes);
    ::GlobalUnlock(h);
    return h;
}

HGLOBAL GlobalText(const std::wstring& text)
{
    // The terminating NUL is counted in, because text formats on the clipboard end at it and no
    // length travels with them.
    return GlobalOf(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

// A packed 24-bit DIB of one colour.
HGLOBAL SolidDib(int cx, int cy, COLORREF cr)
{
    // DIB rows are padded to a multiple of four bytes. A width of 12 gives (36 + 3) & ~3 = 36,
    // with no padding; a width of 10 would give (30 + 3) & ~3 = 32.
    const int nStride = (cx * 3 + 3) & ~3;
    std::vector<char> bytes(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(nStride * cy));
    // The vector starts zeroed, so the header fields not set here are 0, among them biCompression,
    // which then means uncompressed RGB. The pixels follow right after the header, as a packed DIB
    // without a colour table needs.
    BITMAPINFOHEADER* pHeader = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
    pHeader->biSize = sizeof(BITMAPINFOHEADER);
    pHeader->biWidth = cx;
    pHeader->biHeight = cy;
    pHeader->biPlanes = 1;
    pHeader->biBitCount = 24;
    unsigned char* pBits = reinterpret_cast<unsigned char*>(pHeader + 1);
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) {
            unsigned char* p = pBits + y * nStride + x * 3;
            // A 24-bit DIB stores blue, green and red in this order, the reverse of how RGB()
            // lists them.
            p[0] = GetBValue(cr);
            p[1] = GetGValue(cr);
            p[2] = GetRValue(cr);
        }
    }
    return GlobalOf(bytes.data(), bytes.size());
}

// A metafile picture of a filled rectangle, its extent in HIMETRIC.
HGLOBAL MetafilePicture(int nExtX, int nExtY)
{
    HDC hdc = ::CreateMetaFileW(nullptr);
    ::SetWindowExtEx(hdc, 100, 100, nullptr);
    HBRUSH hBrush = ::CreateSolidBrush(RGB(0, 0, 255));
    RECT rc = {0, 0, 100, 100};
    ::FillRect(hdc, &rc, hBrush);
    ::DeleteObject(hBrush);
    // With MM_ANISOTROPIC the extents count in hundredths of a millimetre: 529 by 264 is 5.29 by
    // 2.64 mm, about 20 by 10 pixels at 96 dpi. The block holds the metafile handle itself and not
    // its contents, so the handle has to live as long as the block is used.
    METAFILEPICT pict = {MM_ANISOTROPIC, nExtX, nExtY, ::CloseMetaFile(hdc)};
    return GlobalOf(&pict, sizeof(pict));
}

std::string ClipboardHtml(const std::wstring& fragment)
{
    // All four offsets are -1, so a reader cannot cut the fragment out by position and has to look
    // for the two marker comments. The clipboard's HTML format is UTF-8, hence the conversion.
    return "Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:-1\r\nEndFragment:-1\r\n<html><body><!--StartFragment-->" +
           appWideToAnsi(fragment, CP_UTF8) + "<!--EndFragment--></body></html>";
}

// The clipboard as another program leaves it: the formats given, each
// under its number, nothing else.
void PutOnClipboard(const std::vector<std::pair<UINT, HANDLE>>& formats)
{
    // Emptying drops the forms of earlier cases, which could otherwise be pasted in place of the
    // ones under test. The clipboard owns a handle once it has accepted it, so none is freed here.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    for (const auto& format : formats)
        ::SetClipboardData(format.first, format.second);
    ::CloseClipboard();
}

// The clipboard's text of a format, up to its first NUL.
template <class Char>
std::basic_string<Char> ClipboardString(UINT nFormat)
{
    std::basic_string<Char> text;
    if (!::OpenClipboard(nullptr))
        return text;
    // The handle stays the clipboard's property: it is locked and copied before the clipboard
    // closes, and not freed. A clipboard that will not open and a missing format both give an
    // empty text, so tests ask IsClipboardFormatAvailable when a format has to be absent.
    if (HANDLE h = ::GetClipboardData(nFormat)) {
        text = static_cast<const Char*>(::GlobalLock(h));
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return text;
}

std::wstring ClipboardText(UINT nFormat)
{
    return ClipboardString<wchar_t>(nFormat);
}

std::string ClipboardBytes(UINT nFormat)
{
    return ClipboardString<char>(nFormat);
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search goes on one character after the last hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1))
        ++n;
    return n;
}

std::wstring MD5Of(const std::wstring& path)
{
    // Room for 32 hex digits and the NUL. A file that cannot be digested gives an empty string;
    // the test that builds file names from a digest therefore checks its length first.
    char sz[33] = {};
    return GetFileMD5(appWideToAnsi(path).c_str(), sz) ? appAnsiToWide(sz) : std::wstring();
}

// Stands in for the chat input where a picker test is about layout, paging or hiding. The test
// that clicks cells passes the chat edit itself, to see the picks arrive as text.
class FacePickerTarget : public IFacePickerTarget {
public:
    void InsertPickedFace(int nFace) override { m_faces.push_back(nFace); }
    void InsertPickedPicture(const std::wstring& path) override { m_pictures.push_back(path); }
    std::vector<int> m_faces;
    std::vector<std::wstring> m_pictures;
};

class ChatEdit : public ::testing::Test {
protected:
    // Runs again for the derived picker fixture. The config folder is a static, so it outlives
    // both suites and the path given to SetConfigFolder stays valid; making the same directory a
    // second time fails without harm.
    static void SetUpTestSuite()
    {
        LoadAppResources();
        ::LoadLibraryW((ProgramFolder() + L"Smileset.dll").c_str());
        ::OleInitialize(nullptr);
        // The animated-face table of an installation: the three groups.
        static CTempDir s_config;
        ::CreateDirectoryW(s_config.File(L"data").c_str(), nullptr);
        // The picker tests count on these groups: kind 0 has 95 faces of 26 pixels and kind 1 has
        // 58 faces starting at number 101. Changing a number here changes their expected pages,
        // cells and face codes.
        WriteWholeFile(s_config.File(L"data\\animationface.xml"),
                       "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<AnimationFace>\n"
                       "  <Faces base=\"0\" num=\"95\" facewidth=\"26\" faceheight=\"26\"><Face transstr=\"a\" faceid=\"0\"/></Faces>\n"
                       "  <Faces base=\"101\" num=\"58\" facewidth=\"25\" faceheight=\"25\"><Face transstr=\"b\" faceid=\"101\"/></Faces>\n"
                       "  <Faces base=\"200\" num=\"52\" facewidth=\"25\" faceheight=\"25\"><Face transstr=\"c\" faceid=\"200\"/></Faces>\n"
                       "</AnimationFace>\n");
        SetConfigFolder(s_config.Path());
    }

    void SetUp() override
    {
        // The result of LoadLibraryW is not looked at in SetUpTestSuite, so a missing library is
        // noticed here and not later as faces that fail to insert.
        ASSERT_NE(nullptr, ::GetModuleHandleW(L"Smileset.dll"));
        WyGifProcesser::SetAnimationClock(&m_clock);
        SetUserPathRoot(m_dir.Path());
        // The clock source is replaced before the counter exists and before the server time is
        // set, so both start from the fixed tick.
        CTimeCounter::SetClockSource(FixedClock);
        CTimeCounter::NewInstance();
        CIMTimeManager::NewInstance()->SetServerTime(kServerTime);
        CMainCharacter::NewInstance()->m_id = kOwnID;
        CHTMLFormatParser::NewInstance();
        CreateUsersFolder();
        ::CreateDirectoryW(GetUserFolderPath(kOwnID).c_str(), nullptr);
        m_hParent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 40, 40, 320, 140, nullptr, nullptr, nullptr, nullptr);
        m_edit = std::make_unique<CWYIMSendRichEdit>();
        ASSERT_TRUE(m_edit->Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 140), CWnd::FromHandle(m_hParent), 1001));
        m_edit->Init(m_hParent);
        m_edit->SetBackgroundColor(FALSE, RGB(255, 255, 255));
        CHARFORMATW cf = {};
        cf.cbSize = sizeof(cf);
        cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_CHARSET;
        // Character heights are in twips, a twentieth of a point, so 180 is 9 points. Size and
        // face affect the reference pictures and the positions the tests compute from characters.
        cf.yHeight = 180;
        cf.bCharSet = GB2312_CHARSET;
        wcscpy(cf.szFaceName, L"宋体");
        m_edit->SetDefaultCharFormat(cf);
        PumpPending();
        m_picture = m_dir.File(L"red.png");
        ASSERT_TRUE(WritePicture(m_picture, 20, 14, RGB(220, 30, 30), Gdiplus::ImageFormatPNG));
    }

    // The edit goes before its parent window and before the singletons. The GIF clock is reset
    // after the edit is gone, since pictures in the edit may still wait on m_clock, which dies
    // with the fixture.
    void TearDown() override
    {
        m_edit.reset();
        ::DestroyWindow(m_hParent);
        CEmotionTransTip::Destroy();
        CHTMLFormatParser::RemoveInstance();
        CMainCharacter::RemoveInstance();
        CIMTimeManager::RemoveInstance();
        CTimeCounter::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        SetUserPathRoot(L"");
        WyGifProcesser::SetAnimationClock(nullptr);
    }

    void Append(const std::wstring& text)
    {
        m_edit->SetSel(-1, -1);
        m_edit->ReplaceSel(text.c_str());
    }
    void AppendFace(int nFace)
    {
        // The selection is moved first, so the face is added and does not replace what a test had
        // selected. A refused insert returns -1, which fails the assertion and leaves just this
        // helper.
        m_edit->SetSel(-1, -1);
        ASSERT_GE(m_edit->InsertSysFace(nFace), 0);
    }
    void AppendPicture(const std::wstring& path)
    {
        m_edit->SetSel(-1, -1);
        ASSERT_GE(m_edit->InsertImage(path.c_str()), 0);
    }
    // GetEncodeUBB puts a character format header before the text; it is stripped so that tests
    // can compare the content alone. Here a picture shows as its number in the box, while
    // GetSendUBB writes a digest name.
    std::wstring Body()
    {
        std::wstring text;
        m_edit->GetEncodeUBB(text, 0, -1);
        return GetChatTextBody(text);
    }
    std::wstring PictureFolder() { return GetSRImagePath(kOwnID); }
    // Redraws the window with its children at once and lets queued messages finish before the
    // capture, so that the picture does not show a half-updated state.
    CPixelBuffer Shot(HWND hWnd)
    {
        ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(hWnd);
    }

    CStillClock m_clock;
    CTempDir m_dir;
    HWND m_hParent = nullptr;
    std::unique_ptr<CWYIMSendRichEdit> m_edit;
    std::wstring m_picture;
};

TEST_F(ChatEdit, CopyOffersThePrivateFormHtmlAndPlainText)
{
    Append(L"a");
    AppendFace(5);
    Append(L"b");
    std::wstring encoded;
    EXPECT_TRUE(m_edit->GetEncodeUBB(encoded, 0, -1));
    CHARFORMATW cf = {};
    cf.cbSize = sizeof(cf);
    m_edit->GetDefaultCharFormat(cf);
    // The whole encoded text is compared here, header included, and the expected header is built
    // from the edit's own default format. Most other tests look at the body alone.
    EXPECT_EQ(FormatChatText(cf, L"a【/5】b"), encoded);

    m_edit->SetSel(0, -1);
    m_edit->SendMessage(WM_COPY);
    // The same selection goes out in three forms: the private one keeps the face as a code, plain
    // text has a space in its place, and the HTML form refers to an image file in the temp folder.
    EXPECT_EQ(L"a【/5】b", ClipboardText(m_edit->m_nfmtSysFaceID));
    EXPECT_EQ(L"a b", ClipboardText(CF_UNICODETEXT));
    const std::string html = ClipboardBytes(m_edit->m_nfmtHtml);
    EXPECT_EQ(1u, Count(html, "<IMG")) << html;
    EXPECT_EQ(1u, Count(html, "vorna_sysface_5.gif")) << html;

    // The face's file is resource 1005's first frame.
    wchar_t szTemp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, szTemp);
    CImage saved, resource;
    ASSERT_HRESULT_SUCCEEDED(saved.Load((std::wstring(szTemp) + L"vorna_sysface_5.gif").c_str()));
    // Face n is resource 1000 + n, so face 5 is 1005. The size is asserted before the pixels,
    // which are sampled at every third column and row.
    CResourceStream stream(MAKEINTRESOURCEW(1005), ::GetModuleHandleW(L"Smileset.dll"));
    ASSERT_HRESULT_SUCCEEDED(resource.Load(&stream));
    ASSERT_EQ(resource.GetWidth(), saved.GetWidth());
    for (int y = 0; y < resource.GetHeight(); y += 3) {
        for (int x = 0; x < resource.GetWidth(); x += 3)
            ASSERT_EQ(resource.GetPixel(x, y), saved.GetPixel(x, y)) << x << "," << y;
    }

    // An object takes one character position: "a" is 0 to 1, the face 1 to 2. GetSendImagePath is
    // true with the face selected and false over plain text.
    m_edit->SetSel(0, 1);
    EXPECT_FALSE(m_edit->GetSendImagePath());
    m_edit->SetSel(1, 2);
    EXPECT_TRUE(m_edit->GetSendImagePath());
    // The name has a capital F here and a small one in the HTML form. Windows file names ignore
    // case, but a comparison of the two strings would not.
    EXPECT_EQ(L"vorna_sysFace_5.gif", m_edit->GetSelectedImagePath());
}

TEST_F(ChatEdit, PlainTextCopiesAsTextAloneAndAPictureAsItsPath)
{
    Append(L"纯文本\r第二行");
    m_edit->SetSel(0, -1);
    m_edit->SendMessage(WM_COPY);
    // The edit holds a paragraph end as a single \r, and the copy has to turn it into \r\n for
    // other programs.
    EXPECT_EQ(L"纯文本\r\n第二行", ClipboardText(CF_UNICODETEXT));
    EXPECT_FALSE(::IsClipboardFormatAvailable(m_edit->m_nfmtSysFaceID));
    EXPECT_FALSE(::IsClipboardFormatAvailable(m_edit->m_nfmtHtml));

    m_edit->SetSel(0, -1);
    m_edit->ReplaceSel(L"");
    AppendPicture(m_picture);
    m_edit->SetSel(0, 1);
    m_edit->SendMessage(WM_COPY);
    // The private form carries the picture's full path, so a paste can read the file again.
    // GetSendImagePath is false for such a picture, yet GetSelectedImagePath still returns its
    // path.
    EXPECT_EQ(L"【i" + m_picture + L"】", ClipboardText(m_edit->m_nfmtSysFaceID));
    EXPECT_FALSE(m_edit->GetSendImagePath());
    EXPECT_EQ(m_picture, m_edit->GetSelectedImagePath());
}

TEST_F(ChatEdit, SendTextNamesEachPictureByItsDigestInThePictureFolder)
{
    const std::wstring digest = MD5Of(m_picture);
    ASSERT_EQ(32u, digest.size());
    // The name comes from the content, so equal pictures share one file in the folder. The code
    // has the same name plus the minute of sending, 28333333 with the fixed server time.
    const std::wstring target = PictureFolder() + digest + L".img";
    const std::wstring code = L"【i" + digest + L".img?" + std::to_wstring(kServerTime / 60) + L"】";

    Append(L"看");
    AppendPicture(m_picture);
    std::vector<CWYIMSendRichEdit::stSendImageInfo> images;
    std::wstring text = m_edit->GetSendUBB(&images);
    EXPECT_EQ(L"看" + code, GetChatTextBody(text));
    ASSERT_EQ(1u, images.size());
    EXPECT_EQ(target, images[0].strPath);
    EXPECT_EQ(m_picture, images[0].strSourcePath);
    EXPECT_EQ(kServerTime / 60, images[0].dwMinutes);
    EXPECT_EQ(digest, MD5Of(target));

    // The same picture twice, and once from inside the folder: one name,
    // the folder's own file listed as it is.
    AppendPicture(m_picture);
    AppendPicture(target);
    images.clear();
    text = m_edit->GetSendUBB(&images);
    EXPECT_EQ(L"看" + code + code + code, GetChatTextBody(text));
    // One entry per picture in the text, even though all three share a name and a file. For the
    // picture that already lies in the folder, source and target are the same path.
    ASSERT_EQ(3u, images.size());
    EXPECT_EQ(target, images[2].strPath);
    EXPECT_EQ(target, images[2].strSourcePath);

    // A copy that fails sends nothing.
    ASSERT_TRUE(::DeleteFileW(target.c_str()));
    // A directory under the target's name is a simple way to make the copy fail while the source
    // picture still exists. The result is wholly empty: the text before the picture is not sent
    // without it.
    ASSERT_TRUE(::CreateDirectoryW(target.c_str(), nullptr));
    EXPECT_EQ(L"", m_edit->GetSendUBB(&images));
    ::RemoveDirectoryW(target.c_str());
    // A picture gone since it was inserted sends nothing.
    ASSERT_TRUE(::DeleteFileW(m_picture.c_str()));
    // The list is optional; a null pointer asks for the text alone, and a failure still shows as
    // an empty text.
    EXPECT_EQ(L"", m_edit->GetSendUBB(nullptr));
}

TEST_F(ChatEdit, TheBoxHoldsFiveHundredObjectsAndPicturesOnlyWhenAllowed)
{
    // 1 + i % 90 runs through faces 1 to 90 and starts over, so i = 90 inserts face 1 again.
    // Repeats count like new faces, and the object after the last allowed one is refused whether
    // it is a face or a picture.
    for (int i = 0; i < CWYIMSendRichEdit::MAX_OBJECTS; ++i)
        ASSERT_GE(m_edit->InsertSysFace(1 + i % 90, FALSE), 0) << i;
    EXPECT_EQ(-1, m_edit->InsertSysFace(5));
    EXPECT_EQ(-1, m_edit->InsertImage(m_picture.c_str()));

    // The box has to be emptied first, or the full count and not m_bAllowImage would be what
    // refuses the picture below.
    m_edit->SetSel(0, -1);
    m_edit->ReplaceSel(L"");
    m_edit->m_bAllowImage = false;
    EXPECT_EQ(-1, m_edit->InsertImage(m_picture.c_str()));
    EXPECT_TRUE(m_edit->m_mapImages.empty());
}

TEST_F(ChatEdit, PasteTakesTheFirstFormItUnderstands)
{
    const std::wstring textFile = m_dir.File(L"notes.png");
    WriteWholeFile(textFile, "this is no picture at all");
    const std::wstring big = m_dir.File(L"big.bmp");
    // At three bytes a pixel 840 by 840 takes 2,116,800 bytes, just over 2 MB (2,097,152), so the
    // file is refused for its size although it is a valid picture.
    ASSERT_TRUE(WritePicture(big, 840, 840, RGB(0, 128, 0), Gdiplus::ImageFormatBMP));
    // Read once here because the loop replaces m_edit. The lambdas in the table refer to these two
    // values and not to the edit.
    const UINT cfPrivate = m_edit->m_nfmtSysFaceID, cfHtml = m_edit->m_nfmtHtml;
    auto html = [](const std::wstring& fragment) {
        const std::string bytes = ClipboardHtml(fragment);
        return GlobalOf(bytes.c_str(), bytes.size() + 1);
    };
    const std::wstring kPicture = L"【i0】";  // the one picture of a fresh box

    struct Case {
        const char* name;
        // A function and not ready handles: the clipboard takes over the handles it is given, so
        // each case makes its own at the moment it runs.
        std::function<std::vector<std::pair<UINT, HANDLE>>()> clipboard;
        std::wstring expected;
        bool bPngPicture;  // the box's one picture is a PNG in the picture folder
    };
    // A picture's number counts the objects before it, faces included: after one face it is 1, in
    // a fresh box 0. HTML whose sole image lies on the web falls through to the DIB next to it,
    // spreadsheet cells arrive as text, and a file that is no picture or is too big leaves face
    // code 2051 in its place.
    const Case kCases[] = {
        {"private form with a face and a picture",
         [&] { return std::vector<std::pair<UINT, HANDLE>>{{cfPrivate, GlobalText(L"x【/5】y【i" + m_picture + L"】")}, {CF_UNICODETEXT, GlobalText(L"x y ")}}; },
         L"x【/5】y【i1】", true},
        {"HTML with text and a face of an HTML display",
         [&] { return std::vector<std::pair<UINT, HANDLE>>{{cfHtml, html(L"你好<IMG style=\"a;\" src=\"res://Smileset.dll/GIF/1012\">")}}; },
         L"你好【/12】", false},
        {"web-only HTML with a DIB",
         [&] { return std::vector<std::pair<UINT, HANDLE>>{{cfHtml, html(L"<IMG src=\"http://example.com/a.png\">")}, {CF_DIB, SolidDib(12, 9, RGB(0, 0, 200))}}; },
         kPicture, true},
        {"spreadsheet cells",
         [&] { return std::vector<std::pair<UINT, HANDLE>>{{CF_SYLK, GlobalOf("ID;P\r\n", 7)}, {CF_UNICODETEXT, GlobalText(L"1\t2")}}; },
         L"1\t2", false},
        {"a bitmap", [&] { return std::vector<std::pair<UINT, HANDLE>>{{CF_BITMAP, SolidBitmap(10, 8, RGB(200, 200, 0))}}; }, kPicture, true},
        {"a metafile", [&] { return std::vector<std::pair<UINT, HANDLE>>{{CF_METAFILEPICT, MetafilePicture(529, 264)}}; }, kPicture, true},
        {"a text file named .png in the private form",
         [&] { return std::vector<std::pair<UINT, HANDLE>>{{cfPrivate, GlobalText(L"【i" + textFile + L"】")}}; }, L"【/2051】", false},
        {"a 2 MB picture in the private form",
         [&] { return std::vector<std::pair<UINT, HANDLE>>{{cfPrivate, GlobalText(L"【i" + big + L"】")}}; }, L"【/2051】", false},
        {"a text file named .png as an HTML source",
         [&] { return std::vector<std::pair<UINT, HANDLE>>{{cfHtml, html(L"<IMG src=\"file:///" + textFile + L"\">")}}; }, L"【/2051】", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh box for each case, so object numbers start again at 0 and no text or picture of
        // the case before can pass for the new one.
        m_edit = std::make_unique<CWYIMSendRichEdit>();
        ASSERT_TRUE(m_edit->Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 140), CWnd::FromHandle(m_hParent), 1001));
        m_edit->Init(m_hParent);
        PutOnClipboard(c.clipboard());
        m_edit->SendMessage(WM_COMMAND, CWYIMSendRichEdit::ID_PASTE);
        EXPECT_EQ(c.expected, Body());
        if (!c.bPngPicture)
            continue;
        ASSERT_EQ(1u, m_edit->m_mapImages.size());
        // Whatever form the picture came in, the box refers to a file in the user's picture
        // folder, in PNG format, named by the digest of its own bytes.
        const std::wstring path = m_edit->m_mapImages.begin()->second;
        EXPECT_EQ(0u, path.find(PictureFolder()));
        EXPECT_EQ("\x89PNG", ReadWholeFile(path).substr(0, 4));
        EXPECT_EQ(MD5Of(path) + L".img", path.substr(PictureFolder().size()));
    }
}

TEST_F(ChatEdit, ADropOfThePrivateFormGoesInOnceAndPlainTextIsLeftToTheTextServices)
{
    CChatDataSource* pDrop = CChatDataSource::Create();
    pDrop->CacheText(m_edit->m_nfmtSysFaceID, L"拖【/7】入");
    pDrop->CacheText(CF_UNICODETEXT, L"拖 入");
    CLIPFORMAT format = CF_UNICODETEXT;
    // The format is passed by address, so the handler can answer through it. For the private form
    // the edit inserts the text itself and sets the format to 0, which keeps the text services
    // from inserting the plain form as well.
    stREQueryAcceptData query = {&format, RECO_DROP, pDrop};
    m_edit->SendMessage(WM_FREEUI_RE_QUERYACCEPTDATA, reinterpret_cast<WPARAM>(&query));
    EXPECT_EQ(L"拖【/7】入", Body());
    EXPECT_EQ(0, format);
    pDrop->Release();

    CChatDataSource* pText = CChatDataSource::Create();
    pText->CacheText(CF_UNICODETEXT, L"plain");
    format = CF_UNICODETEXT;
    query = {&format, RECO_DROP, pText};
    m_edit->SendMessage(WM_FREEUI_RE_QUERYACCEPTDATA, reinterpret_cast<WPARAM>(&query));
    // An untouched format leaves the drop to the text services. The message is sent without a drag
    // going on, so nobody inserts anything and the body stays as it was.
    EXPECT_EQ(CF_UNICODETEXT, format);
    EXPECT_EQ(L"拖【/7】入", Body());
    pText->Release();
}

TEST_F(ChatEdit, SlashOpensTheTipUnlessItContinuesALink)
{
    struct Case {
        std::wstring before;
        bool bTip;
    };
    const Case kCases[] = {
        {L"www.abc.cn/a", false}, {L"word ", true}, {L"http://", true}, {L"", true}, {L"看 WWW.x.cn", false}, {L"ftp.x a", true},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.bTip, CWYIMSendRichEdit::WantsEmotionTip(c.before)) << appWideToAnsi(c.before);

    Append(L"www.abc.cn/a");
    m_edit->SendMessage(WM_CHAR, L'/', 0);
    CEmotionTransTip& tip = CEmotionTransTip::Get();
    // The tip's window may not have been created yet, so no window and a hidden one both count as
    // no tip.
    EXPECT_TRUE(!tip.m_hWnd || !tip.IsWindowVisible());
    m_edit->SetSel(0, -1);
    m_edit->ReplaceSel(L"word ");
    m_edit->SendMessage(WM_CHAR, L'/', 0);
    ASSERT_TRUE(tip.m_hWnd && tip.IsWindowVisible());
    EXPECT_EQ(m_edit.get(), static_cast<CWYIMSendRichEdit*>(tip.m_pTarget));
    // The caret stored is the position of the slash, 5 after the five characters of "word ". The
    // tip's left edge is that character's x plus 10 pixels.
    EXPECT_EQ(5, tip.m_nCaret);
    CRect rcTip, rcEdit;
    tip.GetWindowRect(&rcTip);
    m_edit->GetWindowRect(&rcEdit);
    EXPECT_EQ(rcEdit.left + m_edit->PosFromChar(5).x + 10, rcTip.left);
}

// Each entry of a menu's first pop-up: its id (0 a separator) and
// whether it is greyed.
std::vector<std::pair<UINT, bool>> MenuEntries(CMenu& frame)
{
    std::vector<std::pair<UINT, bool>> entries;
    CMenu* pPopup = frame.GetSubMenu(0);
    // Without a first pop-up the loop does not start and the list is empty, which then fails the
    // comparison. Separators have id 0 and are recorded as not greyed, whatever state the menu
    // reports for them.
    for (int i = 0; pPopup && i < static_cast<int>(pPopup->GetMenuItemCount()); ++i) {
        const UINT nID = pPopup->GetMenuItemID(i);
        entries.emplace_back(nID, nID && (pPopup->GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) != 0);
    }
    return entries;
}

TEST_F(ChatEdit, ContextMenuOverAnObjectAndElsewhere)
{
    Append(L"ab ");
    AppendFace(5);
    m_edit->SetSel(-1, -1);
    m_edit->ReplaceSel(L" cd", TRUE);
    PumpPending();
    // "ab " fills positions 0 to 2, so the face is character 3. The point passed to the menu below
    // has to fall on the face, since the menu depends on what lies under it as well as on the
    // selection.
    const CPoint ptFace = m_edit->PosFromChar(3);
    m_edit->SetSel(3, 4);
    CMenu overFace;
    m_edit->BuildContextMenu(overFace, CPoint(ptFace.x + 6, m_edit->GetCharPosY(3) - 8));
    const std::vector<std::pair<UINT, bool>> kOverFace = {{1027, false}, {1028, false}, {1029, false}, {0, false},
                                                          {1032, false}, {1033, true},  {0, false},    {1031, false}};
    EXPECT_EQ(kOverFace, MenuEntries(overFace));

    PutOnClipboard({{CF_UNICODETEXT, GlobalText(L"x")}});
    m_edit->SetSel(0, 0);
    CMenu elsewhere;
    m_edit->BuildContextMenu(elsewhere, CPoint(300, 120));
    // With nothing selected 1027 and 1028 are greyed, while over the selected face they can be
    // used. The entries 1032 and 1033 appear just over the face.
    const std::vector<std::pair<UINT, bool>> kElsewhere = {{1025, false}, {1026, true}, {0, false},    {1027, true}, {1028, true},
                                                           {1029, false}, {1030, false}, {0, false}, {1031, false}};
    EXPECT_EQ(kElsewhere, MenuEntries(elsewhere));

    m_edit->SendMessage(WM_COMMAND, CWYIMSendRichEdit::ID_SELECT_ALL);
    m_edit->SendMessage(WM_COMMAND, CWYIMSendRichEdit::ID_CUT);
    EXPECT_EQ(L"", Body());
    EXPECT_EQ(L"ab 【/5】 cd", ClipboardText(m_edit->m_nfmtSysFaceID));
}

// The save dialog of the tests: the path and the filter they chose.
std::wstring g_savePath;
int g_nSaveFilter = 1;
// The save dialog is replaced through a plain function, which cannot carry state, so its answers
// come from the two globals. It ignores the name offered and returns true, as if the user had
// confirmed.
bool FakeSaveDialog(CWnd*, const std::wstring&, std::wstring& path, int& nFilter)
{
    path = g_savePath;
    nFilter = g_nSaveFilter;
    return true;
}

TEST_F(ChatEdit, AFaceSavesAsItsDecodedFirstFrameAndAnExistingNameOnlyWhenConfirmed)
{
    AppendFace(12);
    m_edit->SetSel(0, 1);
    ASSERT_TRUE(m_edit->GetSendImagePath());
    CWYIMRichEditBase::SetSaveDialog(FakeSaveDialog);
    // The path has no extension; the chosen filter 2 is expected to add .png. The replaced dialog
    // is static state, so it is set back to nullptr at the end of the test.
    g_savePath = m_dir.File(L"face");
    g_nSaveFilter = 2;
    m_edit->SaveSelectedImage();
    CImage saved, resource;
    ASSERT_HRESULT_SUCCEEDED(saved.Load(m_dir.File(L"face.png").c_str()));
    EXPECT_EQ("\x89PNG", ReadWholeFile(m_dir.File(L"face.png")).substr(0, 4));
    CResourceStream stream(MAKEINTRESOURCEW(1012), ::GetModuleHandleW(L"Smileset.dll"));
    ASSERT_HRESULT_SUCCEEDED(resource.Load(&stream));
    ASSERT_EQ(resource.GetWidth(), saved.GetWidth());
    ASSERT_EQ(resource.GetHeight(), saved.GetHeight());
    for (int y = 0; y < resource.GetHeight(); ++y) {
        for (int x = 0; x < resource.GetWidth(); ++x)
            ASSERT_EQ(resource.GetPixel(x, y), saved.GetPixel(x, y)) << x << "," << y;
    }

    WriteWholeFile(m_dir.File(L"kept.png"), "kept");
    // The name is again given without its extension, so the check for an existing file has to look
    // at kept.png, the name finally written, and the question has to show that full path.
    g_savePath = m_dir.File(L"kept");
    {
        CMessageBoxAnswerer answerer;
        answerer.Then(IDNO);
        m_edit->SaveSelectedImage();
        ASSERT_EQ(1u, answerer.Shown().size());
        EXPECT_EQ(m_dir.File(L"kept.png") + L"已存在，要替换它吗？", answerer.Shown()[0].text);
    }
    EXPECT_EQ("kept", ReadWholeFile(m_dir.File(L"kept.png")));
    CWYIMRichEditBase::SetSaveDialog(nullptr);
}

TEST_F(ChatEdit, InputBoxWithTextFacesAndAPictureOnTheScreen)
{
    Append(L"你好，Vorna ");
    AppendFace(3);
    Append(L" 看图 ");
    AppendPicture(m_picture);
    Append(L"\r第二行 ");
    AppendFace(12);
    PumpPending();
    // Comparing with a stored picture works because the still clock keeps the faces on their first
    // frame, and the font, colours and window size are fixed in SetUp.
    EXPECT_TRUE(MatchesReference(Shot(m_edit->m_hWnd), L"ChatInput_text_faces_picture", {24, 40}));
}

// The own user of the picker tests, with own faces whose files lie in the
// user's custom-face folder; "gone.png" has no file.
class FacePicker : public ChatEdit {
protected:
    void SetUp() override
    {
        ChatEdit::SetUp();
        m_own.m_id = kOwnID;
        // The session keeps a pointer to m_own, a member of the fixture, so TearDown clears it
        // before anything else goes.
        SetHistorySession(&m_own, nullptr);
    }
    void TearDown() override
    {
        SetHistorySession(nullptr, nullptr);
        ChatEdit::TearDown();
    }
    void AddOwnFaces(int nCount, uint8_t byGroup)
    {
        for (int i = 0; i < nCount; ++i) {
            // Names follow the size of the face table and not a counter of this function: with
            // own0.png and gone.png in the table, the next file is own2.png. The file is copied
            // before its entry is added, as an entry without a file would be dropped.
            const std::string name = "own" + std::to_string(m_own.GetUserFaceCount()) + ".png";
            ::CopyFileW(m_picture.c_str(), GetUserDefFacePath(appAnsiToWide(name), m_own.m_id).c_str(), FALSE);
            m_own.AddUserFace(name.c_str(), "", byGroup);
        }
    }
    void Open(CShowFaceDlg& picker, uint8_t byGroup)
    {
        ASSERT_TRUE(picker.Create(CShowFaceDlg::IDD, nullptr));
        picker.SelectFaceGroup(byGroup);
    }
    void ClickCell(CShowFaceDlg& picker, int nCell)
    {
        // Cells are counted from 1, as HitTest reports them, while FaceRect counts from 0. The
        // picker acts when the button is released, so that message alone makes a click.
        const CPoint pt = picker.FaceRect(nCell - 1).CenterPoint();
        picker.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }

    static void HoldCtrl(bool bHeld)
    {
        // The table is read first so that Ctrl is the one key changed; bit 0x80 means held down.
        // The state belongs to the thread and lasts beyond the call, so each HoldCtrl(true) needs
        // its HoldCtrl(false).
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = bHeld ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }

    CMainCharBase m_own;
};

TEST_F(FacePicker, PagesAndCountsOfTheViews)
{
    AddOwnFaces(3, 0);
    AddOwnFaces(110, 1);
    FacePickerTarget target;
    CShowFaceDlg picker(&target, nullptr);
    Open(picker, 0);
    EXPECT_EQ(26 + 5, picker.m_nCellWidth) << "kind 0's face size";
    // The grid has 15 columns and 7 rows, 105 cells a page. For 26-pixel faces the window is 15 *
    // 26 + 83 = 473 wide and 7 * 26 + 88 = 270 high.
    EXPECT_EQ(15 * 26 + 83, picker.m_nWidth);
    EXPECT_EQ(7 * 26 + 88, picker.m_nHeight);
    EXPECT_EQ(95, picker.m_nSysCount);
    EXPECT_EQ(98, picker.m_nTotal);
    EXPECT_EQ(98, picker.m_nCellsUsed);
    EXPECT_EQ(94, picker.m_cells[94].entry) << "the last system face";
    EXPECT_EQ(0, picker.m_cells[95].entry) << "own faces follow from cell N0";
    EXPECT_EQ(2, picker.m_cells[97].entry);

    picker.SelectFaceGroup(1);
    EXPECT_EQ(2, picker.m_nPageCount);
    EXPECT_EQ(105, picker.m_nCellsUsed);
    picker.SendMessage(WM_COMMAND, CShowFaceDlg::ID_NEXT_PAGE);
    EXPECT_EQ(2, picker.m_nPage);
    EXPECT_EQ(5, picker.m_nCellsUsed);
    // An entry is the index in the user's whole face table, not in the group: the three faces of
    // group 0 come first, then the 105 already shown on page one, so page two starts at 108.
    EXPECT_EQ(3 + 105, picker.m_cells[0].entry);
    picker.SendMessage(WM_COMMAND, CShowFaceDlg::ID_NEXT_PAGE);
    EXPECT_EQ(1, picker.m_nPage) << "past the last page comes the first";
    picker.SendMessage(WM_COMMAND, CShowFaceDlg::ID_PREV_PAGE);
    EXPECT_EQ(2, picker.m_nPage);

    picker.SelectFaceGroup(2);
    EXPECT_EQ(0, picker.m_nPageCount);
    EXPECT_EQ(0, picker.m_nCellsUsed);
    for (int nID : {CShowFaceDlg::ID_PREV_PAGE, CShowFaceDlg::ID_PREV_PAGE, CShowFaceDlg::ID_NEXT_PAGE})
        picker.SendMessage(WM_COMMAND, static_cast<WPARAM>(nID));
    EXPECT_EQ(1, picker.m_nPage) << "an empty view keeps page 1";
    picker.SelectKind(1);
    EXPECT_EQ(58, picker.m_nTotal);
    picker.DestroyWindow();
}

TEST_F(FacePicker, MoreSystemFacesThanAPageContinueOnPageTwo)
{
    CAnimationFaceHelp* pTable = CAnimationFaceHelp::GetSingleton();
    ASSERT_NE(nullptr, pTable);
    // The table is a singleton shared with the other tests, so the group is changed in place and
    // put back at the end. The change has to come before the picker opens.
    const stAnimationFaceGroup kept = pTable->m_groups[0];
    pTable->m_groups[0].num = 120;
    AddOwnFaces(4, 0);
    FacePickerTarget target;
    CShowFaceDlg picker(&target, nullptr);
    Open(picker, 0);
    picker.SendMessage(WM_COMMAND, CShowFaceDlg::ID_NEXT_PAGE);
    // 120 system and 4 own faces make 124; 105 fill page one and 19 are left. Cells 0 to 14 show
    // system entries 105 to 119 and cells 15 to 18 own entries 0 to 3.
    EXPECT_EQ(124 - 105, picker.m_nCellsUsed);
    EXPECT_EQ(119, picker.m_cells[14].entry);
    EXPECT_EQ(0, picker.m_cells[15].entry) << "own faces right after the last system face";
    EXPECT_EQ(3, picker.m_cells[18].entry);
    picker.DestroyWindow();
    pTable->m_groups[0] = kept;
}

TEST_F(FacePicker, AnOwnFaceWithoutItsFileLeavesTheTable)
{
    AddOwnFaces(1, 1);
    m_own.AddUserFace("gone.png", "", 1);
    AddOwnFaces(1, 1);
    FacePickerTarget target;
    CShowFaceDlg picker(&target, nullptr);
    Open(picker, 1);
    EXPECT_EQ(2u, m_own.GetUserFaceCount());
    EXPECT_EQ(2, picker.m_nCellsUsed);
    // Opening the group drops the entry whose file is missing, and the later ones move up:
    // own2.png goes from index 2 to 1. Indexes noted before the picker opens may therefore be out
    // of date.
    EXPECT_STREQ("own2.png", m_own.m_userFace.faces[1].szFileName);
    picker.DestroyWindow();
}

TEST_F(FacePicker, HitTestAtTheCellEdges)
{
    FacePickerTarget target;
    CShowFaceDlg picker(&target, nullptr);
    Open(picker, 0);
    // With w = 31 cell 1 covers x 4 to 33, cell 2 starts at 34 and cell 15 ends at 468. Inner
    // borders lie at 3 plus a multiple of w, while the grid as a whole runs from 4 to 3 + 15 * w.
    // Cell 96 is row 7, column 6, the first one after the 95 system faces: a cell that is hit but
    // holds nothing.
    const int w = picker.m_nCellWidth, h = picker.m_nRowHeight;
    struct {
        CPoint pt;
        int cell;
        bool holds;
    } const cases[] = {
        {{4, 28}, 1, true},
        {{3, 28}, -1, false},
        {{4, 27}, -1, false},
        {{3 + w - 1, 28}, 1, true},
        {{3 + w, 28}, 2, true},
        {{4 + 15 * w - 1, 28}, 15, true},
        {{4 + 15 * w, 28}, -1, false},
        {{4, 28 + h}, 16, true},
        {{4 + 5 * w, 28 + 6 * h}, 96, false},
        {{4, 27 + 7 * h}, -1, false},
    };
    for (const auto& c : cases) {
        // Starts as true, so the cases outside the grid also show that HitTest writes the flag
        // when it finds no cell.
        bool bHolds = true;
        EXPECT_EQ(c.cell, picker.HitTest(c.pt, &bHolds)) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(c.holds, bHolds) << c.pt.x << "," << c.pt.y;
    }
    picker.DestroyWindow();
}

TEST_F(FacePicker, AnotherWindowActivatedHidesThePickerUnlessCtrlIsHeld)
{
    FacePickerTarget target;
    CShowFaceDlg picker(&target, nullptr);
    Open(picker, 0);
    // The lParam of WM_ACTIVATE names the other window involved. When that is the picker itself,
    // losing the activation does not hide it; SW_SHOWNA shows it without a WM_ACTIVATE of its own,
    // so the messages sent here are what counts.
    const LPARAM other = reinterpret_cast<LPARAM>(m_hParent);
    picker.ShowWindow(SW_SHOWNA);
    picker.SendMessage(WM_ACTIVATE, WA_ACTIVE, other);
    EXPECT_TRUE(picker.IsWindowVisible()) << "shown by an activating call";
    picker.SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(picker.m_hWnd));
    EXPECT_TRUE(picker.IsWindowVisible());
    HoldCtrl(true);
    picker.SendMessage(WM_ACTIVATE, WA_INACTIVE, other);
    EXPECT_TRUE(picker.IsWindowVisible()) << "Ctrl held";
    HoldCtrl(false);
    picker.SendMessage(WM_ACTIVATE, WA_INACTIVE, other);
    EXPECT_FALSE(picker.IsWindowVisible());
    picker.DestroyWindow();
}

TEST_F(FacePicker, AClickInsertsIntoTheChatInputAndCtrlKeepsThePickerOpen)
{
    AddOwnFaces(1, 1);
    CShowFaceDlg picker(m_edit.get(), nullptr);
    Open(picker, 0);
    EXPECT_EQ(0, m_own.GetFaceMap(1)[1]) << "a map that names no face of kind 1";
    picker.SelectKind(1);
    picker.SetWindowPos(nullptr, 60, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    EXPECT_TRUE(MatchesReference(Shot(picker.m_hWnd), L"ChatFacePicker", {24, 40}));
    // Cell 2 of kind 1 is face 101 + 1 = 102. The user's map held 0 for this place, outside the
    // kind's range, and picking a face this way works and leaves the right number in the map.
    ClickCell(picker, 2);
    EXPECT_FALSE(picker.IsWindowVisible());
    EXPECT_EQ(L"【/102】", Body());
    EXPECT_EQ(102, m_own.GetFaceMap(1)[1]) << "repaired";

    HoldCtrl(true);
    picker.ShowWindow(SW_SHOWNA);
    picker.SelectFaceGroup(1);
    ClickCell(picker, 1);
    // Released before the checks, because the key state would otherwise stay held for the tests
    // that follow. The own face went in as a picture, number 1 after the face inserted before it.
    HoldCtrl(false);
    EXPECT_TRUE(picker.IsWindowVisible()) << "Ctrl keeps it open";
    EXPECT_EQ(L"【/102】【i1】", Body()) << "the own face's picture follows";
    picker.DestroyWindow();
}

} // namespace
