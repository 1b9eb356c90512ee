/*
 * Sorts device and part names into roles by case-sensitive substring search: each test passes its
 * word list to one helper, which answers true at the first word found and keeps no state.
 */
#include "Voxmix/NameTests.h"

#include <cwchar>
#include <initializer_list>

namespace {
bool ContainsAny(const wchar_t* name, std::initializer_list<const wchar_t*> words)
{
    // A null name matches no role; wcsstr must not be given one.
    if (!name)
        return false;
    for (const wchar_t* word : words) {
        if (wcsstr(name, word))
            return true;
    }
    return false;
}
} // namespace

bool IsStereoMixName(const wchar_t* name, EManagerKind kind)
{
    if (ContainsAny(name, {L"Stereo", L"立体声", L"Mono", L"单声道", L"Hear", L"听到的声音"}))
        return true;
    // "stereo mix" misses the capitalised words above, so it counts for Win7 and is refused for
    // Vista.
    return kind == EManagerKind::Win7 && ContainsAny(name, {L"stereo", L"mono", L"hear"});
}

bool IsMicrophoneName(const wchar_t* name, EManagerKind kind)
{
    if (ContainsAny(name, {L"Microphone", L"麦克风"}))
        return true;
    return kind == EManagerKind::Win7 && ContainsAny(name, {L"microphone"});
}

bool IsSpeakerName(const wchar_t* name)
{
    return ContainsAny(name, {L"speaker", L"Speaker", L"扬声器"});
}

bool IsMicrophonePartName(const wchar_t* name)
{
    return ContainsAny(name, {L"Rear Pink In", L"rear pink in", L"麦克风", L"Microphone", L"microphone"});
}

bool IsMutePartName(const wchar_t* name)
{
    return ContainsAny(name, {L"mute", L"Mute", L"静音"});
}
