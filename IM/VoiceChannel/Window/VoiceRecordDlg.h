#pragma once
// The channel window's recording strip (template 459, 113 x 20, a child of
// the channel window): the elapsed time and ten level bars while what the
// user hears is recorded into an MP3 or WAVE file he chooses. Stopping
// leaves a notice with links to the file and its folder in the channel's
// message view; after five hours the user is asked whether to go on. UI
// thread only.
#include "IM/VoiceChannel/Tree/ChannelTipsIds.h"
#include "FreeUI/FreeUIStatic.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <functional>
#include <string>

class CWYIMShowRichEdit;

class CVoiceRecordDlg : public CDialog {
public:
    enum { IDD = IDD_VOICE_RECORD };
    enum : UINT_PTR { TIMER_CLOCK = 1, TIMER_LEVELS = 2 };
    static constexpr int kWidth = 113;
    static constexpr int kHeight = 20;
    static constexpr int kLevels = 10;
    // A level of this size fills the strip's height.
    static constexpr int kFullLevel = 52500;
    // Timer-1 ticks between two questions whether to go on: five hours.
    static constexpr uint32_t kQuestionTicks = 18000;
    static constexpr int kBarsLeft = 59;
    static constexpr int kBarsRight = 109;
    static constexpr COLORREF kBarColour = RGB(1, 255, 1);

    // "%02d:%02d:%02d"; the hours may take more digits.
    static std::wstring ElapsedText(uint32_t dwSeconds);
    // The file the engine records into: the selected filter's extension
    // (1 MP3, 2 WAVE) added when the name has none.
    static std::wstring RecordFileName(const std::wstring& chosen, int nFilterIndex);

    typedef std::function<CWYIMShowRichEdit*()> ViewSource;
    typedef std::function<void(const wchar_t* pszVerb, const std::wstring& path, int nShow)> ShellOpen;
    // noticeView: the channel window's message view, null without one.
    explicit CVoiceRecordDlg(ViewSource noticeView);
    ~CVoiceRecordDlg() override;

    // 1 when a recording started: the user chose a file, the engine took
    // it; a running recording is stopped first.
    int StartRecord();
    // 1 when stopped or nothing was recording, 0 without a window or a
    // voice manager.
    int StopRecord();
    bool IsRecording() const { return m_nStopped == 0; }
    uint32_t ElapsedSeconds() const { return m_dwSeconds; }
    const std::wstring& RecordPath() const { return m_strPath; }
    const int32_t* Levels() const { return m_nLevels; }

    // How the notice's links open the file and its folder.
    ShellOpen m_shellOpen;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    bool ChooseFile();
    // The engine records into the chosen file; false with the user told.
    bool BeginEngineRecording();
    void StopClock();
    void ComposeBack();
    void AskToGoOn();
    void WriteStopNotice();

    ViewSource m_noticeView;
    int32_t m_nStopped = 1;
    bool m_bAsking = false;
    uint32_t m_dwQuestionTicks = 0;
    uint32_t m_dwSeconds = 0;
    int32_t m_nLevels[kLevels] = {};
    std::wstring m_strPath;
    CFreeUIStatic m_time;
    CFont m_font;
    CBitmap m_bmpLeft;
    CBitmap m_bmpRight;
    CBitmap m_bmpBack;
};
