// The dice invitation box: one box for the run, its question laid out like
// the message box's, and OK answering the latest invitation, then hiding.
#include "IM/MsgBox/SysMsgCanDelDlg.h"
#include "IM/Skin/AppResources.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DiceInvitation : public ::testing::Test {
protected:
    void SetUp() override { LoadAppResources(); }
};

TEST_F(DiceInvitation, TheQuestionTakesTheTopOfItsLines)
{
    struct Case {
        const wchar_t* pszText;
        size_t nLines;
        int nTop;
    };
    // The second text counts as one line like the first, yet starts at 49 like the one with a line
    // break: the top does not follow from the line count alone.
    const Case kCases[] = {
        {L"参加活动吗？", 1, 58},
        {L"该频道管理员发起了摇骰子活动，您确定参加此活动吗？", 1, 49},
        {L"发起了摇骰子活动\n确定参加吗？", 2, 49},
        {L"一\n二\n三", 3, 45},
    };
    // The same box takes all the texts in turn, so each must replace the one before, lines and top
    // alike.
    CSysMsgCanDelDlg* pBox = ShowSysMsgCanDelDlg();
    ASSERT_NE(nullptr, GetSysMsgCanDelDlg());
    for (const Case& c : kCases) {
        pBox->AddMsgText(c.pszText);
        EXPECT_EQ(c.nLines, pBox->GetContent().GetLines().size()) << c.nTop;
        EXPECT_EQ(c.nTop, pBox->GetContent().GetTextTop()) << c.nTop;
    }
}

TEST_F(DiceInvitation, OkJoinsTheLatestInvitationAndKeepsTheBox)
{
    std::vector<uint32_t> joined;
    CSysMsgCanDelDlg* pFirst = ShowSysMsgCanDelDlg();
    pFirst->m_dwValue = 1;
    // Set on the first showing only; it has to survive the second, which changes just the id.
    pFirst->m_onAccept = [&](uint32_t dwID) { joined.push_back(dwID); };
    CSysMsgCanDelDlg* pSecond = ShowSysMsgCanDelDlg();
    ASSERT_EQ(pFirst, pSecond);
    pSecond->m_dwValue = 2;
    EXPECT_TRUE(pSecond->IsWindowVisible());
    pSecond->SendMessage(WM_COMMAND, IDOK, 0);
    // Neither 1 nor both ids: the box keeps one invitation, and the later id overwrites the
    // earlier.
    EXPECT_EQ(std::vector<uint32_t>{2}, joined);
    EXPECT_FALSE(pSecond->IsWindowVisible());
    EXPECT_EQ(pSecond, GetSysMsgCanDelDlg());

    // Shown again so that Cancel has a visible box to hide.
    ShowSysMsgCanDelDlg()->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(std::vector<uint32_t>{2}, joined) << "Cancel joins nothing";
    EXPECT_FALSE(pSecond->IsWindowVisible());
}

} // namespace
