#pragma once
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

// One message box the program raised, and what it was answered.
struct stShownBox {
    enum Source { AFX, APP, WINDOW };
    // AfxMessageBox and the framework's box function, WySystem's
    // appMessageBox, or a system box that appeared on the screen.
    Source source;
    std::wstring caption;
    std::wstring text;
    UINT nType;
    int nAnswer;
    // False: nobody scripted an answer; it got the quiet one and the
    // running test failed.
    bool bScripted;
};

// Answers every message box of the program while it lives: the framework's
// box function and appMessageBox through their hooks, and a system box
// that appears anyway (MessageBoxW called directly) as soon as it shows -
// at once when it belongs to the creating thread, within a few tens of
// milliseconds on any other thread. Answers come from the script in order;
// a box beyond the script fails the running test and gets the quiet answer,
// so no test waits on a box. Answerers nest: the newest takes the boxes.
class CMessageBoxAnswerer {
public:
    CMessageBoxAnswerer();
    ~CMessageBoxAnswerer();
    CMessageBoxAnswerer(const CMessageBoxAnswerer&) = delete;
    CMessageBoxAnswerer& operator=(const CMessageBoxAnswerer&) = delete;

    // The next box not yet answered gets nAnswer (IDOK, IDYES ...).
    CMessageBoxAnswerer& Then(int nAnswer);
    // Every box after those of Then gets nAnswer, as scripted.
    CMessageBoxAnswerer& Always(int nAnswer);

    std::vector<stShownBox> Shown() const;

    // What a box gets when nobody scripted it: Cancel where it has one,
    // else No, Ignore or OK - never the answer that goes on with something.
    static int QuietAnswer(UINT nType);

private:
    friend struct CBoxHooks;
    // One box from a hook, under the hooks' lock; answers it.
    int Answer(stShownBox::Source source, const wchar_t* pszText, const wchar_t* pszCaption, UINT nType);

    std::deque<int> m_script;
    int m_nAlways = 0;
    std::vector<stShownBox> m_shown;
};
