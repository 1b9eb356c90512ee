// Spreading a colour scheme change over the open windows: the buddy list
// at once, then one window per tick of timer 1124, last registered first.
#include "IM/Colorize/PaletteManager.h"
#include "IM/MsgBox/MsgBoxIds.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Support/HiddenTestFrame.h"
#include "Support/MessagePump.h"
#include "Support/TempDir.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
typedef std::vector<std::string> Journal;

// A skinned window that notes each step of the scheme that reaches it.
class CJournalDialog : public CSkinDialog {
public:
    // Registered dialogs are reached through the dialog manager, the others through the window
    // source. The window is created here, when the name and the journal are already set, so an
    // override called during the creation could write its note.
    CJournalDialog(const char* pszName, Journal& journal, bool bRegister)
        : CSkinDialog(IDD_SYS_MSG, nullptr, ExitButton), m_name(pszName), m_journal(journal), m_bRegistered(bRegister)
    {
        if (m_bRegistered)
            CCommonDlgManager::GetSingleton()->AddDialog(this);
        Create(IDD_SYS_MSG, nullptr);
    }
    ~CJournalDialog() override
    {
        // Takes the pointer out of the manager before the object is gone, so a later spread does
        // not reach a dead dialog.
        if (m_bRegistered)
            CCommonDlgManager::GetSingleton()->RemoveDialog(this);
    }
    BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override
    {
        Note("colorize " + std::to_string(byHue));
        return CSkinDialog::SetColorize(byHue, bySaturation, fAmount);
    }
    // The call is noted but the base is not asked, so nothing is done to the child controls; the
    // journal still shows when the palette asked for it.
    BOOL SetChildrenColorize(BYTE byHue, BYTE, float) override
    {
        Note("children colorize " + std::to_string(byHue));
        return TRUE;
    }
    BOOL SetBright(int nBright, int nContrast) override
    {
        Note("bright " + std::to_string(nBright) + "/" + std::to_string(nContrast));
        return CSkinDialog::SetBright(nBright, nContrast);
    }
    BOOL SetChildrenBright(int nBright, int) override
    {
        Note("children bright " + std::to_string(nBright));
        return TRUE;
    }
    void Repaint() override
    {
        Note("repaint");
        CSkinDialog::Repaint();
    }

private:
    // The line is the name, a space and the step; Reached relies on this form to get the name
    // back.
    void Note(const std::string& what) { m_journal.push_back(m_name + " " + what); }

    std::string m_name;
    Journal& m_journal;
    bool m_bRegistered;
};

// Writes to the same journal as the dialogs, under the name "buddy", so one sequence shows whether
// the list came before the windows. Its handle is that of a real hidden window.
class CTestBuddyList : public IPaletteBuddyList {
public:
    explicit CTestBuddyList(Journal& journal) : m_journal(journal) {}
    HWND GetBuddyListHwnd() override { return m_window.GetHwnd(); }
    BOOL SetColorize(BYTE byHue, BYTE, float) override { return Note("colorize " + std::to_string(byHue)); }
    BOOL SetChildrenColorize(BYTE byHue, BYTE, float) override { return Note("children colorize " + std::to_string(byHue)); }
    BOOL SetBright(int nBright, int nContrast) override
    {
        return Note("bright " + std::to_string(nBright) + "/" + std::to_string(nContrast));
    }
    BOOL SetChildrenBright(int nBright, int) override { return Note("children bright " + std::to_string(nBright)); }
    void SetBkImage(HMODULE hModule, UINT nID) override
    {
        // The module is noted as well, so a picture with the right number from another module
        // would fail the comparison.
        Note("background " + std::to_string(nID) + (hModule == g_AppResources.hVeneer ? " of the skin" : ""));
    }

private:
    // Returns TRUE so that the setters can note and report success in one expression.
    BOOL Note(const std::string& what)
    {
        m_journal.push_back("buddy " + what);
        return TRUE;
    }
    Journal& m_journal;
    CHiddenTestFrame m_window;
};

// Hands out what the test has put into its fields. The pointers are borrowed: the fixture owns the
// windows.
class CTestWindowSource : public IPaletteWindowSource {
public:
    IPaletteBuddyList* GetBuddyList() override { return m_pBuddy; }
    std::vector<CFreeUIDialog*> GetChatWindows() override { return m_chats; }
    CFreeUIDialog* GetVoiceChannelWindow() override { return m_pVoice; }

    IPaletteBuddyList* m_pBuddy = nullptr;
    std::vector<CFreeUIDialog*> m_chats;
    CFreeUIDialog* m_pVoice = nullptr;
};

// The hidden frame m_timer plays the window whose timer drives the spread. A change is started
// with its handle, and its ticks call ColorizeNextWindow while a test pumps messages. Tests can
// also make those calls themselves to take exact steps, and then read the journal for what reached
// whom.
class PaletteManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        // The dialog manager comes before any dialog, because their constructor registers with it.
        CCommonDlgManager::NewInstance();
        m_pPalette = CPaletteManager::NewInstance();
        m_pPalette->SetWindowSource(&m_source);
        m_source.m_pBuddy = &m_buddy;
        m_timer.On(WM_TIMER, [this](WPARAM wParam, LPARAM) {
            // Other timers of the frame are ignored; a tick of this one handles one window and
            // passes the frame on so that the timer can be stopped.
            if (wParam == CPaletteManager::kTimerID)
                m_pPalette->ColorizeNextWindow(m_timer.GetHwnd());
            return 0;
        });
    }
    void TearDown() override
    {
        ::KillTimer(m_timer.GetHwnd(), CPaletteManager::kTimerID);
        // The dialogs go while the dialog manager still exists, since their destructor takes them
        // out of it.
        m_dialogs.clear();
        m_chats.clear();
        Singleton<CPaletteManager>::RemoveInstance();
        Singleton<CCommonDlgManager>::RemoveInstance();
    }
    // Three registered dialogs, two chat windows and the voice channel window.
    void OpenWindows()
    {
        for (const char* pszName : {"dialog1", "dialog2", "dialog3"})
            m_dialogs.push_back(std::make_unique<CJournalDialog>(pszName, m_journal, true));
        // These three are not registered, so the palette can reach them through the source alone
        // and none is counted twice.
        for (const char* pszName : {"private chat", "flock chat", "voice"})
            m_chats.push_back(std::make_unique<CJournalDialog>(pszName, m_journal, false));
        m_source.m_chats = {m_chats[0].get(), m_chats[1].get()};
        m_source.m_pVoice = m_chats[2].get();
    }
    // The windows the journal names, in the order they were first reached.
    std::vector<std::string> Reached(const std::string& step) const
    {
        std::vector<std::string> names;
        for (const std::string& line : m_journal) {
            // The step must end the line, so "colorize 20" does not match "colorize 200". For
            // "dialog3 children colorize 200" the part before the step ends in " children", nine
            // characters, and the line is left out; "dialog3 colorize 200" gives "dialog3".
            const size_t n = line.rfind(" " + step);
            const std::string name = n == std::string::npos ? "" : line.substr(0, n);
            const bool bChildren = name.size() >= 9 && name.compare(name.size() - 9, 9, " children") == 0;
            if (!name.empty() && n + step.size() + 1 == line.size() && !bChildren)
                names.push_back(name);
        }
        return names;
    }
    // KillTimer tells whether the timer existed but also stops it, so this can be asked once, at
    // the end of a test.
    bool TimerRuns() { return ::KillTimer(m_timer.GetHwnd(), CPaletteManager::kTimerID) != FALSE; }

    Journal m_journal;
    // Declared after the journal it refers to, and so destroyed before it; the same holds for the
    // dialogs below.
    CTestBuddyList m_buddy{m_journal};
    CTestWindowSource m_source;
    CHiddenTestFrame m_timer;
    CPaletteManager* m_pPalette = nullptr;
    std::vector<std::unique_ptr<CJournalDialog>> m_dialogs;
    std::vector<std::unique_ptr<CJournalDialog>> m_chats;
};
} // namespace

TEST_F(PaletteManager, BuddyListAtOnceThenOneWindowPerTickLastRegisteredFirst)
{
    OpenWindows();
    m_pPalette->SetColorize(m_timer.GetHwnd(), 40, 120, 0.5f);
    // No message has been pumped yet, so these two lines come from the call itself.
    EXPECT_EQ((Journal{"buddy colorize 40", "buddy children colorize 40"}), m_journal);
    // Three registered dialogs, two chats and the voice window wait; the buddy list is already
    // done and not counted.
    EXPECT_EQ(6u, m_pPalette->GetWaitingCount());

    ASSERT_TRUE(PumpUntil([&] { return m_pPalette->GetWaitingCount() == 0; }));
    // The exact reverse of the chats, the voice window and then the dialogs in the order they were
    // opened.
    EXPECT_EQ((std::vector<std::string>{"dialog3", "dialog2", "dialog1", "voice", "flock chat", "private chat"}),
              Reached("repaint"));
    // Each window: the scheme, its children, then the repaint.
    EXPECT_EQ((Journal{"dialog3 colorize 40", "dialog3 children colorize 40", "dialog3 repaint"}),
              Journal(m_journal.begin() + 2, m_journal.begin() + 5));
    // Once nothing waits, further pumping must bring no tick: the count stays and there is no
    // timer left to kill.
    const int nTicks = m_timer.Count(WM_TIMER);
    PumpFor(60);
    EXPECT_EQ(nTicks, m_timer.Count(WM_TIMER));
    EXPECT_FALSE(TimerRuns());
}

TEST_F(PaletteManager, WithOnlyTheBuddyListTheFirstTickStopsTheTimer)
{
    m_pPalette->SetBright(m_timer.GetHwnd(), 15);
    // The contrast is not given in the call and arrives as 0.
    EXPECT_EQ((Journal{"buddy bright 15/0", "buddy children bright 15"}), m_journal);
    // The timer is started even though no window waits. Its first tick finds nothing to do and
    // stops it, so the count stays at one.
    ASSERT_TRUE(PumpUntil([&] { return m_timer.Count(WM_TIMER) == 1; }));
    PumpFor(60);
    EXPECT_EQ(1, m_timer.Count(WM_TIMER));
    EXPECT_FALSE(TimerRuns());
}

TEST_F(PaletteManager, NewChangeDuringASpreadStartsOverWithTheNewValues)
{
    OpenWindows();
    m_pPalette->SetBright(m_timer.GetHwnd(), -20);
    // The ticks are made by hand and nothing is pumped, so exactly two windows have the brightness
    // when the next change comes.
    m_pPalette->ColorizeNextWindow(m_timer.GetHwnd());
    m_pPalette->ColorizeNextWindow(m_timer.GetHwnd());
    EXPECT_EQ((std::vector<std::string>{"buddy", "dialog3", "dialog2"}), Reached("bright -20/0"));

    m_journal.clear();
    m_pPalette->SetColorize(m_timer.GetHwnd(), 200, 90, 1.0f);
    EXPECT_EQ(CPaletteManager::PENDING_COLORIZE, m_pPalette->GetPendingKind());
    // All six wait again, also the two that were already reached by the first change.
    EXPECT_EQ(6u, m_pPalette->GetWaitingCount());
    ASSERT_TRUE(PumpUntil([&] { return m_pPalette->GetWaitingCount() == 0; }));
    EXPECT_EQ((std::vector<std::string>{"buddy", "dialog3", "dialog2", "dialog1", "voice", "flock chat", "private chat"}),
              Reached("colorize 200"));
    // The brightness is dropped for the windows it had not reached; the new change replaces it and
    // does not queue behind it.
    EXPECT_TRUE(Reached("bright -20/0").empty());
}

TEST_F(PaletteManager, WindowClosedDuringASpreadIsSkipped)
{
    OpenWindows();
    m_pPalette->SetColorize(m_timer.GetHwnd(), 10, 100, 0.3f);
    m_pPalette->ColorizeNextWindow(m_timer.GetHwnd());
    // One window goes away with its object, one keeps its object but loses its window.
    m_dialogs[1].reset();
    // Unlike the dialog reset above, this object can still be reached through its pointer, so the
    // spread has to notice the missing window itself.
    m_chats[2]->DestroyWindow();
    // Works through the rest at once without any pumping, and stops the timer as well.
    m_pPalette->ColorizeAllWindows(m_timer.GetHwnd());
    // dialog3 was done by the single tick before; dialog2 and the voice window are left out and
    // the others keep their order.
    EXPECT_EQ((std::vector<std::string>{"dialog3", "dialog1", "flock chat", "private chat"}), Reached("repaint"));
    EXPECT_EQ(0u, m_pPalette->GetWaitingCount());
    EXPECT_FALSE(TimerRuns());
}

TEST_F(PaletteManager, SettingsFileIsWrittenWhenAColorizeStartsAndWhenThePaletteCloses)
{
    const uint32_t kUserID = 777;
    CTempDir program;
    // The user paths are turned to a temporary folder, so the test does not write among real
    // settings.
    SetUserPathRoot(program.Path());
    // CreateDirectoryW makes one level at a time, so the parent folder comes first.
    CreateDirectoryW(program.File(L"users").c_str(), nullptr);
    CreateDirectoryW(GetUserFolderPath(kUserID).c_str(), nullptr);
    CMainCharacter* pSelf = Singleton<CMainCharacter>::NewInstance();
    pSelf->m_id = kUserID;
    const std::wstring path = GetMainCharSettingPath(kUserID);
    CheckMainCharVersion(path.c_str());
    // Reads the value from the file anew on each call; an entry that does not exist gives an empty
    // string.
    auto stored = [&] {
        wchar_t sz[128] = {};
        GetPrivateProfileStringW(L"SysColorizeSetInfo", L"SysColorizeSetInfoValue", L"", sz, 128, path.c_str());
        return std::wstring(sz);
    };

    pSelf->m_sysSet.colorizeSet.dwValue1 = 30;
    m_pPalette->SetBright(m_timer.GetHwnd(), 30);
    // Starting a brightness change writes nothing yet; the value appears once ColorizeAllWindows
    // has run.
    EXPECT_EQ(L"", stored());
    m_pPalette->ColorizeAllWindows(m_timer.GetHwnd());
    const std::wstring afterBright = stored();
    EXPECT_NE(L"", afterBright);

    // A field is changed first, so that a second write gives a different text and can be told from
    // the first.
    pSelf->m_sysSet.colorizeSet.byFlag = 60;
    m_pPalette->SetColorize(m_timer.GetHwnd(), 60, 150, 0.5f);
    // No tick has run, so the write happened in SetColorize itself.
    EXPECT_NE(afterBright, stored());

    Singleton<CMainCharacter>::RemoveInstance();
    SetUserPathRoot(L"");
}

TEST_F(PaletteManager, ShadingGoesToTheBuddyListAndTheCaptionsOfChatAndVoiceWindows)
{
    OpenWindows();
    m_pPalette->SetShader(4);
    EXPECT_EQ((Journal{"buddy background 1004 of the skin"}), m_journal);
    // The size is read from the skin's own bitmap, so the test holds no pixel numbers. A bitmap
    // that cannot be loaded gives 0 by 0.
    auto sizeOf = [](UINT nID) {
        HBITMAP h = ::LoadBitmapW(g_AppResources.hVeneer, MAKEINTRESOURCEW(nID));
        BITMAP bm = {};
        ::GetObjectW(h, sizeof(bm), &bm);
        ::DeleteObject(h);
        return CSize(bm.bmWidth, bm.bmHeight);
    };
    // Without this check a missing bitmap would equal a caption that was not set, and the
    // comparisons below would prove nothing.
    ASSERT_NE(CSize(0, 0), sizeOf(1013));
    EXPECT_EQ(sizeOf(1013), CSize(m_chats[0]->m_sizeCaption));
    EXPECT_EQ(sizeOf(1013), CSize(m_chats[1]->m_sizeCaption));
    EXPECT_EQ(sizeOf(1022), CSize(m_chats[2]->m_sizeCaption));
    // Registered dialogs take part in colour and brightness but get no caption picture from the
    // shading.
    EXPECT_EQ(CSize(0, 0), CSize(m_dialogs[0]->m_sizeCaption));
}
