// A manager's edit of a member's card against the scripted server: one
// window at a time that still asks for each member's card, the card shown
// when it came, what OK sends and keeps, a member who left, and the window
// against its reference picture.
#include "IM/Flock/Settings/ManagerModifyUserFlockCardDlg.h"
#include "Support/MessagePump.h"
#include "Support/Window/ReferenceImage.h"

#include "FlockSettingTestKit.h"
#include "SentRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using findtest::U32;

const uint32_t kOwn = 70001;
const uint32_t kFlock = 30001;
const uint32_t kFirst = 70013;
const uint32_t kSecond = 70014;

// Pads the text with zero bytes to the fixed width of a record field: "120" in 33 bytes gets 30
// zeros. The text must not be longer than nBytes, because the unsigned subtraction would wrap to a
// huge count.
std::string Field(const std::string& text, size_t nBytes)
{
    return text + std::string(nBytes - text.size(), '\0');
}
} // namespace

class ManagerModifyCard : public CFlockWindowFixture {
protected:
    ManagerModifyCard() : CFlockWindowFixture(kOwn, kFlock) {}

    void SetUp() override
    {
        CFlockWindowFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        m_pRelations->AddUserToFlock(kFlock, kOwn, FLOCKMASK_CREATOR, "", false);
        CIMUser* pFirst = m_pRelations->AddUserToFlock(kFlock, kFirst, 0, "xiaoming", true);
        // The nickname differs from the card name "xiaoming", so the empty-name case can tell
        // which of the two was sent.
        appCopyText(pFirst->m_nickName, "ming");
        m_pRelations->AddUserToFlock(kFlock, kSecond, 0, "", false);
        Flock().GetMember(kFirst)->SetCard("110", "ming@vorna", "old friend");
    }
    void TearDown() override
    {
        // A test that never pressed OK still has its window open. It is destroyed and pending
        // messages are pumped before the base fixture takes its state down.
        if (CManagerModifyUserFlockCardDlg* pDlg = CManagerModifyUserFlockCardDlg::GetInstance())
            pDlg->DestroyWindow();
        PumpPending();
        CFlockWindowFixture::TearDown();
    }

    CManagerModifyUserFlockCardDlg& Show(uint32_t dwUserID)
    {
        // Every call must send exactly this one request, flock id before member id, even when a
        // window is already open. The pump afterwards lets the reply be handled before a test
        // reads the edit boxes.
        ExpectSentRecords(m_server, [&] { CManagerModifyUserFlockCardDlg::ShowManagerModifyCardDlg(nullptr, dwUserID, kFlock); },
                          {SentCmd(6, 50, U32(kFlock) + U32(dwUserID))}, "the card asked for");
        PumpPending();
        return *CManagerModifyUserFlockCardDlg::GetInstance();
    }
    // Expects the given records in order, or none for an empty list. The window is gone
    // afterwards, so callers must not use dlg again.
    void PressOK(CManagerModifyUserFlockCardDlg& dlg, const std::vector<std::string>& sent, const char* pszCase)
    {
        ExpectSentRecords(m_server, [&] { dlg.SendMessage(WM_COMMAND, IDOK); }, sent, pszCase);
        PumpPending();
        EXPECT_EQ(nullptr, CManagerModifyUserFlockCardDlg::GetInstance()) << pszCase << ": OK closes";
    }
};

TEST_F(ManagerModifyCard, ASecondMemberKeepsTheOpenWindowsMemberAndIsStillAskedFor)
{
    CManagerModifyUserFlockCardDlg& dlg = Show(kFirst);
    EXPECT_EQ(L"修改用户群名片", findtest::Text(dlg));
    EXPECT_EQ(L"xiaoming", findtest::Text(dlg.m_edtName));
    EXPECT_EQ(L"110", findtest::Text(dlg.m_edtPhone));
    EXPECT_EQ(L"old friend", findtest::Text(dlg.m_edtNote));
    // Show itself checks that the second member's card was requested; here the same window comes
    // back and still belongs to the first member.
    EXPECT_EQ(&dlg, &Show(kSecond));
    EXPECT_EQ(kFirst, dlg.GetUserID());
    EXPECT_TRUE(MatchesReference(CaptureWindow(dlg.m_hWnd), L"ManagerModifyCard", {8, 60}));
}

TEST_F(ManagerModifyCard, OKKeepsAndSendsTheCardWithTheNameTheFlockShows)
{
    const struct {
        const wchar_t* pszName;
        std::string sentName;
        uint8_t byMarker;
        const char* name;
    } kCases[] = {{L"Ming", "Ming", 1, "a name"}, {L"", "ming", 2, "an empty name: the nickname"}};
    // OK closes the window, so each pass opens a new one on the same member, whose card already
    // carries the previous pass's edits.
    for (const auto& c : kCases) {
        CManagerModifyUserFlockCardDlg& dlg = Show(kFirst);
        dlg.m_edtName.SetWindowText(c.pszName);
        dlg.m_edtPhone.SetWindowText(L"120");
        // Mail and note were not edited but still travel, as the record carries the whole card:
        // two ids, then fields of 33, 33, 81 and 65 bytes.
        const std::string card = U32(kFlock) + U32(kFirst) + Field(c.sentName, 33) + Field("120", 33) + Field("ming@vorna", 81) +
                                 Field("old friend", 65);
        // The second record carries only the shown name. Its last byte is 1 for a typed name and 2
        // when the nickname "ming" stood in for an empty one.
        const std::string shown = U32(kFlock) + U32(kFirst) + Field(c.sentName, 33) + U32(0) + std::string(1, static_cast<char>(c.byMarker));
        PressOK(dlg, {SentCmd(6, 55, card), SentCmd(6, 37, shown)}, c.name);
        const stFlockUser* pMember = Flock().GetMember(kFirst);
        EXPECT_EQ(c.sentName, std::string(pMember->szCardName)) << c.name;
        EXPECT_EQ("120", std::string(pMember->GetCardPhone())) << c.name;
    }
}

TEST_F(ManagerModifyCard, AMemberWhoLeftClosesWithoutSending)
{
    CManagerModifyUserFlockCardDlg& dlg = Show(kFirst);
    // The member goes while the window is open, so OK finds nobody to change: it sends nothing,
    // yet still closes.
    m_pRelations->DelUserFromFlock(kFirst, kFlock);
    PressOK(dlg, {}, "left");
}
