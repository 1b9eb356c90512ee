// The questions received records raise: modeless boxes that return at
// once, so that the records behind the one that asked are all handled
// while it is open; one at a time per kind and in order, each answer
// running what the handler does with it once the box is gone; answered by
// the hook where a test sets one.
#include "IM/MsgBox/QuestionQueue.h"
#include "IM/MsgBox/MsgBoxIds.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/MsgBox/SysMultiSelMsgDlg.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Net/ClientSocket.h"
#include "IMLib/NetParser/NetCommandParser.h"
#include "Support/HiddenTestFrame.h"
#include "Support/MessagePump.h"
#include "Support/ScopedSeam.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "WySystem/Log.h"
#include "WySystem/Net.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
const wchar_t kCaption[] = L"Vorna提示";

// An open box with the first line of its text.
struct stShownBox {
    CWnd* pBox;
    std::wstring firstLine;
};

// Adds the window only when its dynamic type is TBox, and answers whether it was, so that the
// caller can try the next box class. The content needs at least one line, since front() is taken.
template <class TBox>
bool AddIfBox(CWnd* pWnd, std::vector<stShownBox>& boxes)
{
    TBox* pBox = dynamic_cast<TBox*>(pWnd);
    if (pBox)
        boxes.push_back({pBox, pBox->GetContent().GetLines().front()});
    return pBox != nullptr;
}

// EnumThreadWindows calls this per top-level window, with the result vector in lParam.
// FromHandlePermanent answers null for a window without a lasting CWnd, so no temporary wrapper is
// made and the casts see the box's real class. Returning TRUE keeps the enumeration going after a
// match.
BOOL CALLBACK CollectQuestion(HWND hWnd, LPARAM lParam)
{
    auto* pBoxes = reinterpret_cast<std::vector<stShownBox>*>(lParam);
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd && ::IsWindowVisible(hWnd) && !AddIfBox<CSysMsgDlg>(pWnd, *pBoxes))
        AddIfBox<CSysMultiSelMsgDlg>(pWnd, *pBoxes);
    return TRUE;
}

// The boxes this thread shows.
std::vector<stShownBox> OpenQuestions()
{
    std::vector<stShownBox> boxes;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectQuestion, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

// Sorted by code unit, because the enumeration order depends on the windows and not on the order
// of asking. Expected lists must be written the same way: 张 (5F20) before 是 (662F) before 李
// (674E).
std::vector<std::wstring> OpenTexts()
{
    std::vector<std::wstring> texts;
    for (const stShownBox& box : OpenQuestions())
        texts.push_back(box.firstLine);
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Null means the question is not on screen: it still waits behind another of its kind, or its box
// is gone. Among boxes with the same text the first enumerated one is taken.
CWnd* OpenWithText(const std::wstring& text)
{
    for (const stShownBox& box : OpenQuestions()) {
        if (box.firstLine == text)
            return box.pBox;
    }
    return nullptr;
}

class QuestionBox : public ::testing::Test {
protected:
    void SetUp() override { LoadAppResources(); }
    // A case leaves nothing open or waiting for the next one: their
    // answers would reach a fixture that is gone.
    void TearDown() override
    {
        // Answering one box lets the next waiting question of its kind open, so the cancel is
        // posted anew in each round to whatever is open then, until nothing is open or waiting.
        PumpUntil([] {
            for (const stShownBox& box : OpenQuestions())
                box.pBox->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return CQuestionQueue::Get().OpenCount() == 0 && CQuestionQueue::Get().WaitingCount() == 0;
        });
    }

    // Asks a question whose answer is written down as "text=answer".
    void Ask(const std::wstring& text, const std::string& kind)
    {
        // The text is captured by value because the answer runs after Ask has returned when a real
        // box opens. The captured fixture must still be there then, which TearDown sees to.
        AskSysMsgBox(text, 2, kCaption, CSysMsgDlg::BUTTONS_YES_NO, kind,
                     [this, text](int nAnswer) { m_answers.push_back(text + L"=" + std::to_wstring(nAnswer)); });
    }
    bool Press(const std::wstring& text, UINT nButtonID)
    {
        CWnd* pBox = OpenWithText(text);
        if (!pBox)
            return false;
        // Posted, not sent: the click is handled only when messages are next pumped, so a test can
        // queue several clicks on a box that is still open.
        pBox->PostMessage(WM_COMMAND, MAKEWPARAM(nButtonID, BN_CLICKED), 0);
        return true;
    }
    bool AnsweredCount(size_t n)
    {
        // At least n, so that a surplus answer does not stall the wait; the comparison of the
        // whole list afterwards shows it.
        return PumpUntil([&] { return m_answers.size() >= n; });
    }

    std::vector<std::wstring> m_answers;
};

// The boxes themselves, past the answering hook.
class RealQuestionBox : public QuestionBox {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so the boxes cancelled at
    // the end are also handled without a hook.
    CScopedSeam<APP_MESSAGEBOX_HOOK> m_realBoxes{appSetMessageBoxHook, nullptr};
};

// Asks from the first record's handler, as the handlers do, and counts
// the records handled.
class CAskingParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd*, unsigned) override
    {
        // Only the first record asks; the later ones just raise the count. The answer notes the
        // count it finds, which tells whether the other records had been handled by then. It
        // writes into this parser, which must therefore outlive the box.
        if (++m_nHandled == 1)
            AskSysMsgBox(L"卡萝希望把群转让给您，询问您是否同意", 2, kCaption, CSysMsgDlg::BUTTONS_OK_CANCEL, "record", [this](int nAnswer) {
                m_nAnswer = nAnswer;
                m_nHandledAtAnswer = m_nHandled;
            });
        return true;
    }
    size_t m_nHandled = 0;
    size_t m_nHandledAtAnswer = 0;
    int m_nAnswer = 0;
};

// The client library started, its pump run by a hidden frame as the
// shell's main frame runs it.
class QuestionInThePump : public RealQuestionBox {
protected:
    void SetUp() override
    {
        // The network comes up before the library that uses it, and the frame knows how to handle
        // WM_NET_COMMANDS before the application is given its window.
        RealQuestionBox::SetUp();
        ASSERT_EQ(1, NetInit());
        m_pApp = Singleton<CClientApplication>::NewInstance();
        ASSERT_EQ(1, m_pApp->StartLibrary());
        m_frame.On(WM_NET_COMMANDS, [this](WPARAM, LPARAM) { return LRESULT(m_pApp->ProcessNetCommand()); });
        m_pApp->SetMainFrame(m_frame.GetHwnd());
    }
    void TearDown() override
    {
        // The boxes are drained first, while the application and the parsers that the answers
        // write to still exist. The rest is undone in the reverse order of SetUp.
        RealQuestionBox::TearDown();
        Singleton<CClientApplication>::RemoveInstance();
        NetUnInit();
    }

    CHiddenTestFrame m_frame;
    CClientApplication* m_pApp = nullptr;
};
} // namespace

TEST_F(RealQuestionBox, QuestionsOfAKindComeOneAtATimeInOrderBesideOtherKinds)
{
    Ask(L"张三请求加您为好友", "friend");
    Ask(L"李四请求加您为好友", "friend");
    Ask(L"是否接受群转让？", "flock offer");
    Ask(L"王五请求加您为好友", "friend");
    // Every call came back at once: nothing ran a modal loop.
    PumpPending();
    // Four were asked and two are open: the first friend request and the offer, which has a kind
    // of its own. The other two friend requests make up the waiting count of 2.
    EXPECT_TRUE(m_answers.empty());
    EXPECT_EQ((std::vector<std::wstring>{L"张三请求加您为好友", L"是否接受群转让？"}), OpenTexts());
    EXPECT_EQ(2u, CQuestionQueue::Get().WaitingCount());

    ASSERT_TRUE(Press(L"张三请求加您为好友", IDOK));
    ASSERT_TRUE(AnsweredCount(1));
    // The next question of the kind opens through the message loop, so its box is waited for
    // before it is looked up or pressed.
    ASSERT_TRUE(PumpUntil([] { return OpenWithText(L"李四请求加您为好友") != nullptr; }));
    EXPECT_EQ((std::vector<std::wstring>{L"是否接受群转让？", L"李四请求加您为好友"}), OpenTexts());

    ASSERT_TRUE(Press(L"是否接受群转让？", IDCANCEL));
    ASSERT_TRUE(AnsweredCount(2));
    ASSERT_TRUE(Press(L"李四请求加您为好友", IDCANCEL));
    ASSERT_TRUE(AnsweredCount(3));
    ASSERT_TRUE(PumpUntil([] { return OpenWithText(L"王五请求加您为好友") != nullptr; }));
    // The box's own close button gives a third answer, IDCLOSEBOX, distinct from cancel. The cast
    // holds because Ask opens a CSysMsgDlg.
    static_cast<CSysMsgDlg*>(OpenWithText(L"王五请求加您为好友"))->OnCloseBtn();
    ASSERT_TRUE(AnsweredCount(4));
    // IDOK is 1 and IDCANCEL is 2. The list is in the order of answering, so the offer, asked
    // third, comes second.
    EXPECT_EQ((std::vector<std::wstring>{L"张三请求加您为好友=1", L"是否接受群转让？=2", L"李四请求加您为好友=2",
                                         L"王五请求加您为好友=" + std::to_wstring(CSysMsgDlg::IDCLOSEBOX)}),
              m_answers);
    EXPECT_TRUE(PumpUntil([] { return OpenQuestions().empty(); }));
}

TEST_F(RealQuestionBox, TheAnswerRunsOnceAfterTheBoxIsGoneAndWhatItAsksWaitsItsTurn)
{
    std::vector<std::wstring> openWhenAnswered;
    // The answer itself asks another question of the same kind, so the queue is entered again from
    // inside an answer. The new question goes behind the one already waiting.
    AskSysMsgBox(L"第一个问题", 2, kCaption, CSysMsgDlg::BUTTONS_OK_CANCEL, "same", [&](int nAnswer) {
        openWhenAnswered = OpenTexts();
        m_answers.push_back(L"第一个问题=" + std::to_wstring(nAnswer));
        Ask(L"回答引出的问题", "same");
    });
    Ask(L"第二个问题", "same");

    // Two clicks before the box is gone answer once.
    ASSERT_TRUE(Press(L"第一个问题", IDOK));
    // Nothing was pumped since the first click, so the box is still found and this second click is
    // queued too. Its answer, 2, must not appear in the list.
    ASSERT_TRUE(Press(L"第一个问题", IDCANCEL));
    ASSERT_TRUE(AnsweredCount(1));
    // The second question is already open when the first answer runs: the queue moves on before it
    // calls the answer.
    EXPECT_EQ(std::vector<std::wstring>{L"第二个问题"}, openWhenAnswered) << "the answered box is gone first";
    ASSERT_TRUE(Press(L"第二个问题", IDOK));
    ASSERT_TRUE(AnsweredCount(2));
    ASSERT_TRUE(PumpUntil([] { return OpenWithText(L"回答引出的问题") != nullptr; }));
    ASSERT_TRUE(Press(L"回答引出的问题", IDCANCEL));
    ASSERT_TRUE(AnsweredCount(3));
    EXPECT_EQ((std::vector<std::wstring>{L"第一个问题=1", L"第二个问题=1", L"回答引出的问题=2"}), m_answers);
}

TEST_F(RealQuestionBox, TheTwoChoiceBoxAsksTheSameWay)
{
    const std::wstring kFull = L"黑名单人数已达上限，建议您整理频道黑名单（点击下面“整理”按钮）或者冻结该Vorna号（点击下方“冻结”按钮）！";
    // Both questions have the same kind and text, so one opens and the other waits. They are told
    // apart only by the order of their answers.
    for (int i = 0; i < 2; ++i)
        AskTwoChoiceBox(kFull, L"整理", L"冻结", kCaption, "black list full",
                        [this](int nAnswer) { m_answers.push_back(std::to_wstring(nAnswer)); });
    PumpPending();
    EXPECT_EQ(1u, OpenQuestions().size());
    // The first line is read from the open box, so the test need not know how the long text is
    // split into lines.
    ASSERT_TRUE(Press(OpenQuestions().front().firstLine, IDC_MULTISEL_SECOND));
    ASSERT_TRUE(AnsweredCount(1));
    ASSERT_TRUE(PumpUntil([] { return OpenQuestions().size() == 1; }));
    ASSERT_TRUE(Press(OpenQuestions().front().firstLine, IDC_MULTISEL_FIRST));
    ASSERT_TRUE(AnsweredCount(2));
    EXPECT_EQ((std::vector<std::wstring>{std::to_wstring(CSysMultiSelMsgDlg::IDSECONDCHOICE),
                                         std::to_wstring(CSysMultiSelMsgDlg::IDFIRSTCHOICE)}),
              m_answers);
}

TEST_F(QuestionInThePump, AQuestionARecordRaisesHoldsNoneOfTheRecordsBehindIt)
{
    const unsigned kRecords = 200;
    CAskingParser* pParser = new CAskingParser;
    m_pApp->GetParserManager().SetParser(4, pParser);
    // The first byte, 4, is the command the parser was registered for.
    const std::string record{4, 1, 0, 0, 0, 0, 'x'};
    for (unsigned n = 0; n < kRecords; ++n)
        CClientNetService::GetSingleton()->NetSendCommandToMe(reinterpret_cast<const stNullUserCmd*>(record.data()),
                                                               static_cast<int>(record.size()));
    ::PostMessageW(m_frame.GetHwnd(), WM_NET_COMMANDS, 0, 0);
    // All 200 records get through while the first one's box is still open. A modal box would have
    // held the count at 1.
    ASSERT_TRUE(PumpUntil([&] { return pParser->m_nHandled == kRecords; }));
    EXPECT_EQ(std::vector<std::wstring>{L"卡萝希望把群转让给您，询问您是否同意"}, OpenTexts());
    EXPECT_EQ(0, pParser->m_nAnswer) << "nobody answered yet";

    ASSERT_TRUE(Press(L"卡萝希望把群转让给您，询问您是否同意", IDOK));
    // Zero stands for no answer yet; IDOK is 1, so the wait ends with the answer.
    ASSERT_TRUE(PumpUntil([&] { return pParser->m_nAnswer != 0; }));
    EXPECT_EQ(IDOK, pParser->m_nAnswer);
    EXPECT_EQ(kRecords, pParser->m_nHandledAtAnswer);
    EXPECT_FALSE(m_pApp->IsHandlingRecords());
}

TEST_F(RealQuestionBox, AtMostSoManyWaitAndTheRestAreDropped)
{
    // Of kMaxWaiting + 2 questions one opens, kMaxWaiting wait and the last finds no room.
    for (size_t i = 0; i < CQuestionQueue::kMaxWaiting + 2; ++i)
        Ask(L"问题" + std::to_wstring(i), "flood");
    EXPECT_EQ(1u, OpenQuestions().size());
    EXPECT_EQ(CQuestionQueue::kMaxWaiting, CQuestionQueue::Get().WaitingCount());
}

TEST_F(QuestionBox, TheHookAnswersAtOnce)
{
    CMessageBoxAnswerer answers;
    // IDYES is 6 and IDNO is 7, yet the handler gets 1 and 2, the same numbers as from the buttons
    // of a real box. No messages are pumped here: each answer has run when Ask returns, so the
    // second question of the kind has nothing to wait for.
    answers.Then(IDYES).Then(IDNO);
    Ask(L"是否修改频道昵称？", "a");
    Ask(L"是否修改频道昵称？", "a");
    EXPECT_EQ((std::vector<std::wstring>{L"是否修改频道昵称？=1", L"是否修改频道昵称？=2"}), m_answers);
    EXPECT_TRUE(OpenQuestions().empty());
    const auto shown = answers.Shown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(kCaption, shown[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), shown[0].nType);
}
