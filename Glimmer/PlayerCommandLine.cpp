/*
 * Cuts the line at its first "*" into path and handle, filling pOut only after the path has passed
 * both length checks.
 */
#include "PlayerCommandLine.h"

#include <cstdlib>

EPlayerCommand ParsePlayerCommandLine(const wchar_t* pszLine, stPlayerCommand* pOut)
{
    const std::wstring line = pszLine ? pszLine : L"";
    const size_t nStar = line.find(L'*');
    // Without a "*" nStar is npos, and substr takes the whole line.
    const std::wstring path = line.substr(0, nStar);
    if (path.empty())
        return EPlayerCommand::Nothing;
    if (path.size() > kMaxMoviePath)
        return EPlayerCommand::TooLong;
    pOut->strPath = path;
    pOut->bHasWindow = nStar != std::wstring::npos;
    pOut->hCovered = nullptr;
    if (pOut->bHasWindow) {
        // For "a.swf*1234" this reads 1234.
        const long long nHandle = _wcstoi64(line.c_str() + nStar + 1, nullptr, 10);
        pOut->hCovered = reinterpret_cast<HWND>(static_cast<INT_PTR>(nHandle));
    }
    return EPlayerCommand::Play;
}
