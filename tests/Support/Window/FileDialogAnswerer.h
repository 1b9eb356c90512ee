#pragma once
// Answers the system's file dialog that the creating thread raises, from a
// thread timer that runs inside the dialog's own loop: once the dialog is
// up with its file-name box, the answer runs with its window. Whatever the
// answer does, a dialog or box of the thread still up a few seconds later
// is cancelled, so that no test waits for ever.
#include <windows.h>

#include <functional>
#include <string>

class CFileDialogAnswerer {
public:
    // Controls of the system's file dialog.
    enum { FILE_NAME_BOX = 0x47C, FILTER_BOX = 0x470 };

    explicit CFileDialogAnswerer(std::function<void(HWND)> answer);
    ~CFileDialogAnswerer();
    CFileDialogAnswerer(const CFileDialogAnswerer&) = delete;
    CFileDialogAnswerer& operator=(const CFileDialogAnswerer&) = delete;

    bool Answered() const { return m_bAnswered; }

    // What a user does in the dialog: a button press (posted), a filter
    // chosen (index from 0, with the notices of a real choice), a text.
    static void PressButton(HWND hDlg, int nID);
    static void ChooseFilter(HWND hDlg, int nIndex);
    static std::wstring ItemText(HWND hDlg, int nID);

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    static CFileDialogAnswerer* s_pCurrent;
    std::function<void(HWND)> m_answer;
    UINT_PTR m_nTimer = 0;
    bool m_bAnswered = false;
    int m_nTicksAfter = 0;
};
