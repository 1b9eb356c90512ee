#include "IM/Shell/CommandLine.h"

#include <cwchar>

stCommandLine ParseCommandLine(const wchar_t* pszCommandLine)
{
    stCommandLine line;
    std::wstring text = pszCommandLine ? pszCommandLine : L"";
    wchar_t* pszState = nullptr;
    for (wchar_t* pszWord = wcstok(&text[0], L" ", &pszState); pszWord; pszWord = wcstok(nullptr, L" ", &pszState))
        line.args.push_back(pszWord);
    for (const std::wstring& arg : line.args) {
        if (arg == L"-run")
            line.eStartMode = START_RUN;
        else if (arg == L"-changeuser")
            line.eStartMode = START_CHANGE_USER;
        else if (arg == L"-Embedding")
            line.bEmbedding = true;
    }
    return line;
}
