#pragma once
// The audio settings window: the recording and playback devices, the
// microphone and speaker volumes, the microphone boost, and a microphone
// test (with the ICEClient engine ten seconds of recording played back, with
// the VOIP engine the live input level). Cancel puts the devices and volumes
// back as they were when the window last read them. The window deletes
// itself when destroyed. UI thread only.
#include "FreeUI/FreeIcon.h"
#include "FreeUI/WySliderCtrl.h"
#include "IM/Managers/VoiceSettingWindow.h"
#include "IM/Helpers/ChannelMixerWatch.h"
#include "IM/VoiceChannel/Personal/VoiceSettingIds.h"

#include <cstdint>

class CVoiceSettingWnd final : public CVoiceSettingDlg {
public:
    enum { IDD = IDD_VOICE_SETTING, kWidth = 420, kHeight = 430, TIMER_MIC_TEST = 1, kTestTickMs = 100 };
    // The test bar and both sliders run to this.
    static const int kRangeMax = 1000;

    explicit CVoiceSettingWnd(HWND hOwner);
    ~CVoiceSettingWnd() override;

    // Shown without activation, in front, with its owner disabled.
    void ShowOverOwner();
    void RefreshDeviceState() override;

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;
    void OnOK() override;
    void OnCancel() override;

    CComboBox m_cboCapture;
    CComboBox m_cboOutput;
    CButton m_chkBoost;
    CSkinSliderCtrl m_sldCapture;
    CSkinSliderCtrl m_sldOutput;
    CProgressCtrl m_prgTest;
    CFreeUIButton m_btnTestStart;
    CFreeUIButton m_btnTestStop;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDeviceChosen();
    afx_msg void OnBoostClicked();
    afx_msg void OnTestStart();
    afx_msg void OnTestStop();
    afx_msg LRESULT OnMixerControlChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The steps that opening and a refresh share, in their order.
    void ReadState();
    void ReadButtonsAndBoost();
    void ReadDevices();
    void ReadVolumes();
    void ReadSliderPositions();
    // The recording entry with that id and the playback entry with the
    // other go to the voice manager; the first entry stands in for one not
    // listed.
    void ApplyDevices(int32_t nCaptureID, int32_t nOutputID);
    int32_t ChosenDevice(CComboBox& combo) const;
    void Close(bool bRestore);

    HWND m_hOwner;
    int32_t m_nOldCaptureID = -1;
    int32_t m_nOldOutputID = -1;
    int m_nOldCaptureVolume = 0;
    int m_nOldOutputVolume = 0;
    int m_nTestCounter = 0;
    bool m_bTestRunning = false;
    CChannelMixerWatch m_mixers;
    CFreeIcon m_iconSpeaker;
    CFreeIcon m_iconMicrophone;
};
