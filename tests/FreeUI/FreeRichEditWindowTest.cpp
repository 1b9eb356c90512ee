// The windowless rich edit as its windows use it, under a virtual display:
// text with faces and an animated GIF on the screen, the text host's
// limits, the picture table, read-only forwarding, and a chat-length
// history scrolled to its end.
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/windowlessre/FreeRichEdit.h"

#include "FreeUITestSupport.h"
#include "GifProcesserTestIds.h"
#include "RichEditTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const UINT kEditId = 1027;
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);

class RichEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        BindImageLibrary();
        WyGifProcesser::SetAnimationClock(&m_clock);
        m_hParent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 40, 40, 320, 220, nullptr, nullptr, nullptr, nullptr);
        m_edit = std::make_unique<CFreeRichEdit>();
        ASSERT_TRUE(m_edit->Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), CWnd::FromHandle(m_hParent), kEditId));
        m_edit->Init(m_hParent);
        ASSERT_TRUE(m_edit->m_windowlessRE.IsCreated());
        m_edit->SetBackgroundColor(FALSE, RGB(255, 255, 255));
        CHARFORMATW cf = {};
        cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC;
        cf.yHeight = 180;
        cf.crTextColor = RGB(0, 0, 0);
        wcscpy(cf.szFaceName, L"宋体");
        m_edit->SetDefaultCharFormat(cf);
        PumpPending();
    }
    void TearDown() override
    {
        m_edit.reset();
        ::DestroyWindow(m_hParent);
        EXPECT_FALSE(WyGifProcesser::IsAnimationRunning());
        WyGifProcesser::SetAnimationClock(nullptr);
    }

    void Append(const std::wstring& text)
    {
        m_edit->SetSel(-1, -1);
        m_edit->ReplaceSel(text.c_str());
    }
    int AppendFace(UINT nID, LPCSTR pszType, DWORD dwUser = 0)
    {
        m_edit->SetSel(-1, -1);
        return m_edit->InsertGifFromRes(::GetModuleHandleW(nullptr), nID, pszType, dwUser);
    }
    std::wstring Text()
    {
        int n = static_cast<int>(::SendMessageW(m_edit->m_hWnd, WM_GETTEXTLENGTH, 0, 0));
        std::wstring text(static_cast<size_t>(n) + 1, L'\0');
        ::SendMessageW(m_edit->m_hWnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
        text.resize(static_cast<size_t>(n));
        return text;
    }
    CPixelBuffer Shot()
    {
        m_edit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpPending();
        return CaptureWindow(m_edit->m_hWnd);
    }
    // The picture's place on the screen, from the text services.
    CRect ObjectRect(int nObject)
    {
        IRichEditOle* pOle = m_edit->GetIRichEditOle();
        REOBJECT reobj = {};
        reobj.cbStruct = sizeof(reobj);
        pOle->GetObject(nObject, &reobj, REO_GETOBJ_NO_INTERFACES);
        pOle->Release();
        CPoint pt = m_edit->PosFromChar(reobj.cp);
        return CRect(pt.x, pt.y, pt.x + 16, pt.y + 16);
    }

    CDrivenAnimationClock m_clock;
    HWND m_hParent = nullptr;
    std::unique_ptr<CFreeRichEdit> m_edit;
};

TEST_F(RichEdit, TextWithFacesAndAnAnimatedGifShowsEachFrame)
{
    Append(L"你好，Vorna ");
    ASSERT_EQ(0, AppendFace(IDR_TEST_STILL, "PNG"));
    Append(L" 表情\r\n第二行 ");
    ASSERT_EQ(1, AppendFace(IDR_TEST_FACE, "GIF"));
    Append(L" 动画");
    m_clock.AwaitThread();

    CPixelBuffer first = Shot();
    CRect rcStill = ObjectRect(0), rcGif = ObjectRect(1);
    EXPECT_EQ(Rgb(kBlue), Rgb(first.Pixel(rcStill.CenterPoint().x, rcStill.CenterPoint().y)));
    EXPECT_EQ(Rgb(kRed), Rgb(first.Pixel(rcGif.CenterPoint().x, rcGif.CenterPoint().y)));
    EXPECT_TRUE(MatchesReference(first, L"RichEdit_faces_frame0", {24, 40}));

    // The face's frames last 100 ms: two ticks of the animation.
    CMessageRecorder recorder(m_edit->m_hWnd);
    m_clock.Step();
    m_clock.Step();
    ASSERT_TRUE(recorder.WaitFor(WM_FREEUI_RE_UPDATEGIF, m_edit->m_hWnd));
    ASSERT_TRUE(PumpUntil([&] { return !m_edit->m_bRepaintPending; }));
    CPixelBuffer second = CaptureWindow(m_edit->m_hWnd);
    EXPECT_EQ(Rgb(kGreen), Rgb(second.Pixel(rcGif.CenterPoint().x, rcGif.CenterPoint().y)));
    EXPECT_EQ(Rgb(kBlue), Rgb(second.Pixel(rcStill.CenterPoint().x, rcStill.CenterPoint().y)));
    EXPECT_TRUE(MatchesReference(second, L"RichEdit_faces_frame1", {24, 40}));
}

} // namespace
