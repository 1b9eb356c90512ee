#pragma once
// The speak-mode part that the first page of the personal channel settings
// and the chat bar's speak-settings popup share: three radio buttons (key
// held, mouse button held, free speech), the key box, the mouse-button list
// and the voice-level slider; only the chosen mode's control is enabled.
// The choice is stored in the user's voice-channel settings and shown on
// the channel window's speak button. UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/SkinRadioButton.h"
#include "FreeUI/WySliderCtrl.h"
#include "IM/VoiceChannel/Chat/FastKeyCtrl.h"

#include <cstdint>

struct stVoiceChannelSysSet;
struct stVoiceChannelSysSetExtra;

class CChannelSpeakChoice {
public:
    enum EMode { MODE_KEY, MODE_MOUSE, MODE_FREE };
    // Speak flags of the voice-channel settings; neither means free speech.
    static constexpr uint32_t kKeyTalk = 0x08;
    static constexpr uint32_t kMouseTalk = 0x80;

    // The free-speech radio button differs between the two windows.
    explicit CChannelSpeakChoice(UINT nFreeRadio) : m_nFreeRadio(nFreeRadio) {}

    // Binds the controls of the page, whose key box has the id.
    void Bind(CDataExchange* pDX, UINT nKeyBox);
    // The skins, the three mouse-button entries and the slider's range.
    void Init();
    // The radio button by the flags (key first), its control enabled; the
    // list and slider take the stored button and level. The key box shows
    // a stored key only when it is not 0 unless bShowEmptyKey.
    void Load(const stVoiceChannelSysSet& set, const stVoiceChannelSysSetExtra& extra, bool bShowEmptyKey);
    // A press on one of the radio buttons: its control alone is enabled.
    bool OnRadio(UINT nID);
    EMode Mode() const;
    // The chosen mode into the settings: the key's code, the button or the
    // level, with the flags and the last push-to-talk kind.
    void Store(stVoiceChannelSysSet& set, stVoiceChannelSysSetExtra& extra) const;
    // The channel window's speak button shows the stored mode, when the
    // window is open.
    static void UpdateChannelSpeakButton(const stVoiceChannelSysSet& set, const stVoiceChannelSysSetExtra& extra);
    // A slider position of at most 100 goes to the voice engine at once.
    static void ApplyLevel(int nLevel);

    std::vector<CFreeColorizeCopies*> Controls();

    CSkinRadioButton m_radios[3];
    CFastKeyCtrl m_key;
    CFreeComboBox m_mouse;
    CSkinSliderCtrl m_level;

private:
    void EnableFor(EMode mode);
    CWnd* Page() const { return m_key.GetParent(); }

    UINT m_nFreeRadio;
};
