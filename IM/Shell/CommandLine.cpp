/*
 * Splits the command line into words and derives the start mode and embedding flag from them.
 */
#include "IM/Shell/CommandLine.h"

stCommandLine ParseCommandLine(const wchar_t* pszCommandLine)
{
    stCommandLine line;
    const std::wstring text = pszCommandLine ? pszCommandLine : L"";
    size_t nStart = 0;
    while (nStart < text.size()) {
        const size_t nEnd = text.find(L' ', nStart);
        const size_t nLength = (nEnd == std::wstring::npos ? text.size() : nEnd) - nStart;
        if (nLength > 0)
            line.args.push_back(text.substr(nStart, nLength));
        // Steps past the blank as well. For "a  -run" the starts are 0, 2 and 3; the empty word at
        // 2 is skipped. Quotes have no meaning here.
        nStart += nLength + 1;
    }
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
