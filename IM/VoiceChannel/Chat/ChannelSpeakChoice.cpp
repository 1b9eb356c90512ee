/*
 * Moves the speak mode between the stored settings and a set of dialog controls. Bind attaches the
 * controls, Init fills them, Load shows the settings, OnRadio follows the user's presses and Store
 * writes the choice back. The mode lives only in the radio buttons' check marks, and the EMode
 * values double as indexes into m_radios. Store changes just the structures it is given; telling
 * the channel window or the voice engine takes the separate static calls.
 */
#include "IM/VoiceChannel/Chat/ChannelSpeakChoice.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Chat/ChannelChatBarDlg.h"
#include "IM/VoiceChannel/Personal/ChannelUserSetIds.h"
#include "IMBaseLib/MainCharSettings.h"
#include "Voice/VoiceManager.h"

namespace {
// The position in this list is the value kept in byMouseButton, so reordering the entries would
// change the meaning of settings already stored.
const wchar_t* const kMouseButtons[] = {L"鼠标左键", L"鼠标中键", L"鼠标右键"};
const int kLevelMax = 100;
} // namespace

void CChannelSpeakChoice::Bind(CDataExchange* pDX, UINT nKeyBox)
{
    DDX_Control(pDX, IDC_SPEAK_KEY_RADIO, m_radios[MODE_KEY]);
    DDX_Control(pDX, IDC_SPEAK_MOUSE_RADIO, m_radios[MODE_MOUSE]);
    DDX_Control(pDX, static_cast<int>(m_nFreeRadio), m_radios[MODE_FREE]);
    DDX_Control(pDX, static_cast<int>(nKeyBox), m_key);
    DDX_Control(pDX, IDC_SPEAK_MOUSE_LIST, m_mouse);
    DDX_Control(pDX, IDC_SPEAK_LEVEL, m_level);
}

void CChannelSpeakChoice::Init()
{
    // Needs the windows that Bind attached, so it has to run after the dialog's data exchange.
    for (CSkinRadioButton& radio : m_radios)
        radio.UseDefaultImages();
    m_key.UseDefaultImages();
    m_mouse.UseDefaultImages();
    m_level.LoadDefaultBitmaps(g_AppResources.hPixbank);
    if (g_pDefaultFont)
        m_key.SetFont(g_pDefaultFont);
    for (const wchar_t* pszButton : kMouseButtons)
        m_mouse.AddString(pszButton);
    m_level.SetRange(0, kLevelMax, TRUE);
}

void CChannelSpeakChoice::EnableFor(EMode mode)
{
    m_key.EnableWindow(mode == MODE_KEY);
    m_mouse.EnableWindow(mode == MODE_MOUSE);
    m_level.EnableWindow(mode == MODE_FREE);
}

void CChannelSpeakChoice::Load(const stVoiceChannelSysSet& set, const stVoiceChannelSysSetExtra& extra, bool bShowEmptyKey)
{
    // The key flag wins when both are set: option bits 0x88 give MODE_KEY, 0x80 alone MODE_MOUSE,
    // and neither flag MODE_FREE.
    const EMode mode = (set.dwOptionBits & kKeyTalk) ? MODE_KEY : ((set.dwOptionBits & kMouseTalk) ? MODE_MOUSE : MODE_FREE);
    for (int i = 0; i < 3; ++i)
        m_radios[i].SetCheck(i == mode ? BST_CHECKED : BST_UNCHECKED);
    EnableFor(mode);
    if (set.dwSpeakKey || bShowEmptyKey)
        m_key.SetKey(set.dwSpeakKey);
    m_mouse.SetCurSel(extra.byMouseButton);
    m_level.SetPos(extra.byVoiceLevel);
}

// The labels between the radio buttons open groups of their own, so the
// system unchecks no sibling across them: the press checks its button alone.
bool CChannelSpeakChoice::OnRadio(UINT nID)
{
    for (int i = 0; i < 3; ++i) {
        if (static_cast<UINT>(m_radios[i].GetDlgCtrlID()) != nID)
            continue;
        for (int j = 0; j < 3; ++j)
            m_radios[j].SetCheck(j == i ? BST_CHECKED : BST_UNCHECKED);
        EnableFor(static_cast<EMode>(i));
        return true;
    }
    // An id that belongs to none of the three buttons changes nothing, and false leaves the press
    // to the caller.
    return false;
}

CChannelSpeakChoice::EMode CChannelSpeakChoice::Mode() const
{
    if (m_radios[MODE_KEY].GetCheck() == BST_CHECKED)
        return MODE_KEY;
    // With no button checked the answer is free speech, the same fallback Load uses for missing
    // flags.
    return m_radios[MODE_MOUSE].GetCheck() == BST_CHECKED ? MODE_MOUSE : MODE_FREE;
}

void CChannelSpeakChoice::Store(stVoiceChannelSysSet& set, stVoiceChannelSysSetExtra& extra) const
{
    // Each mode writes only its own value, so the settings of the other two survive a change of
    // mode.
    switch (Mode()) {
    case MODE_KEY:
        set.dwSpeakKey = m_key.GetKey();
        set.dwOptionBits = (set.dwOptionBits & ~kMouseTalk) | kKeyTalk;
        extra.byMouseMode = 0;
        return;
    case MODE_MOUSE:
        // An empty selection is -1, which the cast would turn into 255; it is stored as the first
        // button instead.
        extra.byMouseButton = static_cast<uint8_t>(m_mouse.GetCurSel() < 0 ? 0 : m_mouse.GetCurSel());
        set.dwOptionBits = (set.dwOptionBits & ~kKeyTalk) | kMouseTalk;
        extra.byMouseMode = 1;
        return;
    default:
        extra.byVoiceLevel = static_cast<uint8_t>(m_level.GetPos());
        // byMouseMode is left alone here, which is how the last push-to-talk kind outlives a spell
        // of free speech.
        set.dwOptionBits &= ~(kKeyTalk | kMouseTalk);
        return;
    }
}

void CChannelSpeakChoice::UpdateChannelSpeakButton(const stVoiceChannelSysSet& set, const stVoiceChannelSysSetExtra& extra)
{
    if (IChannelWindowControls* pWnd = UsableChannelWindowControls())
        pWnd->ShowSpeakMode(set, extra);
}

void CChannelSpeakChoice::ApplyLevel(int nLevel)
{
    if (nLevel > kLevelMax)
        return;
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->SetEngineLevel(nLevel);
}

// The pointers lead into this object and are valid only as long as it lives; the slider is not
// among them.
std::vector<CFreeColorizeCopies*> CChannelSpeakChoice::Controls()
{
    return {&m_radios[0], &m_radios[1], &m_radios[2], &m_key, &m_mouse};
}
