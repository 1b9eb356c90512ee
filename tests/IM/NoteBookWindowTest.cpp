// The network notebook after a real logon against the scripted server: the
// request of every opening, the save record, what enables "保存", the
// questions before closing, and a box that takes no face.
#include "IM/ChatBase/NoteBook.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "MainWindowTestBase.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The notebook is a single window reached through static functions, so the tests open it, act on
// it and watch the traffic with SentDuring. Records start with 3, then 15 for the request or 16
// for a save.
class NoteBook : public CMainWindowTestBase {
protected:
    void TearDown() override
    {
        // Several tests leave the notebook open; it is destroyed while the main window of the base
        // fixture still stands.
        if (CNoteBook* pNote = CNoteBook::GetNoteBook())
            pNote->DestroyWindow();
        CMainWindowTestBase::TearDown();
    }
    // The request of the opening has reached the server when it returns.
    CNoteBook& Open()
    {
        // The opening's own request is caught and dropped here, so a later SentDuring counts only
        // what the test itself causes.
        SentDuring([] {
            CNoteBook::ShowNoteBook(nullptr);
            PumpPending(AfxPreTranslateMessage);
        });
        // The reference is good only until the notebook is destroyed; a test that closes it must
        // call Open again.
        return *CNoteBook::GetNoteBook();
    }
    static void Type(CNoteBook& note, const std::wstring& text)
    {
        // Clearing the selection makes ReplaceSel insert the text rather than overwrite what was
        // selected. The pump afterwards lets pending notifications of the edit be handled before
        // the test looks at the save button.
        note.m_richText.SetSel(-1, -1);
        note.m_richText.ReplaceSel(text.c_str(), TRUE);
        PumpPending(AfxPreTranslateMessage);
    }
    // Everything from byte 6 on must be zero. A record of exactly six bytes passes as well, since
    // the search then starts at its end and finds nothing.
    static bool IsRequest(const std::string& record)
    {
        return record.size() >= 6 && record[0] == 3 && record[1] == 15 &&
               record.find_first_not_of('\0', 6) == std::string::npos;
    }
};

TEST_F(NoteBook, EveryOpeningAsksTheServerOnce)
{
    // The second round proves that the request belongs to the opening and not to the first use:
    // after the window is destroyed, the next one asks again.
    for (int nOpening = 0; nOpening < 2; ++nOpening) {
        const std::vector<std::string> sent = SentDuring([&] {
            CNoteBook::ShowNoteBook(nullptr);
            PumpPending(AfxPreTranslateMessage);
        });
        ASSERT_EQ(1u, sent.size()) << nOpening;
        EXPECT_TRUE(IsRequest(sent[0])) << nOpening;
        EXPECT_TRUE(SentDuring([&] { CNoteBook::ShowNoteBook(nullptr); }).empty()) << "an open notebook asks nothing";
        CNoteBook::GetNoteBook()->DestroyWindow();
        EXPECT_EQ(nullptr, CNoteBook::GetNoteBook());
    }
}

TEST_F(NoteBook, FiveHundredTwelveChineseCharactersGoOutInA1033ByteRecord)
{
    CNoteBook& note = Open();
    // 600 characters are typed, more than the box takes, so the record also proves the limit of
    // 512.
    Type(note, std::wstring(600, L'记'));
    const std::vector<std::string> sent = SentDuring([&] { EXPECT_TRUE(note.Save()); });
    ASSERT_EQ(1u, sent.size());
    const std::string& record = sent[0];
    ASSERT_GE(record.size(), CNoteBook::kRecordBytes);
    EXPECT_EQ(3, record[0]);
    EXPECT_EQ(16, record[1]);
    // The length stands low byte first at offset 6: 512 characters of two bytes plus the
    // terminator make 1025. With the 8 bytes before the text the record comes to 1033. The casts
    // keep a byte above 127 from turning negative.
    EXPECT_EQ(1025, static_cast<uint8_t>(record[6]) | (static_cast<uint8_t>(record[7]) << 8));
    EXPECT_EQ(Narrow(std::wstring(512, L'记')), record.substr(8, 1024)) << "the box takes 512 characters";
    EXPECT_EQ('\0', record[8 + 1024]);
    EXPECT_TRUE(note.IsSaveEnabled()) << "until the server says it kept the note";
}

TEST_F(NoteBook, OnlyTheUsersEditsEnableSave)
{
    CNoteBook& note = Open();
    EXPECT_FALSE(note.IsSaveEnabled());
    // Text set from the server's side must not count as an edit, or a freshly loaded note would
    // already ask to be saved.
    CNoteBook::SetNoteText(Narrow(L"服务器上的记事"));
    PumpPending(AfxPreTranslateMessage);
    EXPECT_FALSE(note.IsSaveEnabled());
    CString text;
    note.m_richText.GetWindowText(text);
    EXPECT_EQ(std::wstring(L"服务器上的记事"), static_cast<const wchar_t*>(text));
    Type(note, L"。");
    EXPECT_TRUE(note.IsSaveEnabled());
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        // The server's confirmation, not the sending, is what turns the save button off again; it
        // also shows the box that the answerer closes.
        CNoteBook::OnSaveResult();
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"保存至服务器成功。", boxes.Shown()[0].text);
    }
    EXPECT_FALSE(note.IsSaveEnabled());
}

TEST_F(NoteBook, ClosingAsksAboutUnsavedEditsAsTheWayAndTheStateSay)
{
    struct Case {
        const char* name;
        bool bCaptionButton;
        bool bOffline;
        bool bAsks;
    };
    // Only Esc while offline closes without a question. The caption button asks in either state.
    const Case kCases[] = {
        {"Esc online", false, false, true},
        {"Esc offline", false, true, false},
        {"caption button online", true, false, true},
        {"caption button offline", true, true, true},
    };
    for (const Case& c : kCases) {
        // State 1 stands for offline in this table and 6 for online; it is set before the notebook
        // opens.
        Me().m_state = c.bOffline ? 1 : 6;
        CNoteBook& note = Open();
        Type(note, L"未保存");
        CMessageBoxAnswerer boxes;
        // "否" closes without saving.
        boxes.Always(IDNO);
        std::vector<std::string> sent = SentDuring([&] {
            if (c.bCaptionButton)
                note.OnCloseBtn();
            else
                note.OnCancel();
        });
        EXPECT_EQ(nullptr, CNoteBook::GetNoteBook()) << c.name << ": the window closed";
        EXPECT_TRUE(sent.empty()) << c.name;
        ASSERT_EQ(c.bAsks ? 1u : 0u, boxes.Shown().size()) << c.name;
        if (c.bAsks) {
            EXPECT_EQ(L"是否保存至服务器？", boxes.Shown()[0].text) << c.name;
        }
    }
    // The last case of the table left me offline, where OnCancel would close without the question
    // the next steps need.
    Me().m_state = 6;
    CNoteBook& note = Open();
    Type(note, L"保存后关闭");
    {
        // "取消" keeps the notebook and its text.
        CMessageBoxAnswerer boxes;
        boxes.Then(IDCANCEL);
        const std::vector<std::string> sent = SentDuring([&] { note.OnCancel(); });
        EXPECT_TRUE(sent.empty());
        // The same window must still be there, not a new one; the steps below go on using this
        // reference.
        ASSERT_EQ(&note, CNoteBook::GetNoteBook()) << "cancel keeps it open";
        EXPECT_TRUE(note.IsSaveEnabled());
    }
    CMessageBoxAnswerer boxes;
    // The edit was kept by the cancelled close, so the question comes again and "yes" can send the
    // save record, marked by 16.
    boxes.Then(IDYES);
    const std::vector<std::string> sent = SentDuring([&] { note.OnCancel(); });
    ASSERT_EQ(1u, sent.size()) << "yes saves, then closes";
    EXPECT_EQ(16, sent[0][1]);
    EXPECT_EQ(nullptr, CNoteBook::GetNoteBook());
}

TEST_F(NoteBook, TheNotebookWithANoteLooksAsItShould)
{
    CNoteBook& note = Open();
    CNoteBook::SetNoteText(Narrow(L"周六晚上八点：公会战\r记得带药水"));
    ::SetWindowPos(note.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    // With the focus on the close button the text box has no blinking caret, which could make the
    // picture differ from run to run.
    note.m_btnClose.SetFocus();
    PumpPending(AfxPreTranslateMessage);
    ::RedrawWindow(note.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The queue is emptied after the forced redraw, so painting still pending is done before the
    // window is captured.
    PumpPending(AfxPreTranslateMessage);
    EXPECT_TRUE(MatchesReference(CaptureWindow(note.m_hWnd), L"NoteBook_note", {8, 60}));
}

// The palette hands the notebook the scheme, then its children: the frame
// and both buttons follow it.
TEST_F(NoteBook, TheColourSchemeReachesTheFrameAndBothButtons)
{
    // The notebook is held as its base class, so the two colour calls are made on the general
    // dialog type and not on CNoteBook.
    CFreeUIDialog& note = Open();
    note.SetColorize(120, 80, 0.5f);
    note.SetChildrenColorize(120, 80, 0.5f);
    // The frame's values come from the first call and the buttons' from the second, so a failure
    // in the loop may lie with either one.
    for (const stCOLORIZEPARAM* pParam : {&note.m_colorizeParam, &CNoteBook::GetNoteBook()->m_btnSave.m_colorizeParam,
                                          &CNoteBook::GetNoteBook()->m_btnClose.m_colorizeParam}) {
        EXPECT_EQ(120, pParam->byHue);
        EXPECT_EQ(80, pParam->bySaturation);
        EXPECT_FLOAT_EQ(0.5f, pParam->fAmount);
    }
}

TEST_F(NoteBook, TheBoxTakesNoFaceAndNoPicture)
{
    CNoteBook& note = Open();
    // The refusal is checked three ways: -1 as the result, no character in the text, and a save
    // button still off because nothing was edited.
    EXPECT_EQ(-1, note.m_richText.InsertSysFace(5));
    EXPECT_EQ(0, note.m_richText.GetTextLength());
    EXPECT_FALSE(note.IsSaveEnabled());
}
} // namespace
