/*
 * Compiles a pattern into a small program and runs it over a text. Parse resets the object and has
 * CParser read the pattern by recursive descent into a tree, which Emit flattens into m_code, with
 * the character sets in m_sets. Match interprets that program with its own stack of waiting
 * branches and slot restores, and on success copies the slots into the caller's context. Parse
 * must succeed before Match can find anything.
 */
#include "Platform/Afx/RegExp.h"

#include <cwctype>
#include <memory>

// Index 0 is the first {} group, not the whole match, which is in m_Match. An index past the last
// group gives two nulls, and either out pointer may be null.
void CAtlREMatchContext::GetMatch(unsigned nIndex, const wchar_t** ppStart, const wchar_t** ppEnd) const
{
    const MatchGroup group = nIndex < m_groups.size() ? m_groups[nIndex] : MatchGroup();
    if (ppStart)
        *ppStart = group.szStart;
    if (ppEnd)
        *ppEnd = group.szEnd;
}

// Reads the pattern into a tree, then writes the tree as the program of a
// backtracking machine.
class CAtlRegExp::CParser {
public:
    CParser(CAtlRegExp& re, const wchar_t* p) : m_re(re), m_p(p) {}

    REParseError Run()
    {
        std::unique_ptr<stNode> root = ParseSequence(0);
        // Nothing is emitted after an error, since the tree may then be incomplete.
        if (m_error != REPARSE_ERROR_OK)
            return m_error;
        // Slots 0 and 1 frame the whole match; the groups' slots start at 2.
        m_re.m_code.push_back({kSave, 0});
        Emit(*root);
        m_re.m_code.push_back({kSave, 1});
        m_re.m_code.push_back({kMatch});
        return REPARSE_ERROR_OK;
    }

private:
    enum eKind { kNodeChar, kNodeAny, kNodeSet, kNodeSequence, kNodeAlternation, kNodeRepeat, kNodeGroup };
    struct stNode {
        eKind kind;
        int nValue = 0;      // character, set index or group (-1: no match group)
        int nMin = 0;        // repeat: 0 or 1
        bool bMany = false;  // repeat: more than once
        bool bLazy = false;
        // One for a group or repeat, two for an alternation, any number for a sequence; Emit
        // indexes them on that promise.
        std::vector<std::unique_ptr<stNode>> kids;
    };

    static std::unique_ptr<stNode> Node(eKind kind, int nValue = 0)
    {
        std::unique_ptr<stNode> node(new stNode);
        node->kind = kind;
        node->nValue = nValue;
        return node;
    }

    // The first error stays, even if the callers unwinding from it report others.
    void Fail(REParseError error)
    {
        if (m_error == REPARSE_ERROR_OK)
            m_error = error;
    }

    // Terms up to the closing character (0: the end of the pattern).
    std::unique_ptr<stNode> ParseSequence(wchar_t close)
    {
        std::unique_ptr<stNode> sequence = Node(kNodeSequence);
        while (m_error == REPARSE_ERROR_OK && !m_bEnded) {
            const wchar_t c = *m_p;
            if (c == 0) {
                if (close != 0)
                    Fail(close == L'}' ? REPARSE_ERROR_BRACE_EXPECTED : REPARSE_ERROR_PAREN_EXPECTED);
                break;
            }
            if (c == close) {
                ++m_p;
                break;
            }
            // Outside all {} groups a } ends the pattern: "ab}cd" is read as "ab". m_bEnded stops
            // the enclosing sequences too, and a ( still open is an error.
            if (c == L'}' && m_nOpenBraces == 0) {
                m_bEnded = true;
                if (close == L')')
                    Fail(REPARSE_ERROR_PAREN_EXPECTED);
                break;
            }
            if (c == L')' || c == L'}' || c == L'|' || c == L'*' || c == L'+' || c == L'?') {
                Fail(REPARSE_ERROR_UNEXPECTED);
                break;
            }
            std::unique_ptr<stNode> term = ParseTerm();
            // A | joins just the terms beside it, and a chain nests to the left: "a|b|c" becomes
            // (a|b)|c, which still tries a, b and c in that order.
            while (m_error == REPARSE_ERROR_OK && *m_p == L'|') {
                ++m_p;
                // ParseAtom consumes a character before looking at it, so the end of the pattern
                // must be caught here or it would step past the terminator.
                if (*m_p == 0 || *m_p == L'|' || *m_p == L')' || (*m_p == L'}' && m_nOpenBraces == 0) || *m_p == close) {
                    Fail(REPARSE_ERROR_UNEXPECTED);
                    break;
                }
                std::unique_ptr<stNode> alternation = Node(kNodeAlternation);
                alternation->kids.push_back(std::move(term));
                alternation->kids.push_back(ParseTerm());
                term = std::move(alternation);
            }
            sequence->kids.push_back(std::move(term));
        }
        return sequence;
    }

    std::unique_ptr<stNode> ParseTerm()
    {
        std::unique_ptr<stNode> atom = ParseAtom();
        while (m_error == REPARSE_ERROR_OK && (*m_p == L'*' || *m_p == L'+' || *m_p == L'?')) {
            std::unique_ptr<stNode> repeat = Node(kNodeRepeat);
            repeat->nMin = *m_p == L'+' ? 1 : 0;
            repeat->bMany = *m_p != L'?';
            ++m_p;
            if (*m_p == L'?') {
                repeat->bLazy = true;
                ++m_p;
            }
            repeat->kids.push_back(std::move(atom));
            atom = std::move(repeat);
        }
        return atom;
    }

    std::unique_ptr<stNode> ParseAtom()
    {
        const wchar_t c = *m_p++;
        if (c == L'(') {
            std::unique_ptr<stNode> group = Node(kNodeGroup, -1);
            group->kids.push_back(ParseSequence(L')'));
            return group;
        }
        if (c == L'{') {
            // Numbered at the opening brace, before the inner sequence is parsed: in "{a{b}}" the
            // outer group is 0 and the inner one 1.
            std::unique_ptr<stNode> group = Node(kNodeGroup, static_cast<int>(m_re.m_nGroups++));
            ++m_nOpenBraces;
            group->kids.push_back(ParseSequence(L'}'));
            --m_nOpenBraces;
            return group;
        }
        if (c == L'[')
            return ParseSet();
        if (c == L'.')
            return Node(kNodeAny);
        if (c == L'\\') {
            if (*m_p == 0) {
                Fail(REPARSE_ERROR_UNEXPECTED);
                return Node(kNodeSequence);
            }
            return Node(kNodeChar, *m_p++);
        }
        return Node(kNodeChar, c);
    }

    std::unique_ptr<stNode> ParseSet()
    {
        stSet set;
        if (*m_p == L'^') {
            set.bNegated = true;
            ++m_p;
        }
        while (*m_p != L']') {
            if (*m_p == 0) {
                Fail(REPARSE_ERROR_BRACKET_EXPECTED);
                return Node(kNodeSequence);
            }
            const wchar_t first = SetChar();
            wchar_t last = first;
            // A - just before the ] stands for itself: "[a-]" holds a and -, while "[a-c]" is one
            // range. A single character is stored as a range onto itself.
            if (m_p[0] == L'-' && m_p[1] != L']' && m_p[1] != 0) {
                ++m_p;
                last = SetChar();
                if (last < first)
                    Fail(REPARSE_ERROR_INVALID_RANGE);
            }
            set.ranges.push_back({first, last});
        }
        ++m_p;
        if (set.ranges.empty())
            Fail(REPARSE_ERROR_EMPTY_RANGE);
        m_re.m_sets.push_back(set);
        return Node(kNodeSet, static_cast<int>(m_re.m_sets.size() - 1));
    }

    wchar_t SetChar()
    {
        if (*m_p == L'\\' && m_p[1] != 0)
            ++m_p;
        return *m_p++;
    }

    int Here() const { return static_cast<int>(m_re.m_code.size()); }
    int Add(eOp op, int x = 0, int y = 0)
    {
        m_re.m_code.push_back({op, x, y});
        return Here() - 1;
    }

    void Emit(const stNode& node)
    {
        switch (node.kind) {
        case kNodeChar:
            Add(kChar, node.nValue);
            return;
        case kNodeAny:
            Add(kAny);
            return;
        case kNodeSet:
            Add(kSet, node.nValue);
            return;
        case kNodeSequence:
            for (const std::unique_ptr<stNode>& kid : node.kids)
                Emit(*kid);
            return;
        case kNodeGroup:
            // Group n saves its start in slot 2 + 2n and its end in the next: group 1 uses slots 4
            // and 5.
            if (node.nValue >= 0)
                Add(kSave, 2 + 2 * node.nValue);
            Emit(*node.kids[0]);
            if (node.nValue >= 0)
                Add(kSave, 3 + 2 * node.nValue);
            return;
        case kNodeAlternation: {
            // Targets are patched once known, by index because m_code may move as it grows. After
            // the save at 0, "a|b" gives 1 split 2,4; 2 char a; 3 jump 5; 4 char b; and 5 is the
            // way on.
            const int split = Add(kSplit);
            m_re.m_code[split].x = Here();
            Emit(*node.kids[0]);
            const int jump = Add(kJump);
            m_re.m_code[split].y = Here();
            Emit(*node.kids[1]);
            m_re.m_code[jump].x = Here();
            return;
        }
        case kNodeRepeat:
            EmitRepeat(node);
            return;
        }
    }

    // The preferred branch of a split is its x: the body for a greedy
    // repeat, the way on for a lazy one.
    void Branch(int split, int body, int on, bool bLazy)
    {
        m_re.m_code[split].x = bLazy ? on : body;
        m_re.m_code[split].y = bLazy ? body : on;
    }

    void EmitRepeat(const stNode& node)
    {
        // The body comes before the split, so it runs at least once: "a+" is 1 char a; 2 split
        // 1,3.
        if (node.nMin == 1) {
            const int body = Here();
            Emit(*node.kids[0]);
            const int split = Add(kSplit);
            Branch(split, body, Here(), node.bLazy);
            return;
        }
        // The split comes first, so the body can be skipped: "a*" is 1 split 2,4; 2 char a; 3 jump
        // 1. For "a?" there is no jump and the split is 2,3.
        const int split = Add(kSplit);
        Emit(*node.kids[0]);
        if (node.bMany)
            Add(kJump, split);
        Branch(split, split + 1, Here(), node.bLazy);
    }

    CAtlRegExp& m_re;
    const wchar_t* m_p;
    int m_nOpenBraces = 0;
    bool m_bEnded = false;
    REParseError m_error = REPARSE_ERROR_OK;
};

REParseError CAtlRegExp::Parse(const wchar_t* pszPattern, bool bCaseSensitive)
{
    m_code.clear();
    m_sets.clear();
    m_nGroups = 0;
    m_bCaseSensitive = bCaseSensitive;
    const REParseError error = CParser(*this, pszPattern ? pszPattern : L"").Run();
    // A failed parse leaves no program and no groups, and Match then answers false.
    m_bParsed = error == REPARSE_ERROR_OK;
    if (!m_bParsed) {
        m_code.clear();
        m_nGroups = 0;
    }
    return error;
}

bool CAtlRegExp::SameChar(wchar_t a, wchar_t b) const
{
    return a == b || (!m_bCaseSensitive && std::towlower(a) == std::towlower(b));
}

bool CAtlRegExp::InSet(const stSet& set, wchar_t c) const
{
    bool bIn = false;
    // When case is ignored, the character is tried as it is, in lower and in upper case, so q is
    // in "[A-Z]" through Q. The complement is applied last, to the combined answer.
    for (const std::pair<wchar_t, wchar_t>& range : set.ranges) {
        if ((c >= range.first && c <= range.second) ||
            (!m_bCaseSensitive && ((std::towlower(c) >= range.first && std::towlower(c) <= range.second) ||
                                   (std::towupper(c) >= range.first && std::towupper(c) <= range.second)))) {
            bIn = true;
            break;
        }
    }
    return bIn != set.bNegated;
}

// The context and ppEnd are written only on success; after a miss they keep what they held.
bool CAtlRegExp::Match(const wchar_t* pszText, CAtlREMatchContext* pContext, const wchar_t** ppEnd) const
{
    if (!m_bParsed || !pszText)
        return false;
    const size_t nText = std::char_traits<wchar_t>::length(pszText);
    const size_t nCode = m_code.size();
    // A place of the program at a place of the text that failed once fails
    // again, from whatever start: the rest of a match does not depend on it.
    std::vector<bool> tried(nCode * (nText + 1), false);
    std::vector<const wchar_t*> slots(2 + 2 * m_nGroups, nullptr);
    struct stStep {
        int pc;
        size_t pos;
        int nSlot;  // >= 0: give this slot back its old value
        const wchar_t* pOld;
    };
    std::vector<stStep> stack;
    // The end of the text is a start too, so an empty text gets its one try.
    for (size_t start = 0; start <= nText; ++start) {
        std::fill(slots.begin(), slots.end(), nullptr);
        stack.assign(1, {0, start, -1, nullptr});
        while (!stack.empty()) {
            stStep step = stack.back();
            stack.pop_back();
            if (step.nSlot >= 0) {
                slots[step.nSlot] = step.pOld;
                continue;
            }
            int pc = step.pc;
            size_t pos = step.pos;
            for (;;) {
                const size_t key = static_cast<size_t>(pc) * (nText + 1) + pos;
                // This also ends repeats whose body matched nothing: in "(a*)*" the jump comes
                // back to the outer split at the same pos and stops there.
                if (tried[key])
                    break;
                tried[key] = true;
                const stInst& inst = m_code[pc];
                const wchar_t c = pszText[pos];
                bool bFailed = false;
                switch (inst.op) {
                case kChar:
                    // A failure at the end leaves pos one beyond nText, but bFailed ends the loop
                    // before pos is used again.
                    bFailed = pos == nText || !SameChar(c, static_cast<wchar_t>(inst.x));
                    ++pos, ++pc;
                    break;
                case kAny:
                    bFailed = pos == nText;
                    ++pos, ++pc;
                    break;
                case kSet:
                    bFailed = pos == nText || !InSet(m_sets[inst.x], c);
                    ++pos, ++pc;
                    break;
                case kSplit:
                    // The second branch waits with the present pos. The newest waiting branch
                    // resumes first, which keeps the order of preference.
                    stack.push_back({inst.y, pos, -1, nullptr});
                    pc = inst.x;
                    break;
                case kJump:
                    pc = inst.x;
                    break;
                case kSave:
                    // The old value goes on top of the branches already waiting, so it is restored
                    // before they resume. With "{a}*" on "aa", a third round sets slot 2 to place
                    // 2, fails on the a and gets place 1 back: the group is the second a.
                    stack.push_back({0, 0, inst.x, slots[inst.x]});
                    slots[inst.x] = pszText + pos;
                    ++pc;
                    break;
                case kMatch:
                    if (pContext) {
                        pContext->m_Match = {slots[0], slots[1]};
                        pContext->m_uNumGroups = m_nGroups;
                        pContext->m_groups.assign(m_nGroups, {});
                        for (unsigned i = 0; i < m_nGroups; ++i)
                            pContext->m_groups[i] = {slots[2 + 2 * i], slots[3 + 2 * i]};
                    }
                    if (ppEnd)
                        *ppEnd = slots[1];
                    return true;
                }
                if (bFailed)
                    break;
            }
        }
    }
    return false;
}
