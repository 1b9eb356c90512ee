/*
 * Answers the Windows mixer calls from a tree in memory: mixers hold destinations, these hold
 * source lines, and every line has its controls. A caller opens a mixer, finds a line, asks it for
 * a control by type and then reads or writes that control, passing on the handle or id from the
 * step before. Handles and line ids are computed from positions in the tree, while control ids
 * index m_controls, which holds pointers into the tree. Controls must therefore stay where they
 * are once they have been looked up. Writes land in the tree itself, where a test can read them
 * back.
 */
#include "FakeSoundSystem.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

// Line ids: the destination in the high word, the source + 1 in the low
// word (0 for the destination line itself).
DWORD LineID(size_t nDestination, size_t nSourcePlusOne)
{
    // Destination 1 with its third source (index 2, so 3 here) gives 0x00010003.
    return static_cast<DWORD>(nDestination << 16 | nSourcePlusOne);
}

// wcsncpy writes no terminator when the name fills the room, so the last character is set
// separately. A longer name is cut to nChars - 1 characters; nChars must be at least 1.
void CopyName(wchar_t* pszOut, size_t nChars, const std::wstring& name)
{
    wcsncpy(pszOut, name.c_str(), nChars - 1);
    pszOut[nChars - 1] = L'\0';
}

} // namespace

stFakeControl FakeControl(DWORD dwType, DWORD dwValue, const std::wstring& name)
{
    stFakeControl control;
    control.dwType = dwType;
    control.dwValue = dwValue;
    control.name = name;
    return control;
}

// Gives the first control of the type, open to changes by the test. A miss fails the test but lets
// it run on with a shared placeholder, which keeps whatever an earlier miss wrote into it.
stFakeControl& stFakeLine::Control(DWORD dwType)
{
    for (stFakeControl& control : controls) {
        if (control.dwType == dwType)
            return control;
    }
    ADD_FAILURE() << "no control of type " << dwType;
    static stFakeControl s_none;
    return s_none;
}

// Unlike Control, this can ask for a missing type without failing the test.
bool stFakeLine::Has(DWORD dwType) const
{
    for (const stFakeControl& control : controls) {
        if (control.dwType == dwType)
            return true;
    }
    return false;
}

stFakeLine& stFakeDestination::Source(const std::wstring& name)
{
    for (stFakeLine& source : sources) {
        if (source.name == name)
            return source;
    }
    ADD_FAILURE() << "no source line";
    static stFakeLine s_none;
    return s_none;
}

stFakeDestination& stFakeMixer::Destination(DWORD dwComponentType)
{
    for (stFakeDestination& destination : destinations) {
        if (destination.line.dwComponentType == dwComponentType)
            return destination;
    }
    ADD_FAILURE() << "no destination line";
    static stFakeDestination s_none;
    return s_none;
}

BOOL CFakeSoundSystem::GetVersion(OSVERSIONINFOW* pInfo)
{
    // The size the caller filled in tells which structure it passed. Refusing only the extended
    // one lets a test drive a caller's second try with the plain structure. Apart from the two
    // version numbers, nothing is written.
    const bool bExtended = pInfo->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW);
    if (bExtended && m_bRefuseExtendedVersion)
        return FALSE;
    pInfo->dwMajorVersion = m_dwMajor;
    pInfo->dwMinorVersion = m_dwMinor;
    return TRUE;
}

MMRESULT CFakeSoundSystem::MixerCaps(UINT uMixer, MIXERCAPSW* pCaps)
{
    if (uMixer >= m_mixers.size())
        return MMSYSERR_BADDEVICEID;
    *pCaps = {};
    CopyName(pCaps->szPname, MAXPNAMELEN, m_mixers[uMixer].name);
    pCaps->cDestinations = static_cast<DWORD>(m_mixers[uMixer].destinations.size());
    return MMSYSERR_NOERROR;
}

MMRESULT CFakeSoundSystem::MixerOpen(UINT uMixer, HMIXER* phMixer)
{
    if (uMixer >= m_mixers.size())
        return MMSYSERR_BADDEVICEID;
    *phMixer = reinterpret_cast<HMIXER>(static_cast<uintptr_t>(uMixer + 1));
    ++m_nOpen;
    return MMSYSERR_NOERROR;
}

MMRESULT CFakeSoundSystem::MixerClose(HMIXER hMixer)
{
    if (!Mixer(hMixer))
        return MMSYSERR_INVALHANDLE;
    // The count is back at its starting value once every successful open has been matched by a
    // close.
    --m_nOpen;
    return MMSYSERR_NOERROR;
}

stFakeMixer* CFakeSoundSystem::Mixer(HMIXER hMixer)
{
    const uintptr_t n = reinterpret_cast<uintptr_t>(hMixer);
    // Undoes the + 1 of MixerOpen: handle 1 is m_mixers[0], while null and anything past the last
    // mixer give nullptr.
    return n >= 1 && n <= m_mixers.size() ? &m_mixers[n - 1] : nullptr;
}

// Takes apart what LineID packed: 0x00010003 leads to destinations[1] and there to sources[2]. A
// low word of 0 means the destination's own line, which is why the upper check allows nSource to
// equal the number of sources.
stFakeLine* CFakeSoundSystem::Line(stFakeMixer& mixer, DWORD dwLineID)
{
    const size_t nDestination = dwLineID >> 16;
    const size_t nSource = dwLineID & 0xFFFF;
    if (nDestination >= mixer.destinations.size())
        return nullptr;
    stFakeDestination& destination = mixer.destinations[nDestination];
    if (nSource == 0)
        return &destination.line;
    return nSource <= destination.sources.size() ? &destination.sources[nSource - 1] : nullptr;
}

MMRESULT CFakeSoundSystem::MixerLineInfo(HMIXER hMixer, MIXERLINEW* pLine, DWORD dwFlags)
{
    stFakeMixer* pMixer = Mixer(hMixer);
    if (!pMixer)
        return MMSYSERR_INVALHANDLE;
    // The flags may also say what kind of handle was passed; the mask leaves just the kind of
    // query. Two kinds are answered, a destination by its component type and a source by its two
    // indexes. Any other ends in MIXERR_INVALLINE.
    const DWORD dwQuery = dwFlags & MIXER_GETLINEINFOF_QUERYMASK;
    for (size_t d = 0; d < pMixer->destinations.size(); ++d) {
        const stFakeDestination& destination = pMixer->destinations[d];
        const stFakeLine* pFound = nullptr;
        size_t nSourcePlusOne = 0;
        if (dwQuery == MIXER_GETLINEINFOF_COMPONENTTYPE && destination.line.dwComponentType == pLine->dwComponentType) {
            pFound = &destination.line;
        } else if (dwQuery == MIXER_GETLINEINFOF_SOURCE && pLine->dwDestination == d &&
                   pLine->dwSource < destination.sources.size()) {
            nSourcePlusOne = pLine->dwSource + 1;
            pFound = &destination.sources[pLine->dwSource];
        }
        if (!pFound)
            continue;
        // pLine is both question and answer, so it is overwritten only after a match, and the loop
        // ends there.
        pLine->dwDestination = static_cast<DWORD>(d);
        pLine->dwSource = nSourcePlusOne ? static_cast<DWORD>(nSourcePlusOne - 1) : 0;
        pLine->dwLineID = LineID(d, nSourcePlusOne);
        pLine->dwComponentType = pFound->dwComponentType;
        // A destination reports how many sources it has, so a caller can ask for each by index; a
        // source reports 0.
        pLine->cConnections = nSourcePlusOne ? 0 : static_cast<DWORD>(destination.sources.size());
        pLine->cChannels = 1;
        pLine->cControls = static_cast<DWORD>(pFound->controls.size());
        CopyName(pLine->szShortName, MIXER_SHORT_NAME_CHARS, pFound->name);
        CopyName(pLine->szName, MIXER_LONG_NAME_CHARS, pFound->name);
        return MMSYSERR_NOERROR;
    }
    return MIXERR_INVALLINE;
}

MMRESULT CFakeSoundSystem::MixerLineControls(HMIXER hMixer, MIXERLINECONTROLSW* pControls, DWORD dwFlags)
{
    stFakeMixer* pMixer = Mixer(hMixer);
    if (!pMixer)
        return MMSYSERR_INVALHANDLE;
    // Only the query for one control by its type is modelled. Another kind fails the test, though
    // the call still goes on as if it were that one.
    EXPECT_EQ(dwFlags & MIXER_GETLINECONTROLSF_QUERYMASK, static_cast<DWORD>(MIXER_GETLINECONTROLSF_ONEBYTYPE));
    stFakeLine* pLine = Line(*pMixer, pControls->dwLineID);
    if (!pLine)
        return MIXERR_INVALLINE;
    for (stFakeControl& control : pLine->controls) {
        if (control.dwType != pControls->dwControlType)
            continue;
        MIXERCONTROLW& out = *pControls->pamxctrl;
        out = {};
        out.cbStruct = sizeof(out);
        // The id is the index the pointer gets in the next line. Looking up the same control twice
        // gives two ids that both lead to it.
        out.dwControlID = static_cast<DWORD>(m_controls.size());
        m_controls.push_back(&control);
        out.dwControlType = control.dwType;
        out.cMultipleItems = static_cast<DWORD>(control.items.size());
        // Only a control with items is marked as multiple; a plain one reports 0 items and no
        // flag.
        out.fdwControl = control.items.empty() ? 0 : MIXERCONTROL_CONTROLF_MULTIPLE;
        CopyName(out.szShortName, MIXER_SHORT_NAME_CHARS, control.name);
        CopyName(out.szName, MIXER_LONG_NAME_CHARS, control.name);
        out.Bounds.dwMinimum = control.dwMin;
        out.Bounds.dwMaximum = control.dwMax;
        return MMSYSERR_NOERROR;
    }
    return MIXERR_INVALCONTROL;
}

stFakeControl* CFakeSoundSystem::Control(DWORD dwControlID)
{
    return dwControlID < m_controls.size() ? m_controls[dwControlID] : nullptr;
}

// The checks shared by reading and writing. A bad handle is answered like an unknown control. The
// item count must match exactly: 0 for a plain control, 3 for one with three items. The 4 bytes
// fit both a DWORD and a MIXERCONTROLDETAILS_BOOLEAN.
MMRESULT CFakeSoundSystem::Details(HMIXER hMixer, const MIXERCONTROLDETAILS& details, stFakeControl*& pControl)
{
    pControl = Mixer(hMixer) ? Control(details.dwControlID) : nullptr;
    if (!pControl)
        return MIXERR_INVALCONTROL;
    EXPECT_EQ(details.cChannels, 1u);
    EXPECT_EQ(details.cbDetails, 4u);
    return details.cMultipleItems == pControl->items.size() ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
}

MMRESULT CFakeSoundSystem::MixerGetDetails(HMIXER hMixer, MIXERCONTROLDETAILS* pDetails, DWORD)
{
    stFakeControl* pControl = nullptr;
    // MMSYSERR_NOERROR is 0, so the branch is taken only on a failure, before pControl is used.
    if (const MMRESULT result = Details(hMixer, *pDetails, pControl))
        return result;
    if (pControl->items.empty()) {
        *static_cast<DWORD*>(pDetails->paDetails) = pControl->dwValue;
        return MMSYSERR_NOERROR;
    }
    auto* pItems = static_cast<MIXERCONTROLDETAILS_BOOLEAN*>(pDetails->paDetails);
    // The caller's array must have room for every item; Details has already matched its stated
    // count with the control's.
    for (size_t i = 0; i < pControl->items.size(); ++i)
        pItems[i].fValue = pControl->items[i];
    return MMSYSERR_NOERROR;
}

MMRESULT CFakeSoundSystem::MixerSetDetails(HMIXER hMixer, MIXERCONTROLDETAILS* pDetails, DWORD)
{
    stFakeControl* pControl = nullptr;
    if (const MMRESULT result = Details(hMixer, *pDetails, pControl))
        return result;
    if (pControl->items.empty()) {
        // The value is stored as it comes, without being held to dwMin and dwMax.
        pControl->dwValue = *static_cast<const DWORD*>(pDetails->paDetails);
        return MMSYSERR_NOERROR;
    }
    const auto* pItems = static_cast<const MIXERCONTROLDETAILS_BOOLEAN*>(pDetails->paDetails);
    for (size_t i = 0; i < pControl->items.size(); ++i)
        pControl->items[i] = pItems[i].fValue;
    return MMSYSERR_NOERROR;
}
