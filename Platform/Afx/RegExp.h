#pragma once
// The regular expressions of the program's text converters, in the syntax
// their patterns are written in: {} makes a match group, () groups without
// matching, [] a character set ([^...] its complement, a-z ranges, \ takes
// the next character as it is), "." any character, * + ? repeat greedily
// and *? +? ?? lazily, and \ before any other character takes it as it is.
// An alternation binds tighter than a sequence: "ab|cd" is a, then b or c,
// then d. A closing brace without an opening one ends the pattern.
//
// Matching searches the text from its start and gives the leftmost match,
// the alternatives and repeats tried in their order of preference. Every
// pair of pattern place and text place is tried at most once per search,
// so a search takes time in proportion to the pattern times the text.
#include "Platform/Afx/AfxDef.h"

#include <string>
#include <utility>
#include <vector>

enum REParseError {
    REPARSE_ERROR_OK = 0,
    REPARSE_ERROR_BRACE_EXPECTED,
    REPARSE_ERROR_PAREN_EXPECTED,
    REPARSE_ERROR_BRACKET_EXPECTED,
    REPARSE_ERROR_UNEXPECTED,
    REPARSE_ERROR_EMPTY_RANGE,
    REPARSE_ERROR_INVALID_RANGE,
    REPARSE_ERROR_EMPTY_REPEATOP,
};

// The places of one match: the whole match and each group, as pointers
// into the searched text.
class AFX_API CAtlREMatchContext {
public:
    struct MatchGroup {
        const wchar_t* szStart = nullptr;
        const wchar_t* szEnd = nullptr;
    };

    // A group that took no part in the match gives two null pointers.
    void GetMatch(unsigned nIndex, const wchar_t** ppStart, const wchar_t** ppEnd) const;

    MatchGroup m_Match;
    unsigned m_uNumGroups = 0;

private:
    friend class CAtlRegExp;
    std::vector<MatchGroup> m_groups;
};

class AFX_API CAtlRegExp {
public:
    REParseError Parse(const wchar_t* pszPattern, bool bCaseSensitive = true);
    // True with the first match of the text; ppEnd, when given, receives
    // the end of the match.
    bool Match(const wchar_t* pszText, CAtlREMatchContext* pContext, const wchar_t** ppEnd = nullptr) const;

    unsigned GetGroupCount() const { return m_nGroups; }

private:
    enum eOp { kChar, kAny, kSet, kSplit, kJump, kSave, kMatch };
    struct stInst {
        eOp op;
        int x = 0;  // character, set index, first branch, jump target or save slot
        int y = 0;  // second branch
    };
    struct stSet {
        std::vector<std::pair<wchar_t, wchar_t>> ranges;
        bool bNegated = false;
    };
    class CParser;
    friend class CParser;

    bool InSet(const stSet& set, wchar_t c) const;
    bool SameChar(wchar_t a, wchar_t b) const;

    std::vector<stInst> m_code;
    std::vector<stSet> m_sets;
    unsigned m_nGroups = 0;
    bool m_bCaseSensitive = true;
    bool m_bParsed = false;
};
