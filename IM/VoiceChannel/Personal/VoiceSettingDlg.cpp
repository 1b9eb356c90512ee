/*
 * Runs the audio settings window, which applies each change to the voice manager at once and keeps
 * the earlier devices and volumes for Cancel. ShowVoiceSettingDlg makes the single window, held in
 * g_pVoiceSettingDlg, and disables its owner. ReadState fills the controls on opening and on each
 * refresh, and the handlers write back through the voice manager. OK and Cancel both end in Close,
 * which enables the owner, stops the test and destroys the window; PostNcDestroy then deletes the
 * object.
 */
#include "IM/VoiceChannel/Personal/VoiceSettingDlg.h"

#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceEngine.h"
#include "Voice/VoiceManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>

namespace {
const wchar_t kTitle[] = L"音频设置";
// The voice manager's engine type of the VOIP engine.
const int kEngineVOIP = 2;
// Room the engines are asked to fill.
const int kDeviceRoom = 10;
const size_t kDeviceNameChars = 255;
// The VOIP engine's test level is scaled onto the bar.
const int kLevelScale = 40;
const int kTestStep = 10;
const COLORREF kSeparator = RGB(200, 232, 242);
const int kSeparatorLeft = 83;
const int kSeparatorRight = 380;
const int kSeparatorRows[] = {48, 173, 240};
const int kIconSize = 20;

CVoiceSettingWnd* g_pVoiceSettingDlg = nullptr;

struct stDeviceList {
    device entries[kDeviceRoom] = {};
    int nCount = 0;
};

// nCount goes in as the room in the array and comes back as the number of devices. It is then held
// between 0 and 10, so a reported 14 reads as 10 and a negative count as 0, and loops over the
// list stay inside the array.
stDeviceList ReadDeviceList(CVoiceManager& voice)
{
    stDeviceList list;
    list.nCount = kDeviceRoom;
    voice.GetDeviceList(list.entries, &list.nCount);
    list.nCount = std::max(0, std::min(list.nCount, kDeviceRoom));
    return list;
}

std::wstring DeviceName(const device& entry)
{
    return appFieldToWide(entry.name, sizeof(entry.name), CP_ACP).substr(0, kDeviceNameChars);
}

bool IsRecording(const device& entry)
{
    return entry.kind == VOICE_DEVICE_RECORDING;
}

bool IsPlayback(const device& entry)
{
    // Kind 0, as in a zeroed entry, is no playback device; every other kind except recording
    // counts as one.
    return entry.kind != 0 && entry.kind != VOICE_DEVICE_RECORDING;
}

void SelectDevice(CComboBox& combo, int32_t nID)
{
    // The selection is cleared first, so an id that is not in the list leaves the box empty
    // instead of showing the former device.
    combo.SetCurSel(-1);
    for (int i = 0; i < combo.GetCount(); ++i) {
        if (static_cast<int32_t>(combo.GetItemData(i)) == nID) {
            combo.SetCurSel(i);
            return;
        }
    }
}

// The pointer leads into the main character's own settings, so a write through it changes them in
// memory; storing them is a separate call. Null when there is no main character.
uint32_t* VoiceOptionBits()
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe ? &pMe->m_sysSet.voiceChannelSet.dwOptionBits : nullptr;
}
} // namespace

void CVoiceSettingDlg::ShowVoiceSettingDlg(CWnd* pOwner)
{
    if (!g_pVoiceSettingDlg) {
        // The constructor puts the object into g_pVoiceSettingDlg, which is why the result is not
        // stored here.
        CVoiceSettingWnd* pDlg = new CVoiceSettingWnd(pOwner ? pOwner->GetSafeHwnd() : nullptr);
        if (!pDlg->Create(CVoiceSettingWnd::IDD, pOwner)) {
            if (!pDlg->GetSafeHwnd())
                delete pDlg;
            return;
        }
    }
    g_pVoiceSettingDlg->ShowOverOwner();
}

CVoiceSettingDlg* CVoiceSettingDlg::GetOpen()
{
    return g_pVoiceSettingDlg;
}

// A newly made window has already read its state in OnInitDialog and reads it again here. For a
// window already open, the refresh also replaces the devices and volumes that Cancel would put
// back with the current ones.
void OpenVoiceSettings(CWnd* pOwner)
{
    CVoiceSettingDlg::ShowVoiceSettingDlg(pOwner);
    CVoiceSettingDlg* pDlg = CVoiceSettingDlg::GetOpen();
    if (!pDlg)
        return;
    pDlg->RefreshDeviceState();
    pDlg->SetFocus();
}

BEGIN_MESSAGE_MAP(CVoiceSettingWnd, CSkinDialog)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_HSCROLL()
    ON_WM_CTLCOLOR()
    ON_CBN_SELCHANGE(IDC_VSET_CAPTURE_DEVICES, OnDeviceChosen)
    ON_CBN_SELCHANGE(IDC_VSET_OUTPUT_DEVICES, OnDeviceChosen)
    ON_BN_CLICKED(IDC_VSET_BOOST, OnBoostClicked)
    ON_BN_CLICKED(IDC_VSET_TEST_START, OnTestStart)
    ON_BN_CLICKED(IDC_VSET_TEST_STOP, OnTestStop)
    ON_MESSAGE(MM_MIXM_CONTROL_CHANGE, OnMixerControlChange)
END_MESSAGE_MAP()

CVoiceSettingWnd::CVoiceSettingWnd(HWND hOwner) : CVoiceSettingDlg(IDD), m_hOwner(hOwner)
{
    // Registration happens here and not after Create, so the pointer is valid while the window's
    // first messages run. The destructor undoes both this and the entry in the dialog manager.
    g_pVoiceSettingDlg = this;
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(this);
}

CVoiceSettingWnd::~CVoiceSettingWnd()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(this);
    // The members are destroyed after this body, so the sliders give up their background bitmaps
    // first and do not delete them.
    for (CSkinSliderCtrl* pSlider : {&m_sldCapture, &m_sldOutput})
        pSlider->m_bmpParentBack.Detach();
    if (g_pVoiceSettingDlg == this)
        g_pVoiceSettingDlg = nullptr;
}

void CVoiceSettingWnd::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VSET_CAPTURE_DEVICES, m_cboCapture);
    DDX_Control(pDX, IDC_VSET_OUTPUT_DEVICES, m_cboOutput);
    DDX_Control(pDX, IDC_VSET_BOOST, m_chkBoost);
    DDX_Control(pDX, IDC_VSET_CAPTURE_VOLUME, m_sldCapture);
    DDX_Control(pDX, IDC_VSET_OUTPUT_VOLUME, m_sldOutput);
    DDX_Control(pDX, IDC_VSET_TEST_PROGRESS, m_prgTest);
    DDX_Control(pDX, IDC_VSET_TEST_START, m_btnTestStart);
    DDX_Control(pDX, IDC_VSET_TEST_STOP, m_btnTestStop);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CVoiceSettingWnd::OnInitDialog()
{
    // The base class comes first because its data exchange attaches the controls used below.
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(kTitle);
    SetWindowText(kTitle);
    // A change of size reaches OnSize, which by now finds the controls and places them.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::GetDesktopWindow());
    for (CSkinSliderCtrl* pSlider : {&m_sldCapture, &m_sldOutput})
        pSlider->LoadDefaultBitmaps(g_AppResources.hPixbank);
    m_iconSpeaker.Load(AfxGetResourceHandle(), 546);
    m_iconMicrophone.Load(AfxGetResourceHandle(), 515);
    // Mixer changes are reported to this window as MM_MIXM_CONTROL_CHANGE until OnDestroy closes
    // the watch.
    m_mixers.Open(m_hWnd);
    ReadState();
    return TRUE;
}

void CVoiceSettingWnd::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // Images can be loaded before the controls are attached; the OK button stands for all of them.
    if (!m_btnOK.GetSafeHwnd())
        return;
    for (CFreeUIButton* pButton : {&m_btnTestStart, &m_btnTestStop, &m_btnOK, &m_btnCancel})
        LoadPushButtonImages(*pButton);
}

void CVoiceSettingWnd::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    // WM_SIZE also arrives while the window is being created, before there are controls to place.
    if (!m_btnOK.GetSafeHwnd())
        return;
    // A width of 0 keeps the size: the push buttons take their picture's.
    struct stPlace {
        UINT nID;
        int x, y, cx, cy;
    };
    static const stPlace kPlaces[] = {
        {IDC_VSET_DEVICE_GROUP, 20, 41, 60, 14},     {IDC_VSET_INPUT_LABEL, 40, 74, 60, 14},
        {IDC_VSET_CAPTURE_DEVICES, 110, 71, 270, 200}, {IDC_VSET_OUTPUT_LABEL, 40, 101, 60, 14},
        {IDC_VSET_OUTPUT_DEVICES, 110, 98, 270, 200}, {IDC_VSET_BOOST, 110, 128, 120, 16},
        {IDC_VSET_VOLUME_GROUP, 20, 166, 60, 14},    {IDC_VSET_OUTPUT_VOLUME, 64, 188, 140, 26},
        {IDC_VSET_CAPTURE_VOLUME, 232, 188, 140, 26}, {IDC_VSET_TEST_GROUP, 20, 233, 60, 14},
        {IDC_VSET_TEST_PROGRESS, 40, 262, 340, 14},  {IDC_VSET_TEST_START, 125, 296, 0, 0},
        {IDC_VSET_TEST_STOP, 227, 296, 0, 0},      {IDC_VSET_DEVICE_HINT, 20, 334, 390, 14},
        {IDC_VSET_TEST_HINT, 20, 358, 390, 14},      {IDOK, 250, 402, 0, 0},
        {IDCANCEL, 330, 402, 0, 0},
    };
    for (const stPlace& place : kPlaces) {
        CWnd* pItem = GetDlgItem(place.nID);
        if (!pItem)
            continue;
        const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE | (place.cx ? 0 : SWP_NOSIZE);
        pItem->SetWindowPos(nullptr, place.x, place.y, place.cx, place.cy, nFlags);
    }
    // This follows the moves because the background colour is looked up from where each slider
    // stands now.
    for (CSkinSliderCtrl* pSlider : {&m_sldCapture, &m_sldOutput})
        pSlider->m_crBack = PlainFrameColourUnder(*pSlider);
}

void CVoiceSettingWnd::OnDrawClient()
{
    HDC hDC = m_MemDC.GetSafeHdc();
    if (m_iconSpeaker.GetHandle())
        ::DrawIconEx(hDC, 43, 192, m_iconSpeaker, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    if (m_iconMicrophone.GetHandle())
        ::DrawIconEx(hDC, 210, 192, m_iconMicrophone, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    const COLORREF crLine = CFreeUIHelper::ColorizeColor(kSeparator);
    // Each separator is 380 - 83 = 297 pixels wide and one pixel high.
    for (int y : kSeparatorRows)
        m_MemDC.FillSolidRect(kSeparatorLeft, y, kSeparatorRight - kSeparatorLeft, 1, crLine);
    CSkinDialog::OnDrawClient();
}

HBRUSH CVoiceSettingWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The two combo boxes keep the base class's brush, and so does a static control for which no
    // frame brush is found.
    if (nCtlColor == CTLCOLOR_STATIC && pWnd != &m_cboCapture && pWnd != &m_cboOutput) {
        if (HBRUSH hBrush = FrameBrushFor(pDC, pWnd))
            return hBrush;
    }
    return CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Disabling the owner makes this modeless window act like a modal one. Close has to enable it
// again, or the owner would stay dead to input.
void CVoiceSettingWnd::ShowOverOwner()
{
    ShowWindow(SW_SHOWNOACTIVATE);
    SetForegroundWindow();
    if (m_hOwner)
        ::EnableWindow(m_hOwner, FALSE);
}

void CVoiceSettingWnd::RefreshDeviceState()
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice)
        return;
    // Music is stopped only while the stereo mixer is not muted and a channel window is usable.
    // The microphone is unmuted in either case, before the state is read.
    if (!pVoice->IsStereoMixerMute()) {
        if (IChannelWindowEvents* pChannel = UsableChannelWindowEvents())
            pChannel->StopPlayMusic();
    }
    pVoice->SetDeviceMicMute(false);
    ReadState();
}

// ReadVolumes must run before ReadSliderPositions: it sets the slider ranges, and a slider limits
// a position to the range it has at that moment.
void CVoiceSettingWnd::ReadState()
{
    ReadButtonsAndBoost();
    ReadDevices();
    ReadVolumes();
    ReadSliderPositions();
}

// The test buttons are named after what they do with the current engine: start and stop for VOIP,
// record and play back otherwise. A stored boost is also sent to the engine, while a stored "off"
// only clears the check box.
void CVoiceSettingWnd::ReadButtonsAndBoost()
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    const bool bVOIP = pVoice && pVoice->GetEngineType() == kEngineVOIP;
    m_btnTestStart.SetWindowText(bVOIP ? L"开始测试" : L"开始录音");
    m_btnTestStop.SetWindowText(bVOIP ? L"停止测试" : L"播放录音");
    const uint32_t* pBits = VoiceOptionBits();
    const bool bBoost = pBits && (*pBits & kVoiceOptionMicBoost);
    m_chkBoost.SetCheck(bBoost ? BST_CHECKED : BST_UNCHECKED);
    if (bBoost && pVoice)
        pVoice->SetMicrophoneBoost(true);
}

void CVoiceSettingWnd::ReadDevices()
{
    m_cboCapture.ResetContent();
    m_cboOutput.ResetContent();
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice)
        return;
    device current = {};
    // -1 marks a device that could not be read. These two ids are what Cancel hands to
    // ApplyDevices.
    m_nOldCaptureID = pVoice->GetCaptureDevice(&current) == kVoiceResultOK ? current.id : -1;
    current = {};
    m_nOldOutputID = pVoice->GetOutputDevice(&current) == kVoiceResultOK ? current.id : -1;
    const stDeviceList list = ReadDeviceList(*pVoice);
    for (int i = 0; i < list.nCount; ++i) {
        const device& entry = list.entries[i];
        CComboBox* pCombo = IsRecording(entry) ? &m_cboCapture : IsPlayback(entry) ? &m_cboOutput : nullptr;
        if (!pCombo)
            continue;
        const int nItem = pCombo->AddString(DeviceName(entry).c_str());
        // The id passes through uint32_t so that it is not sign-extended on 64-bit: -1 is stored
        // as 4294967295 and becomes -1 again when it is cast back to int32_t.
        pCombo->SetItemData(nItem, static_cast<DWORD_PTR>(static_cast<uint32_t>(entry.id)));
    }
    SelectDevice(m_cboCapture, m_nOldCaptureID);
    SelectDevice(m_cboOutput, m_nOldOutputID);
}

void CVoiceSettingWnd::ReadVolumes()
{
    m_sldCapture.SetRange(0, kRangeMax, TRUE);
    m_sldOutput.SetRange(0, kRangeMax, TRUE);
    m_prgTest.SetRange32(0, kRangeMax);
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice)
        return;
    // The volumes are kept in the engine's units and not as slider positions, so Cancel restores
    // them without rounding.
    m_nOldCaptureVolume = pVoice->GetCaptureVolume();
    m_nOldOutputVolume = pVoice->GetOutputVolume();
}

void CVoiceSettingWnd::ReadSliderPositions()
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice)
        return;
    // The step is the volume of one slider position: volume 128 with a step of 0.25 gives position
    // 512. A step of 0 or less gives position 0 and avoids the division.
    auto position = [](int nVolume, double dStep) { return dStep > 0 ? static_cast<int>(nVolume / dStep) : 0; };
    m_sldCapture.SetPos(position(pVoice->GetCaptureVolume(), pVoice->GetCaptureVolumeStep()));
    m_sldOutput.SetPos(position(pVoice->GetOutputVolume(), pVoice->GetOutputVolumeStep()));
}

int32_t CVoiceSettingWnd::ChosenDevice(CComboBox& combo) const
{
    const int nItem = combo.GetCurSel();
    // With nothing selected the answer is -1.
    return nItem == CB_ERR ? -1 : static_cast<int32_t>(combo.GetItemData(nItem));
}

void CVoiceSettingWnd::ApplyDevices(int32_t nCaptureID, int32_t nOutputID)
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice)
        return;
    const stDeviceList list = ReadDeviceList(*pVoice);
    // An empty list leaves the engine's devices as they are, and below this line entry 0 is known
    // to exist.
    if (list.nCount == 0)
        return;
    const device* pCapture = &list.entries[0];
    const device* pOutput = &list.entries[0];
    // The search does not stop at a match, so among entries of one kind with the same id the last
    // one is used.
    for (int i = 0; i < list.nCount; ++i) {
        const device& entry = list.entries[i];
        if (IsRecording(entry) && entry.id == nCaptureID)
            pCapture = &entry;
        else if (IsPlayback(entry) && entry.id == nOutputID)
            pOutput = &entry;
    }
    pVoice->SetDevice(pCapture, pOutput);
}

// SetDevice takes both devices together, so a change in either box sends both choices.
void CVoiceSettingWnd::OnDeviceChosen()
{
    ApplyDevices(ChosenDevice(m_cboCapture), ChosenDevice(m_cboOutput));
}

void CVoiceSettingWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    // A slider reports through WM_HSCROLL with its own window in pScrollBar, so that window is
    // compared by handle and not used as a scroll bar.
    CWnd* pSlider = reinterpret_cast<CWnd*>(pScrollBar);
    if (!pVoice || !pSlider) {
        CSkinDialog::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // The reverse of ReadSliderPositions: position 512 with a step of 0.25 sets volume 128.
    if (pSlider->GetSafeHwnd() == m_sldCapture.GetSafeHwnd())
        pVoice->SetCaptureVolume(static_cast<int>(m_sldCapture.GetPos() * pVoice->GetCaptureVolumeStep()));
    else if (pSlider->GetSafeHwnd() == m_sldOutput.GetSafeHwnd())
        pVoice->SetOutputVolume(static_cast<int>(m_sldOutput.GetPos() * pVoice->GetOutputVolumeStep()));
}

// A volume changed elsewhere moves the sliders here. The volumes kept for Cancel are not touched.
LRESULT CVoiceSettingWnd::OnMixerControlChange(WPARAM, LPARAM)
{
    ReadSliderPositions();
    return 0;
}

// The boost is stored and applied at the click, and Close does not put it back.
void CVoiceSettingWnd::OnBoostClicked()
{
    const bool bOn = m_chkBoost.GetCheck() == BST_CHECKED;
    if (uint32_t* pBits = VoiceOptionBits()) {
        *pBits = bOn ? (*pBits | kVoiceOptionMicBoost) : (*pBits & ~kVoiceOptionMicBoost);
        // The character exists here, because VoiceOptionBits returns null without one.
        CMainCharacter::GetSingleton()->SaveVoiceChannelSysSet();
    }
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->SetMicrophoneBoost(bOn);
    if (IChannelWindowControls* pChannel = UsableChannelWindowControls())
        pChannel->UpdateMicButtonIcon();
}

void CVoiceSettingWnd::OnTestStart()
{
    SetTimer(TIMER_MIC_TEST, kTestTickMs, nullptr);
    m_bTestRunning = true;
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->StartMicTestPhase1();
}

// Reached from the stop button and from OnTimer when the bar is full. With VOIP the test simply
// ends; with the other engine this starts the second phase, the playback of what was recorded.
void CVoiceSettingWnd::OnTestStop()
{
    KillTimer(TIMER_MIC_TEST);
    m_bTestRunning = false;
    m_nTestCounter = 0;
    m_prgTest.SetPos(0);
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice)
        return;
    if (pVoice->GetEngineType() == kEngineVOIP)
        pVoice->StopMicTest();
    else
        pVoice->StartMicTestPhase2();
}

// Recording with the ICEClient engine lasts ten seconds, then plays back.
void CVoiceSettingWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_MIC_TEST || !m_bTestRunning) {
        CSkinDialog::OnTimer(nIDEvent);
        return;
    }
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (pVoice && pVoice->GetEngineType() == kEngineVOIP) {
        // Level 12 shows as 480; level 30 would be 1200 and is cut to the bar's 1000. This test
        // has no time limit and runs until it is stopped.
        m_prgTest.SetPos(std::min(kLevelScale * pVoice->GetTestLevel(), kRangeMax));
        return;
    }
    m_nTestCounter += kTestStep;
    m_prgTest.SetPos(m_nTestCounter);
    // Each tick of 100 ms adds 10, so the hundredth tick reaches 1000, passes 999 and ends the
    // recording after about ten seconds.
    if (m_nTestCounter > kRangeMax - 1)
        OnTestStop();
}

void CVoiceSettingWnd::OnOK()
{
    Close(false);
}

void CVoiceSettingWnd::OnCancel()
{
    Close(true);
}

// Shared end of OK and Cancel; bRestore is true for Cancel. An old device id of -1 matches no
// listed device as a rule, and ApplyDevices then takes the first entry.
void CVoiceSettingWnd::Close(bool bRestore)
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (bRestore && pVoice) {
        ApplyDevices(m_nOldCaptureID, m_nOldOutputID);
        pVoice->SetCaptureVolume(m_nOldCaptureVolume);
        pVoice->SetOutputVolume(m_nOldOutputVolume);
    }
    // The owner is enabled before this window is destroyed, since Windows would otherwise activate
    // some other window. It may itself be gone by now, hence the check of the handle.
    if (m_hOwner && ::IsWindow(m_hOwner)) {
        ::EnableWindow(m_hOwner, TRUE);
        ::SetForegroundWindow(m_hOwner);
    }
    if (pVoice) {
        pVoice->StopMicTest();
        CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
        // The voice connection is dropped only when the user is in no channel; inside a channel it
        // has to outlive this window.
        if (!pChannel || pChannel->GetChannelID() == 0)
            pVoice->Disconnect(0);
    }
    // The timer belongs to the window, so it is stopped while the handle still exists.
    KillTimer(TIMER_MIC_TEST);
    m_bTestRunning = false;
    m_prgTest.SetPos(0);
    DestroyWindow();
}

void CVoiceSettingWnd::OnDestroy()
{
    // The watch was opened with this window's handle and is closed before the window goes.
    m_mixers.Close();
    CSkinDialog::OnDestroy();
}

void CVoiceSettingWnd::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    // The destructor run by this clears g_pVoiceSettingDlg, so the next opening makes a new
    // window.
    delete this;
}
