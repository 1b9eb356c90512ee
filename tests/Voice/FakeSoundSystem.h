#pragma once
// A Windows version and a multimedia mixer made of plain records, behind the
// sound-device manager's seam: mixers with destination lines, their source
// lines and controls, answered call for call as winmm answers them. Tests
// build the cards they need and read the controls' values afterwards.
#include "Voice/SoundSystem.h"

#include <string>
#include <vector>

struct stFakeControl {
    DWORD dwType;
    std::wstring name;
    DWORD dwMin = 0;
    DWORD dwMax = 65535;
    DWORD dwValue = 0;
    // A selector's items (MUX), in the order the mixer lists them.
    std::vector<BOOL> items;
};

struct stFakeLine {
    DWORD dwComponentType;
    std::wstring name;
    std::vector<stFakeControl> controls;

    // The control of that type; it must be there.
    stFakeControl& Control(DWORD dwType);
    bool Has(DWORD dwType) const;
};

struct stFakeDestination {
    stFakeLine line;
    std::vector<stFakeLine> sources;

    stFakeLine& Source(const std::wstring& name);
};

struct stFakeMixer {
    std::wstring name;
    std::vector<stFakeDestination> destinations;

    stFakeDestination& Destination(DWORD dwComponentType);
};

class CFakeSoundSystem final : public ISoundSystem {
public:
    // The version the system reports; the extended record can be refused.
    DWORD m_dwMajor = 5;
    DWORD m_dwMinor = 1;
    bool m_bRefuseExtendedVersion = false;
    std::vector<stFakeMixer> m_mixers;
    // Mixers open now.
    int m_nOpen = 0;

    BOOL GetVersion(OSVERSIONINFOW* pInfo) override;
    UINT MixerCount() override { return static_cast<UINT>(m_mixers.size()); }
    MMRESULT MixerCaps(UINT uMixer, MIXERCAPSW* pCaps) override;
    MMRESULT MixerOpen(UINT uMixer, HMIXER* phMixer) override;
    MMRESULT MixerClose(HMIXER hMixer) override;
    MMRESULT MixerLineInfo(HMIXER hMixer, MIXERLINEW* pLine, DWORD dwFlags) override;
    MMRESULT MixerLineControls(HMIXER hMixer, MIXERLINECONTROLSW* pControls, DWORD dwFlags) override;
    MMRESULT MixerGetDetails(HMIXER hMixer, MIXERCONTROLDETAILS* pDetails, DWORD dwFlags) override;
    MMRESULT MixerSetDetails(HMIXER hMixer, MIXERCONTROLDETAILS* pDetails, DWORD dwFlags) override;

private:
    stFakeMixer* Mixer(HMIXER hMixer);
    stFakeLine* Line(stFakeMixer& mixer, DWORD dwLineID);
    stFakeControl* Control(DWORD dwControlID);
    // The control the details name, when they fit it.
    MMRESULT Details(HMIXER hMixer, const MIXERCONTROLDETAILS& details, stFakeControl*& pControl);

    // Controls handed out, by id.
    std::vector<stFakeControl*> m_controls;
};

// A control of a type with its value.
stFakeControl FakeControl(DWORD dwType, DWORD dwValue = 0, const std::wstring& name = L"");
