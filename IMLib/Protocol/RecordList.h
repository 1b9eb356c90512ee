#pragma once
// What a category's list of records expands to. Each category's protocol
// header holds its records once, as an X-macro of one line per sub-command:
//     X(para, NAME, layout, size, way, "log name")
// The header expands it into its para constants and, once every layout is
// declared, into the size checks, the listed layout of each sub-command and
// the table of entries (RecordNames.cpp names the refusals from it). The
// readers dispatch from it through RecordRows.h.
#include <cstddef>
#include <cstdint>

enum enRecordWay : uint8_t {
    RECORD_RECEIVED = 1,
    RECORD_SENT = 2,
    RECORD_BOTH = RECORD_RECEIVED | RECORD_SENT,
};

// One line of a list as data.
struct stRecordEntry {
    uint8_t para;
    size_t nSize;
    enRecordWay way;
    const char* pszName;
};

// The layout a category's list gives a sub-command.
template <uint8_t Cmd, uint8_t Para>
struct stListedRecord;

// The expansions of a list line: its entry, and its layout (with the size
// checked) for the category CMD.
#define RECORD_LIST_ENTRY(para, NAME, Layout, size, way, name) {para, size, way, name},
#define RECORD_LIST_LAYOUT(CMD, para, NAME, Layout, size, way, name)                  \
    static_assert(sizeof(Layout) == size, #CMD "/" #para " " name " is " #size " bytes"); \
    template <>                                                                        \
    struct stListedRecord<CMD, para> {                                                 \
        typedef Layout Type;                                                           \
    };
