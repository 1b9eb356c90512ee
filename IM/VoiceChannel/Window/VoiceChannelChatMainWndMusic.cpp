// The channel window's music ("卡拉OK"): the stereo mix, which carries what
// the sound card plays, is opened into my sub-channel once the server lets
// me speak, and muted again whenever music ends or the controls change.
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceLog.h"
#include "Voice/VoiceManager.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

namespace {
// The bit of dwOptionBits that OpenMusicFile clears.
const uint32_t kTalkByHotKeyBit = 0x08;
const uint8_t kFreeMicMode = SubChannel::MIC_FREE;
// Staff who entered unseen play no music.
const uint8_t kStealthStaffKinds[] = {1, 3};
// Pairs of label and pattern, each ended by a null. The literal's own terminator supplies the
// second null in a row that ends the whole list, so the last \0 must stay.
const wchar_t kMusicFilter[] = L"常见音乐文件\0*.wav;*.mp1;*.mp2;*.mp3;*.ra;*.rm;*.ram;*.wma;*.mid\0所有文件\0*.*\0";

void MuteStereoMix(bool bMute)
{
    // Without a voice manager the call does nothing, so callers need not check for one.
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->SetStereoMixerMute(bMute);
}

// Both conditions must hold: the entry was unseen and the staff kind is 1 or 3. Staff of kind 2,
// or staff who entered openly, may play music.
bool IsStealthStaff(const CMainVoiceChannel& model, const ChannelMember& me)
{
    if (!model.m_byStealthEntry)
        return false;
    for (uint8_t byKind : kStealthStaffKinds) {
        if (me.byStaffKind == byKind)
            return true;
    }
    return false;
}
} // namespace

// The standard open dialog in the user's music folder; false when the
// user cancelled, with the error logged when the dialog could not run.
bool ChooseMusicFile(CWnd* pParent, std::wstring& path)
{
    wchar_t szFolder[MAX_PATH] = {};
    ::SHGetSpecialFolderPathW(nullptr, szFolder, CSIDL_MYMUSIC, FALSE);
    // The buffer must start as an empty string, because the dialog reads it as the file name to
    // show first before writing the choice into it.
    wchar_t szFile[MAX_PATH] = {};
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = pParent ? pParent->GetSafeHwnd() : nullptr;
    ofn.lpstrFilter = kMusicFilter;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = szFolder;
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER;
    if (::GetOpenFileNameW(&ofn)) {
        path = szFile;
        return true;
    }
    // The code is zero after a plain cancel, so a cancel leaves no log entry.
    if (const DWORD dwError = ::CommDlgExtendedError())
        VoiceLogF(L"调用系统保存文件对话框失败，错误码：%s！\n", std::to_string(dwError).c_str());
    return false;
}

CWnd* CVoiceChannelChatMainWnd::KaraokeBox()
{
    return GetDlgItem(IDC_CHANNEL_KARAOKE);
}

void CVoiceChannelChatMainWnd::UntickKaraoke()
{
    // BM_SETCHECK changes the tick without a click notice, so OnKaraokeClicked is not entered
    // again. It does not touch the mix either; callers that end the music mute it themselves.
    if (CWnd* pBox = KaraokeBox()) {
        ::SendMessageW(pBox->GetSafeHwnd(), BM_SETCHECK, BST_UNCHECKED, 0);
        pBox->Invalidate();
    }
}

// The tick already shows the new state here. Unticking mutes the mix at once, while ticking merely
// asks the server and leaves the mix alone. The mix opens in OpenMusicFile; CannotPlayMusicTips
// takes the tick back.
void CVoiceChannelChatMainWnd::OnKaraokeClicked()
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!pMe)
        return;
    if (IsStealthStaff(*pModel, *pMe)) {
        UntickKaraoke();
        return;
    }
    if (!IsKaraokeTicked()) {
        MuteStereoMix(true);
        return;
    }
    const SubChannel* pRoom = pModel->FindSubChannel(pMe->wSubChannelID);
    // A sub-channel that cannot be found is not refused here; the request goes out and the server
    // decides.
    if (pRoom && pRoom->byMicMode == kFreeMicMode) {
        MuteStereoMix(true);
        UntickKaraoke();
        ShowNotice(L"自由模式下无法进行卡拉OK操作，请切换至麦序模式或主席模式后再进行尝试。");
        return;
    }
    RequestPlayMusic();
}

void CVoiceChannelChatMainWnd::RequestPlayMusic()
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    // Without a record of my own the request carries zero for both ids.
    const stMusicPlayRequestCmd request(pMe ? pModel->GetChannelID() : 0, pMe ? pMe->wSubChannelID : 0);
    SendRecord(request, sizeof(request));
}

void CVoiceChannelChatMainWnd::OpenMusicFile()
{
    std::wstring path;
    // A chooser set in m_chooseMusicFile takes the place of the standard dialog.
    const bool bChosen = m_chooseMusicFile ? m_chooseMusicFile(this, path) : ChooseMusicFile(this, path);
    // The mix opens even when no file was chosen, since whatever the sound card plays from now on
    // is carried, including a player that is already running.
    MuteStereoMix(false);
    if (bChosen && !path.empty())
        ::ShellExecuteW(m_hWnd, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // The hot key would close the microphone that now carries the music.
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!m_right.GetSafeHwnd() || !pMe || !(pMe->m_sysSet.voiceChannelSet.dwOptionBits & kTalkByHotKeyBit))
        return;
    // Only this bit is cleared: 0x0B becomes 0x03. The button is refreshed after the change and
    // the settings are saved last. If the bit was already clear, the return above has skipped all
    // of this.
    pMe->m_sysSet.voiceChannelSet.dwOptionBits &= ~kTalkByHotKeyBit;
    if (m_hooks.showFreeSpeakButton)
        m_hooks.showFreeSpeakButton();
    pMe->SaveVoiceChannelSysSet();
}

void CVoiceChannelChatMainWnd::CannotPlayMusicTips()
{
    ShowNotice(L"您不在当前麦序或者没有说话的权限，\n暂时无法播放音乐！");
    UntickKaraoke();
}

void CVoiceChannelChatMainWnd::StopPlayMusic()
{
    // A window without the karaoke box is left alone, mix included, whereas ResetPlayMusic mutes
    // in any case.
    if (!KaraokeBox())
        return;
    ResetPlayMusic();
}

void CVoiceChannelChatMainWnd::ResetPlayMusic()
{
    MuteStereoMix(true);
    UntickKaraoke();
}

void CVoiceChannelChatMainWnd::UpdateChatDlgKaraOK()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    // Both hall fields must be nonzero for the karaoke controls to appear.
    const bool bKaraokeMode = pModel->m_hall.byVoiceFlag && pModel->m_hall.byVoiceMode;
    CWnd* const controls[] = {KaraokeBox(), GetDlgItem(CChannelStatusRow::IDC_SOUND_MIX), GetDlgItem(CChannelStatusRow::IDC_RECORD)};
    bool bAllShown = true, bAnyShown = false;
    for (CWnd* pControl : controls) {
        // A missing control counts as hidden. IsWindowVisible also looks at the parents, so all
        // three count as hidden while the channel window itself is.
        const bool bShown = pControl && pControl->IsWindowVisible();
        bAllShown = bAllShown && bShown;
        bAnyShown = bAnyShown || bShown;
    }
    // Nothing is done when the controls already match the mode. With the mode on and two of three
    // showing, the work goes on; with it off, a single visible control is enough.
    if (bKaraokeMode ? bAllShown : !bAnyShown)
        return;
    // Music ends before the controls change, so hiding the box cannot leave the mix open with no
    // tick to close it.
    MuteStereoMix(true);
    UntickKaraoke();
    for (CWnd* pControl : controls) {
        if (!pControl)
            continue;
        pControl->ShowWindow(bKaraokeMode ? SW_SHOW : SW_HIDE);
        pControl->Invalidate();
    }
    // The labels make room for the karaoke controls, or take it back.
    m_status.LayOutAgain();
}
