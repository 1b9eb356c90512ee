// The head crop dialog: where each mode puts a picture, the frame and zoom
// held to their ranges, a repaint that leaves the picture where it was, a
// crop cut from the work area whatever covers the window, and the upload
// record at the scripted server with its size limit and refusals.
#include "IM/HeadImage/UserDefHeadEditDlg.h"
#include "IM/HeadImage/UserDefHeadIds.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
const uint32_t kUser = 4703;

// One axis of the picture: the inputs of PlaceCropAxis and the source and target spans it must
// return. Width and height follow the same rules, so testing a single axis is enough.
struct AxisCase {
    const char* pszName;
    int nMode, nSize, nZoom, nOffset, nDelta;
    stCropAxis expected;
};

// The work area is 400 long with a margin of 3, which leaves 394. A zoom z scales by 1 + z / 80,
// so 40 means 1.5 and -60 means 0.25. A shorter picture is centred: 200 at 60 becomes 350 and
// starts at 25. A longer one is cut: at 40 the view covers 394 / 1.5, so 262 source pixels. The
// offset is the old one minus the delta, held between 0 and size minus length: 400 + 100 is cut to
// 800 - 394 = 406.
const AxisCase kAxisCases[] = {
    {"fit, 200", CROP_FIT, 200, 0, 0, 0, {0, 200, 100, 200}},
    {"fit, 394", CROP_FIT, 394, 0, 0, 0, {0, 394, 3, 394}},
    {"fit, 800 squeezed", CROP_FIT, 800, 0, 50, -30, {0, 800, 3, 394}},
    {"actual, 200 ignores the pan", CROP_ACTUAL, 200, 0, 0, -30, {0, 200, 100, 200}},
    {"actual, 394", CROP_ACTUAL, 394, 0, 0, -30, {0, 394, 3, 394}},
    {"actual, 800 pans", CROP_ACTUAL, 800, 0, 100, -30, {130, 394, 3, 394}},
    {"actual, 800 held at the end", CROP_ACTUAL, 800, 0, 400, -100, {406, 394, 3, 394}},
    {"actual, 800 held at the start", CROP_ACTUAL, 800, 0, 10, 50, {0, 394, 3, 394}},
    {"zoomed, 200 at -40", CROP_ZOOMED, 200, -40, 0, 0, {0, 200, 150, 100}},
    {"zoomed, 200 at 60", CROP_ZOOMED, 200, 60, 0, -30, {0, 200, 25, 350}},
    {"zoomed, 394 at -40", CROP_ZOOMED, 394, -40, 0, 0, {0, 394, 102, 197}},
    {"zoomed, 394 at 0", CROP_ZOOMED, 394, 0, 0, -30, {0, 394, 3, 394}},
    {"zoomed, 394 at 40 pans", CROP_ZOOMED, 394, 40, 50, -20, {70, 262, 3, 394}},
    {"zoomed, 800 at -60", CROP_ZOOMED, 800, -60, 0, 0, {0, 800, 100, 200}},
    {"zoomed, 800 at -40 held", CROP_ZOOMED, 800, -40, 0, -30, {12, 788, 3, 394}},
    {"zoomed, 800 at 60 held", CROP_ZOOMED, 800, 60, 600, 0, {575, 225, 3, 394}},
};

// A picture of four coloured quarters with a white cross, w x h.
HBITMAP MakePicture(int w, int h)
{
    CPixelBuffer picture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool bCross = x == w / 2 || y == h / 2;
            // The index counts left to right, then top to bottom, so 0 is the top left and 3 the
            // bottom right. Four different colours make a mirrored or shifted crop visible in a
            // single pixel.
            const uint32_t quarter[4] = {0xE05030, 0x30A050, 0x3060D0, 0xD0B030};
            picture.At(x, y) = bCross ? 0xFFFFFF : quarter[(x >= w / 2) + 2 * (y >= h / 2)];
        }
    }
    // The returned bitmap belongs to the caller, who has to delete it.
    return picture.ToBitmap();
}

// Unpacks at most nLimit bytes. Data that is damaged or would grow beyond the limit gives a marker
// text, which then fails the caller's comparison with a readable message.
std::string Inflate(const std::string& packed, size_t nLimit)
{
    std::string out(nLimit, '\0');
    // uncompress reads the room available from this variable and writes the real length back, so
    // it must be set before the call and is used for the resize after it.
    uLongf nOut = static_cast<uLongf>(nLimit);
    if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &nOut, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK)
        return "(broken)";
    out.resize(nOut);
    return out;
}

// A save step that writes these bytes whatever the crop.
CUserDefHeadEditDlg::SaveFn WriteBytes(const std::string& bytes)
{
    // The bytes are captured by copy because the dialog keeps the function after the caller's
    // string may be gone. Returning true reports a successful save, so the commit goes on to the
    // size check.
    return [bytes](HBITMAP, const std::wstring& path) {
        WriteWholeFile(path, bytes);
        return true;
    };
}

// Drives the dialog by messages, as a user would, on top of the scripted server of the base
// fixture. One dialog is open at a time, and the fixture owns it.
class UserDefHeadEdit : public CSettingTestFixture {
protected:
    UserDefHeadEdit() : CSettingTestFixture(kUser, nullptr) {}

    void TearDown() override
    {
        // The dialog has to go before the base fixture takes down what it was opened on.
        Close();
        CSettingTestFixture::TearDown();
    }

    CUserDefHeadEditDlg* Open(int w, int h, CUserDefHeadEditDlg::SaveFn save = CUserDefHeadEditDlg::SaveFn())
    {
        // Lets a test open several dialogs in a row, as the size limit test does in its loop.
        Close();
        m_pDlg.reset(new CUserDefHeadEditDlg(nullptr, std::move(save)));
        // This bitmap is deleted right after SetPicture, before the window is even created, so
        // nothing painted later may depend on this handle.
        HBITMAP hPicture = MakePicture(w, h);
        m_pDlg->SetPicture(hPicture);
        ::DeleteObject(hPicture);
        EXPECT_TRUE(m_pDlg->Create(CUserDefHeadEditDlg::IDD, nullptr));
        // A fixed corner of the screen makes captures and covering windows land at known places.
        m_pDlg->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        m_pDlg->ShowWindow(SW_SHOW);
        Paint();
        return m_pDlg.get();
    }
    void Close()
    {
        // The window may already be gone while the object still exists, so the handle is checked
        // before destroying it.
        if (m_pDlg && m_pDlg->GetSafeHwnd())
            m_pDlg->DestroyWindow();
        m_pDlg.reset();
    }
    void Paint()
    {
        m_pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
    }
    // Coordinates are client ones; the work area begins at (20, 60), so tests write 20 + x and 60
    // + y. The left button flag is dropped on release, as Windows does, because the flags tell
    // which buttons are still down.
    void Mouse(UINT message, int x, int y)
    {
        ::SendMessageW(m_pDlg->GetSafeHwnd(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
    void Press(UINT nID)
    {
        m_pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                            reinterpret_cast<LPARAM>(m_pDlg->GetDlgItem(nID)->GetSafeHwnd()));
    }
    // The record of the action when it sent one, else nothing sent.
    std::string SentUpload(const std::function<void()>& act, bool bSends, const char* pszCase)
    {
        // The count is taken before the action, so this index later names the first record the
        // action added and not one from an earlier commit.
        const size_t nBefore = m_server.Received().size();
        std::vector<std::string> expected;
        if (bSends)
            expected.push_back(SentKind(3, 20));
        // With an empty list the call demands silence, so a refused commit that still sent
        // something fails here.
        ExpectSentRecords(m_server, act, expected, pszCase);
        return bSends ? m_server.Received()[nBefore] : std::string();
    }

    std::unique_ptr<CUserDefHeadEditDlg> m_pDlg;
};

// The fields of a received 3/20 and its data, as long as it says.
struct stUpload {
    uint32_t dwUserID;
    std::string name;
    std::string packed;
};

// Splits a record into its fixed head and the packed data behind it. Sizes are compared with GE
// because the record may be padded at its end; dwLength, not the record size, says where the data
// stops.
stUpload ReadUpload(const std::string& record)
{
    stUploadUserDefHeadUserCmd head;
    EXPECT_GE(record.size(), sizeof(head));
    // Copying the head out avoids reading a structure through a pointer into raw bytes that may
    // not be aligned for it.
    memcpy(&head, record.data(), sizeof(head));
    EXPECT_EQ(0, record[6]);
    EXPECT_EQ(0, record[7]);
    EXPECT_GE(record.size(), sizeof(head) + head.dwLength);
    // The name is read with a bound, so a name that fills the whole field without a terminator
    // does not run on into the next bytes.
    return {head.dwUserID, std::string(head.szFileName, strnlen(head.szFileName, sizeof(head.szFileName))),
            record.substr(sizeof(head), head.dwLength)};
}
} // namespace

TEST(HeadCropAxis, EachModePlacesTheAxis)
{
    for (const AxisCase& c : kAxisCases) {
        // PlaceCropAxis takes the offset by reference and writes the held value back, so the
        // constant table needs a copy.
        int nOffset = c.nOffset;
        const stCropAxis axis = PlaceCropAxis(c.nMode, c.nSize, c.nZoom, nOffset, c.nDelta);
        EXPECT_EQ(c.expected.nSrcStart, axis.nSrcStart) << c.pszName;
        EXPECT_EQ(c.expected.nSrcLength, axis.nSrcLength) << c.pszName;
        EXPECT_EQ(c.expected.nDstStart, axis.nDstStart) << c.pszName;
        EXPECT_EQ(c.expected.nDstLength, axis.nDstLength) << c.pszName;
        // The offset matters only when part of the picture is cut off. The value kept must be the
        // held one, otherwise a drag past the end would have to be undone before the picture moves
        // back.
        if (c.nMode != CROP_FIT && c.expected.nSrcLength < c.nSize) {
            EXPECT_EQ(c.expected.nSrcStart, nOffset) << c.pszName << ": the offset is kept";
        }
    }
    // The zoom nearest to fitting: 394 / 800 is about 0.49, which expects -40. Small pictures are
    // not enlarged and stay at 0, and a width of 5000 would need less than the smallest factor, so
    // it is held at -60.
    const struct {
        int nWidth, nZoom;
    } kFits[] = {{200, 0}, {394, 0}, {800, -40}, {5000, -60}};
    for (const auto& f : kFits)
        EXPECT_EQ(f.nZoom, FitZoom(f.nWidth)) << f.nWidth;
}

TEST_F(UserDefHeadEdit, FrameAndZoomStayInTheirRanges)
{
    CUserDefHeadEditDlg* pDlg = Open(800, 600);
    EXPECT_EQ(CROP_ACTUAL, pDlg->GetMode()) << "it opens at actual size";
    EXPECT_EQ(CPoint(150, 150), pDlg->GetFramePos());
    // The frame is 100 wide and starts centred at 150, so this press at (200, 200) of the area
    // lies inside it and grabs the frame and not the picture.
    Mouse(WM_LBUTTONDOWN, 20 + 200, 60 + 200);
    Mouse(WM_MOUSEMOVE, 419, 459);
    // Each move adds the way since the last one: 150 + 199 = 349 is held at 400 - 3 - 100 = 297.
    EXPECT_EQ(CPoint(297, 297), pDlg->GetFramePos());
    Mouse(WM_MOUSEMOVE, 20, 60);
    EXPECT_EQ(CPoint(3, 3), pDlg->GetFramePos());
    Mouse(WM_MOUSEMOVE, 120, 110);
    // The overshoot of the earlier moves is not remembered. The pointer went 100 right and 50 down
    // from the corner, so 3 + 100 = 103 and 3 + 50 = 53.
    EXPECT_EQ(CPoint(103, 53), pDlg->GetFramePos());
    Mouse(WM_LBUTTONUP, 120, 110);

    // More presses than the range needs would change nothing: the zoom stops at 60, a factor of
    // 1.75, and in the next loop at -60, a factor of 0.25.
    for (int i = 0; i < 20; ++i)
        Press(IDC_HEAD_ZOOM_IN);
    EXPECT_EQ(60, pDlg->GetZoom());
    EXPECT_EQ(CROP_ZOOMED, pDlg->GetMode());
    for (int i = 0; i < 40; ++i)
        Press(IDC_HEAD_ZOOM_OUT);
    EXPECT_EQ(-60, pDlg->GetZoom());
    Press(IDC_HEAD_FIT);
    EXPECT_EQ(CROP_FIT, pDlg->GetMode());
    // Fitting also sets the zoom to match the width of 800, so it does not keep the -60 left by
    // the presses.
    EXPECT_EQ(-40, pDlg->GetZoom());
    Press(IDC_HEAD_ACTUAL);
    EXPECT_EQ(0, pDlg->GetZoom());
}

TEST_F(UserDefHeadEdit, RepaintLeavesThePictureInPlace)
{
    CUserDefHeadEditDlg* pDlg = Open(800, 600);
    // Panning: a press outside the frame, then moves.
    Mouse(WM_LBUTTONDOWN, 60, 100);
    // The pan goes against the drag: 30 left and 20 up give the offset (30, 20). The paint that
    // follows must not apply this step a second time, which would make it (60, 40). The next move
    // adds 10 more upwards, giving (30, 30).
    Mouse(WM_MOUSEMOVE, 30, 80);
    Paint();
    Mouse(WM_MOUSEMOVE, 10 + 20, 70);
    Mouse(WM_LBUTTONUP, 30, 70);
    Paint();
    EXPECT_EQ(CPoint(30, 30), pDlg->GetPanOffset());
    const CPixelBuffer before = CaptureWindow(pDlg->GetSafeHwnd());
    // Two further paints with no input between them would reveal a picture that creeps with each
    // repaint.
    Paint();
    Paint();
    EXPECT_EQ(CPoint(30, 30), pDlg->GetPanOffset());
    const stImageComparison same = CompareImages(before, CaptureWindow(pDlg->GetSafeHwnd()), 0);
    EXPECT_TRUE(same.Matches({})) << same.nDiffering << " pixels moved";
}

TEST_F(UserDefHeadEdit, TheCropComesFromTheWorkAreaNotTheScreen)
{
    CUserDefHeadEditDlg* pDlg = Open(300, 300);
    CRect rcWork(20, 60, 420, 460);
    pDlg->ClientToScreen(&rcWork);
    CWnd cover;
    // A topmost window covers the whole 400 x 400 work area, so a crop copied from the screen
    // would hold the cover and not the picture.
    ASSERT_TRUE(cover.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Static", L"", WS_POPUP | WS_VISIBLE, rcWork, nullptr, 0));
    ::SetClassLongPtrW(cover.GetSafeHwnd(), GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(::GetStockObject(BLACK_BRUSH)));
    cover.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // A frame move cuts the crop again.
    Mouse(WM_LBUTTONDOWN, 20 + 160, 60 + 160);
    // The frame moves 30 up and left, from 150 to 120. As the picture starts at 50, crop pixel 80
    // is picture pixel 120 + 80 - 50 = 150, where the cross lies.
    Mouse(WM_MOUSEMOVE, 20 + 130, 60 + 130);
    Mouse(WM_LBUTTONUP, 20 + 130, 60 + 130);
    Paint();
    ASSERT_EQ(CPoint(120, 120), pDlg->GetFramePos());
    const CPixelBuffer crop = CPixelBuffer::FromBitmap(pDlg->GetAdjustedCrop());
    ASSERT_EQ(100, crop.Width());
    // The picture lies centred at 50 to 350 of the area: the crop shows its
    // pixels 70 to 169, its cross at 150.
    EXPECT_EQ(0xE05030u, crop.At(10, 10));
    EXPECT_EQ(0xFFFFFFu, crop.At(80, 10)) << "the cross at the picture's middle";
    EXPECT_EQ(0x30A050u, crop.At(90, 10));
    cover.DestroyWindow();
}

TEST_F(UserDefHeadEdit, CommitSendsThePackedJpegFromTheTemporaryFolder)
{
    CUserDefHeadEditDlg* pDlg = Open(500, 450);
    const std::string record = SentUpload([&] { Press(IDC_HEAD_COMMIT); }, true, "a real crop");
    const stUpload upload = ReadUpload(record);
    EXPECT_EQ(kUser, upload.dwUserID);
    ASSERT_FALSE(pDlg->GetSavedFile().empty());
    const std::wstring jpeg = pDlg->GetSavedFile();
    // The part up to and including the last backslash is compared, so the folder path is expected
    // to end with one.
    EXPECT_EQ(GetUserHeadImageTempPath(kUser), jpeg.substr(0, jpeg.find_last_of(L'\\') + 1));
    const std::wstring name = jpeg.substr(jpeg.find_last_of(L'\\') + 1);
    EXPECT_EQ(L".jpg", name.substr(name.size() - 4));
    EXPECT_EQ(appWideToAnsi(name.substr(0, name.size() - 4)) + ".zip", upload.name) << "the same GUID name";
    // The subtraction is unsigned, so a record that is too short wraps to a huge number and fails
    // as well.
    EXPECT_LT(record.size() - 81 - upload.packed.size(), 8u) << "81 + n bytes, padded to whole blocks";
    const std::string file = ReadWholeFile(jpeg);
    EXPECT_EQ(0xFF, static_cast<uint8_t>(file[0])) << "a JPEG";
    // The limit of 60000 leaves room above the largest file that may be sent, 51200 bytes.
    EXPECT_EQ(file, Inflate(upload.packed, 60000)) << "the payload inflates to the file byte for byte";
    // Only the window ends with the commit. The object is still owned by the fixture, which is why
    // its saved file could be read above.
    EXPECT_FALSE(pDlg->IsWindowVisible()) << "the dialog ends";
}

TEST_F(UserDefHeadEdit, TheSizeLimitAndTheIncompressibleFile)
{
    CMessageBoxAnswerer boxes;
    // Set before any commit, because an unanswered message box is modal and would stop the test.
    boxes.Always(IDOK);
    // The fixed seed gives the same noise in every run.
    std::mt19937 random(90);
    std::string noise(51200, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    // The limit counts the file before packing: 51,201 equal letters pack to very little and are
    // still refused. Random bytes grow slightly when packed, so the last case also shows that the
    // packed data may exceed the file size.
    const struct {
        const char* pszName;
        std::string bytes;
        bool bSent;
    } kCases[] = {
        {"51,200 bytes", std::string(51200, 'a'), true},
        {"51,201 bytes", std::string(51201, 'a'), false},
        {"51,200 bytes that do not pack", noise, true},
    };
    for (const auto& c : kCases) {
        CUserDefHeadEditDlg* pDlg = Open(200, 200, WriteBytes(c.bytes));
        // The answerer keeps all boxes of the loop, so each case compares with the count at its
        // own start.
        const size_t nBoxes = boxes.Shown().size();
        const std::string record = SentUpload([&] { Press(IDC_HEAD_COMMIT); }, c.bSent, c.pszName);
        if (c.bSent) {
            EXPECT_EQ(c.bytes, Inflate(ReadUpload(record).packed, 60000)) << c.pszName;
            EXPECT_EQ(nBoxes, boxes.Shown().size()) << c.pszName;
            continue;
        }
        ASSERT_EQ(nBoxes + 1, boxes.Shown().size()) << c.pszName;
        EXPECT_EQ(L"上传文件太大(大于50KB)，操作失败！", boxes.Shown().back().text);
        EXPECT_TRUE(pDlg->IsWindowVisible()) << c.pszName << ": the dialog stays";
    }
}

TEST_F(UserDefHeadEdit, OfflineAndFiveHeadsAreRefusedAndKeepTheDialog)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    m_pMe->m_state = 1;
    CUserDefHeadEditDlg* pDlg = Open(200, 200);
    SentUpload([&] { Press(IDC_HEAD_COMMIT); }, false, "offline");
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"您目前处于离线状态，请上线后再次尝试。", boxes.Shown()[0].text);
    EXPECT_TRUE(pDlg->IsWindowVisible());

    // The same dialog is used again, so the second commit also shows that the first refusal left
    // it working. With the state changed, the commit gets past the offline check and stops at the
    // five heads.
    m_pMe->m_state = 6;
    m_pMe->m_userDefHeadList = {"1.zip", "2.zip", "3.zip", "4.zip", "5.zip"};
    SentUpload([&] { Press(IDC_HEAD_COMMIT); }, false, "five heads");
    ASSERT_EQ(2u, boxes.Shown().size());
    EXPECT_EQ(L"您上传的自定义头像已达到上限，请删除部分自定义头像后再上传！", boxes.Shown()[1].text);
    EXPECT_TRUE(pDlg->IsWindowVisible());
}

TEST_F(UserDefHeadEdit, Picture)
{
    Open(500, 450);
    // Drags the frame 20 left and 30 up, from (150, 150) to (130, 120), so the reference shows it
    // away from its opening place.
    Mouse(WM_LBUTTONDOWN, 20 + 200, 60 + 200);
    Mouse(WM_MOUSEMOVE, 20 + 180, 60 + 170);
    Mouse(WM_LBUTTONUP, 20 + 180, 60 + 170);
    Paint();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_pDlg->GetSafeHwnd()), L"UserDefHead_edit", {8, 40}));
}
