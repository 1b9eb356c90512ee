/*
 * Formats a name, a channel name and a channel number as four lines of text and sends them to the
 * messenger's window as a WM_COPYDATA message.
 */
#include "IMLib/MSNHelper.h"

#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cwchar>

namespace {
const ULONG_PTR kNowPlayingData = 1351;
const size_t kFieldChars = 40;
const size_t kTextChars = 229;
const size_t kPayloadChars = 255;
const wchar_t kWebAddress[] = L"http://im.vorna.example";

std::wstring FromAnsi(const char* psz)
{
    std::wstring text = psz ? appAnsiToWide(psz) : std::wstring();
    if (text.size() > kFieldChars)
        text.resize(kFieldChars);
    return text;
}
} // namespace

std::wstring CMSNHelper::BuildText(const char* pszName, const char* pszChannelName, uint64_t qwChannelID)
{
    wchar_t szID[32];
    if (qwChannelID == 0)
        wcscpy(szID, L"无");
    else
        swprintf(szID, 32, L"%lld", static_cast<long long>(qwChannelID));
    std::wstring text = FromAnsi(pszName) + L"\r" + L"当前所在频道：" + FromAnsi(pszChannelName) +
                        L"\r" + L"频道号码：" + szID + L"\r" + L"Vorna官网：" + kWebAddress;
    if (text.size() > kTextChars)
        text.resize(kTextChars);
    return text;
}

int CMSNHelper::SetMsnMessage(const char* pszName, const char* pszChannelName, uint64_t qwChannelID)
{
    WY_ASSERT(pszName && pszChannelName);
    const std::wstring text = BuildText(pszName, pszChannelName, qwChannelID);
    HWND hMessenger = FindWindowW(L"MsnMsgrUIManager", nullptr);
    if (!hMessenger)
        return 0;
    std::wstring payload = L"\\0Music\\01\\0{0}\\0" + text + L"\\0\\0\\0\\0";
    // The fixed parts take 17 characters before the text and 8 after it, so a text at its limit of
    // 229 makes 254 and the closing separators survive this cut.
    if (payload.size() > kPayloadChars)
        payload.resize(kPayloadChars);
    COPYDATASTRUCT data;
    data.dwData = kNowPlayingData;
    // The size is in bytes and counts the terminator: 254 characters give 510.
    data.cbData = static_cast<DWORD>((payload.size() + 1) * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(payload.c_str());
    // SendMessageW returns only after the window has handled the message, so payload outlives the
    // use of its buffer.
    SendMessageW(hMessenger, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return 1;
}
