#pragma once
// What the tests of the client's windows share: the shell's resources as
// start-up loads them, and a logged-on session whose skin folder the test
// chooses.
#include "FreeUI/ColorizeParam.h"
#include "Platform/Afx/Afx.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

class CFreeComboBox;
class CVoiceChannelChatMainWnd;

// Resource libraries of the build folder into g_AppResources (Veneer from
// the default skin folder), the default font, the image library and the
// shared control skins; once per program.
void LoadAppResources();

// The default skin folder the build made, ending in a backslash.
std::wstring BuiltSkinFolder();

// Copies the built default skin into skin\defaultskin\ of a program
// folder, where a session that begins looks for it.
void CopyBuiltSkin(const std::wstring& programFolder);

// The channel window of the model's channel, made and shown past its wait
// box as after an entry; null when it could not be made.
CVoiceChannelChatMainWnd* ShowReadyChannelWindow();

// While it lives a user is logged on: the client application has begun its
// user session and the skin settings point at the folder.
class CTestLogon {
public:
    explicit CTestLogon(const std::wstring& skinFolder);
    ~CTestLogon();
    CTestLogon(const CTestLogon&) = delete;
    CTestLogon& operator=(const CTestLogon&) = delete;
};

// Opens a combo box's drop list as a press on it does, the dialog being on
// the screen first, as a user sees it before clicking the arrow. Succeeds
// when the list is open above the dialog in the window order and the focus
// stayed in the combo's edit; both are then drawn anew, for a picture of the
// screen.
::testing::AssertionResult OpenDropListOverDialog(CFreeComboBox& combo, CWnd& dialog,
                                                  PumpPreTranslate pfnPreTranslate = nullptr);

// Real mouse input: the cursor to the screen point, then nClicks presses of
// the button whose down and up flags are given.
void MouseClicksAt(POINT ptScreen, DWORD dwDown, DWORD dwUp, int nClicks = 1);

// A part of a window by name and the colour record it holds.
struct stSchemePart {
    const char* name;
    const stCOLORIZEPARAM& param;
};

// Each part holds the shift values its window's scheme change gave.
void ExpectShiftReached(std::initializer_list<stSchemePart> parts, int nShiftR, int nShiftG, int nShiftB);
