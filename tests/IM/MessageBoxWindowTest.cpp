// The client's message boxes: how the text is laid out and drawn, what
// each way of closing a box answers, SysMsgBox answered by the hook, and
// notices raised while a box is open, which never open inside it.
#include "IM/MsgBox/MsgBoxIds.h"
#include "IM/MsgBox/MsgBoxQueue.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/MsgBox/SysMultiSelMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/ScopedSeam.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/Log.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {
// Timer messages come once the queue is empty, so the modal loop has shown
// the box by then.
const UINT_PTR kActTimer = 77;
const UINT kButtonIDs[] = {IDOK, IDCANCEL, IDC_MULTISEL_FIRST, IDC_MULTISEL_SECOND, IDC_MULTISEL_CANCEL};

// How a test ends a box: a click on one of its buttons or Esc.
struct stAction {
    UINT nButtonID;  // 0: Esc
};

void ClickButton(CWnd& button)
{
    CRect rc;
    button.GetClientRect(&rc);
    const LPARAM centre = MAKELPARAM(rc.Width() / 2, rc.Height() / 2);
    button.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre);
    button.PostMessage(WM_LBUTTONUP, 0, centre);
}

// A box that, once its modal loop runs, lets the test look at it and then
// ends it the way the test asks.
template <class Box>
class CDrivenBox : public Box {
public:
    template <class... Args>
    explicit CDrivenBox(stAction action, Args&&... args) : Box(std::forward<Args>(args)...), m_action(action)
    {
    }
    BOOL OnInitDialog() override
    {
        Box::OnInitDialog();
        ::SetTimer(this->m_hWnd, kActTimer, 10, nullptr);
        return TRUE;
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message != WM_TIMER || wParam != kActTimer)
            return Box::OnWndMsg(message, wParam, lParam, pResult);
        // The picture is taken once two ticks in a row see the same one.
        const bool bGoOn = m_capture.Settle(this->m_hWnd);
        m_shot = m_capture.Shot();
        if (!bGoOn)
            return TRUE;
        ::KillTimer(this->m_hWnd, kActTimer);
        for (UINT nID : kButtonIDs) {
            if (CWnd* pButton = this->GetDlgItem(static_cast<int>(nID))) {
                pButton->GetWindowText(m_texts[nID]);
                m_visible[nID] = pButton->IsWindowVisible() != FALSE;
            }
        }
        if (m_action.nButtonID)
            ClickButton(*this->GetDlgItem(static_cast<int>(m_action.nButtonID)));
        else
            this->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        return TRUE;
    }

    CSettledCapture m_capture;
    stAction m_action;
    // The box as it was shown: its picture, and each button's text and
    // visibility.
    CPixelBuffer m_shot;
    std::map<UINT, CString> m_texts;
    std::map<UINT, bool> m_visible;
};

// The topmost and bottom rows in the text area that hold text (dark pixels).
std::pair<int, int> TextRows(const CPixelBuffer& shot)
{
    int nTop = -1, nBottom = -1;
    for (int y = 36; y < 120; ++y) {
        for (int x = CMsgBoxContent::kTextLeft; x < CMsgBoxContent::kTextRight; ++x) {
            const COLORREF c = shot.Pixel(x, y);
            if (GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90) {
                if (nTop < 0)
                    nTop = y;
                nBottom = y;
                break;
            }
        }
    }
    return {nTop, nBottom};
}

class MsgBox : public ::testing::Test {
protected:
    void SetUp() override { LoadAppResources(); }
};

// Wide enough (in the 12-pixel font) for the width classes of one line.
std::wstring Repeat(const wchar_t* psz, int n)
{
    std::wstring s;
    for (int i = 0; i < n; ++i)
        s += psz;
    return s;
}
} // namespace

TEST_F(MsgBox, TextSplitsIntoLinesAndPicksItsTop)
{
    struct Case {
        const char* name;
        std::wstring text;
        size_t nLines;
        int nTop;
    };
    const Case kCases[] = {
        {"empty", L"", 1, 58},
        {"short", L"保存文件失败", 1, 58},
        {"final line feed only", L"保存文件失败\n", 1, 58},
        {"one line over 220 pixels", Repeat(L"好", 30), 1, 49},
        {"one line over 440 pixels", Repeat(L"好", 60), 1, 45},
        {"two lines", L"上传\n失败", 2, 49},
        {"three lines", L"一\n二\n三", 3, 45},
        {"empty middle line", L"一\n\n三\n", 3, 45},
    };
    for (const Case& c : kCases) {
        CMsgBoxContent content;
        content.SetText(c.text);
        EXPECT_EQ(c.nLines, content.GetLines().size()) << c.name;
        EXPECT_EQ(c.nTop, content.GetTextTop()) << c.name;
    }
    CMsgBoxContent content;
    content.SetText(L"一\n\n三");
    EXPECT_EQ((std::vector<std::wstring>{L"一", L"", L"三"}), content.GetLines());
}

TEST_F(MsgBox, ResultsOfEachWayOut)
{
    struct Case {
        const char* name;
        int nButtonSet;
        UINT nButtonID;
        int nResult;
    };
    const Case kCases[] = {
        {"OK", CSysMsgDlg::BUTTONS_OK_CANCEL, IDOK, IDOK},
        {"Cancel", CSysMsgDlg::BUTTONS_OK_CANCEL, IDCANCEL, IDCANCEL},
        {"No", CSysMsgDlg::BUTTONS_YES_NO, IDCANCEL, IDCANCEL},
        {"Esc", CSysMsgDlg::BUTTONS_OK_CANCEL, 0, IDCANCEL},
        {"Esc with OK alone", CSysMsgDlg::BUTTONS_OK, 0, IDCANCEL},
        {"caption close", CSysMsgDlg::BUTTONS_OK_CANCEL, CSkinDialog::IDC_CLOSE_BUTTON, CSysMsgDlg::IDCLOSEBOX},
    };
    for (const Case& c : kCases) {
        CDrivenBox<CSysMsgDlg> box({c.nButtonID}, nullptr, c.nButtonSet, 2);
        box.SetMessageText(L"您确定要继续执行该操作吗？");
        EXPECT_EQ(c.nResult, box.DoModal()) << c.name;
    }
}

TEST_F(MsgBox, ButtonSetsPlaceAndNameTheButtons)
{
    CDrivenBox<CSysMsgDlg> okOnly({IDOK}, nullptr, CSysMsgDlg::BUTTONS_OK, 0);
    ASSERT_EQ(IDOK, okOnly.DoModal());
    EXPECT_TRUE(okOnly.m_visible[IDOK]);
    EXPECT_FALSE(okOnly.m_visible[IDCANCEL]);

    CDrivenBox<CSysMsgDlg> yesNo({IDOK}, nullptr, CSysMsgDlg::BUTTONS_YES_NO, 2);
    ASSERT_EQ(IDOK, yesNo.DoModal());
    EXPECT_STREQ(L"是", yesNo.m_texts[IDOK].GetString());
    EXPECT_STREQ(L"否", yesNo.m_texts[IDCANCEL].GetString());
    EXPECT_EQ(300, yesNo.m_shot.Width());
    EXPECT_EQ(150, yesNo.m_shot.Height());
}

TEST_F(MsgBox, MultipleChoiceResults)
{
    struct Case {
        const char* name;
        UINT nButtonID;
        int nResult;
    };
    const Case kCases[] = {
        {"first", IDC_MULTISEL_FIRST, CSysMultiSelMsgDlg::IDFIRSTCHOICE},
        {"second", IDC_MULTISEL_SECOND, CSysMultiSelMsgDlg::IDSECONDCHOICE},
        {"cancel", IDC_MULTISEL_CANCEL, IDCANCEL},
        {"Esc", 0, IDCANCEL},
        {"caption close", CSkinDialog::IDC_CLOSE_BUTTON, IDCANCEL},
    };
    for (const Case& c : kCases) {
        CDrivenBox<CSysMultiSelMsgDlg> box({c.nButtonID}, nullptr, L"加入", L"旁观");
        box.SetMessageText(L"请选择进入频道的方式");
        EXPECT_EQ(c.nResult, box.DoModal()) << c.name;
        EXPECT_STREQ(L"加入", box.m_texts[IDC_MULTISEL_FIRST].GetString()) << c.name;
        EXPECT_STREQ(L"旁观", box.m_texts[IDC_MULTISEL_SECOND].GetString()) << c.name;
    }
}

TEST_F(MsgBox, TextIsDrawnWhereItsLinesStart)
{
    struct Case {
        const char* name;
        std::wstring text;
        int nTop;
        int nMinBottom;
    };
    const Case kCases[] = {
        {"narrow line", L"保存文件失败", 58, 58},
        {"two lines", L"上传自定义头像失败\n请重试", 49, 64},
        // Wrapped over three rows of the 220-pixel wide area.
        {"wide line", Repeat(L"好", 60), 45, 45 + 24},
    };
    for (const Case& c : kCases) {
        CDrivenBox<CSysMsgDlg> box({IDOK}, nullptr, CSysMsgDlg::BUTTONS_OK, 0);
        box.SetMessageText(c.text);
        ASSERT_EQ(IDOK, box.DoModal());
        const auto rows = TextRows(box.m_shot);
        EXPECT_LE(c.nTop, rows.first) << c.name;
        EXPECT_GT(c.nTop + 15, rows.first) << c.name;
        EXPECT_LE(c.nMinBottom, rows.second) << c.name;
    }
}

TEST_F(MsgBox, TextStaysWhenTheIconIsMissing)
{
    const HMODULE hPixbank = g_AppResources.hPixbank;
    g_AppResources.hPixbank = nullptr;
    CDrivenBox<CSysMsgDlg> box({IDOK}, nullptr, CSysMsgDlg::BUTTONS_OK, 0);
    box.SetMessageText(L"保存文件失败");
    const INT_PTR nResult = box.DoModal();
    g_AppResources.hPixbank = hPixbank;
    ASSERT_EQ(IDOK, nResult);
    EXPECT_FALSE(box.GetContent().HasIcon());
    EXPECT_LE(58, TextRows(box.m_shot).first);
    const COLORREF crClient = box.m_shot.Pixel(30, 70);
    EXPECT_EQ(40 * 40, box.m_shot.CountColour(CRect(12, 45, 52, 85), crClient));
}

TEST_F(MsgBox, LooksBeforeAndAfterLogon)
{
    {
        CDrivenBox<CSysMsgDlg> box({IDOK}, nullptr, CSysMsgDlg::BUTTONS_OK_CANCEL, 2);
        box.SetMessageText(L"您已经对设置作了修改，\n是否保存？");
        box.SetTitle(L"Vorna提示");
        ASSERT_EQ(IDOK, box.DoModal());
        EXPECT_TRUE(MatchesReference(box.m_shot, L"MessageBox_builtin"));
    }
    CTestLogon logon(BuiltSkinFolder());
    CDrivenBox<CSysMsgDlg> box({IDOK}, nullptr, CSysMsgDlg::BUTTONS_OK, 7);
    box.SetMessageText(L"您的Vorna版本已经是最新版本。");
    box.SetTitle(L"Vorna提示");
    ASSERT_EQ(IDOK, box.DoModal());
    EXPECT_TRUE(MatchesReference(box.m_shot, L"MessageBox_defaultskin"));

    // A text longer than the rows under the icon: the box grows, the
    // buttons below the last row.
    CDrivenBox<CSysMsgDlg> tall({IDOK}, nullptr, CSysMsgDlg::BUTTONS_OK_CANCEL, 1);
    tall.SetMessageText(Repeat(L"系统检测到Vorna内部文件损坏，请到官方网站下载最新版本。", 5));
    tall.SetTitle(L"Vorna提示");
    ASSERT_EQ(IDOK, tall.DoModal());
    EXPECT_LT(150, tall.m_shot.Height());
    EXPECT_TRUE(MatchesReference(tall.m_shot, L"MessageBox_long_text"));
}

TEST_F(MsgBox, ALongTextGrowsTheBoxByWhatItNeedsBelow)
{
    struct Case {
        const char* name;
        std::wstring text;
        bool bGrows;
    };
    const Case kCases[] = {
        {"one row", L"保存文件失败", false},
        {"four rows", Repeat(L"好", 60), false},
        {"nine rows", Repeat(L"好", 160), true},
        {"four lines", L"一\n二\n三\n四", false},
        {"five lines", L"一\n二\n三\n四\n五", true},
    };
    for (const Case& c : kCases) {
        CMsgBoxContent content;
        content.SetText(c.text);
        EXPECT_EQ(c.bGrows, content.GetOverflow() > 0) << c.name;
    }
    CMsgBoxContent six;
    six.SetText(L"一\n二\n三\n四\n五\n六");
    EXPECT_EQ(45 + 6 * CMsgBoxContent::kLineHeight - CMsgBoxContent::kTextBottom, six.GetOverflow());
}

TEST_F(MsgBox, SysMsgBoxIsAnsweredThroughTheHook)
{
    CMessageBoxAnswerer answers;
    answers.Then(IDYES).Then(IDNO).Then(IDOK);
    EXPECT_EQ(IDOK, SysMsgBox(L"是否现在开始更新？", nullptr, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_YES_NO));
    EXPECT_EQ(IDCANCEL, SysMsgBox(L"确定退出吗？", nullptr, 2, L"Vorna提示", CSysMsgDlg::BUTTONS_YES_NO));
    EXPECT_EQ(IDOK, SysMsgBox(L"保存文件失败", nullptr, 0, L"Vorna提示", CSysMsgDlg::BUTTONS_OK));
    const auto shown = answers.Shown();
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(L"是否现在开始更新？", shown[0].text);
    EXPECT_EQ(L"Vorna提示", shown[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION), shown[0].nType);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), shown[1].nType);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), shown[2].nType);
}

namespace {
BOOL CALLBACK CollectBox(HWND hWnd, LPARAM lParam)
{
    auto* pBoxes = reinterpret_cast<std::vector<CSysMsgDlg*>*>(lParam);
    if (CSysMsgDlg* pBox = dynamic_cast<CSysMsgDlg*>(CWnd::FromHandlePermanent(hWnd)); pBox && ::IsWindowVisible(hWnd))
        pBoxes->push_back(pBox);
    return TRUE;
}

// The boxes this thread shows.
std::vector<CSysMsgDlg*> OpenBoxes()
{
    std::vector<CSysMsgDlg*> boxes;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

// Lets SysMsgBox show its boxes while it lives, past the answering hook.
class CRealBoxes : public CScopedSeam<APP_MESSAGEBOX_HOOK> {
public:
    CRealBoxes() : CScopedSeam(appSetMessageBoxHook, nullptr) {}
};

// What the thread's timers saw while a box was open.
struct stWhileOpen {
    CSysMsgDlg* pFirst = nullptr;
    std::vector<int> answers;
    size_t nMostBoxes = 0;
    std::wstring caption;
    std::wstring nextText;
};
stWhileOpen g_whileOpen;

void CloseBox(CSysMsgDlg& box)
{
    box.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// A box opened inside the first one would wait for ever: it is counted and
// closed, so that the test ends.
void CALLBACK CloseStrays(HWND, UINT, UINT_PTR, DWORD)
{
    const std::vector<CSysMsgDlg*> boxes = OpenBoxes();
    g_whileOpen.nMostBoxes = std::max(g_whileOpen.nMostBoxes, boxes.size());
    for (CSysMsgDlg* pBox : boxes) {
        if (pBox != g_whileOpen.pFirst)
            CloseBox(*pBox);
    }
}

// Once the thread is idle again: the first box's caption, then OK on it.
void CALLBACK CloseTheFirst(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    ::KillTimer(nullptr, nTimer);
    CString caption;
    g_whileOpen.pFirst->GetWindowText(caption);
    g_whileOpen.caption = caption.GetString();
    CloseBox(*g_whileOpen.pFirst);
}

// Inside the first box's loop: the same notice twice more and another one.
void CALLBACK RaiseWhileOpen(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    const std::vector<CSysMsgDlg*> boxes = OpenBoxes();
    if (boxes.empty())
        return;
    ::KillTimer(nullptr, nTimer);
    g_whileOpen.pFirst = boxes.front();
    const UINT_PTR nStrays = ::SetTimer(nullptr, 0, 50, CloseStrays);
    g_whileOpen.answers.push_back(SysMsgBox(L"网络连接已断开", nullptr, 0, L"Vorna提示", CSysMsgDlg::BUTTONS_OK));
    g_whileOpen.answers.push_back(SysMsgBox(L"网络连接已断开", nullptr, 0, L"Vorna提示", CSysMsgDlg::BUTTONS_OK));
    g_whileOpen.answers.push_back(SysMsgBox(L"保存文件失败", nullptr, 0, L"Vorna提示", CSysMsgDlg::BUTTONS_OK));
    ::KillTimer(nullptr, nStrays);
    g_whileOpen.nMostBoxes = std::max(g_whileOpen.nMostBoxes, OpenBoxes().size());
    ::SetTimer(nullptr, 0, 10, CloseTheFirst);
}

void CALLBACK CloseTheNext(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    const std::vector<CSysMsgDlg*> boxes = OpenBoxes();
    if (boxes.empty())
        return;
    ::KillTimer(nullptr, nTimer);
    g_whileOpen.nextText = boxes.front()->GetContent().GetLines().front();
    CloseBox(*boxes.front());
}
} // namespace

TEST_F(MsgBox, NoticesRaisedWhileABoxIsOpenCountInItOrWaitTheirTurn)
{
    CRealBoxes real;
    ::SetTimer(nullptr, 0, 10, RaiseWhileOpen);
    EXPECT_EQ(IDOK, SysMsgBox(L"网络连接已断开", nullptr, 0, L"Vorna提示", CSysMsgDlg::BUTTONS_OK));
    EXPECT_EQ((std::vector<int>{IDOK, IDOK, IDOK}), g_whileOpen.answers) << "none waited for an answer";
    EXPECT_EQ(1u, g_whileOpen.nMostBoxes) << "none opened inside the open box";
    EXPECT_EQ(L"Vorna提示(3)", g_whileOpen.caption);
    EXPECT_EQ(1u, CMsgBoxQueue::Get().WaitingCount());

    // The other one comes once the first is gone, from the thread's timer.
    ::SetTimer(nullptr, 0, 10, CloseTheNext);
    ASSERT_TRUE(PumpUntil([] { return !g_whileOpen.nextText.empty() && OpenBoxes().empty(); }));
    EXPECT_EQ(L"保存文件失败", g_whileOpen.nextText);
    EXPECT_EQ(0u, CMsgBoxQueue::Get().WaitingCount());
}
