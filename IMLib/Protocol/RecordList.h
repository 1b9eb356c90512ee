#pragma once
// What a category's list of records expands to. Each category's protocol
// header holds its records once, as an X-macro of one line per sub-command:
//     X(para, NAME, layout, size, way, "log name")
// The header expands it into its para constants; its records header (once
// every layout is declared) into the size checks, the table of entries and
// the listed layout of each sub-command. A reader's rows pair a sub-command
// with a typed handler; the row's adaptor reads the listed layout once,
// bounded: a record shorter than it is logged once under its listed name
// and reaches no handler.
#include "IMLib/Protocol/RecordReader.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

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

// The listed layout of Cmd/Para read whole; a shorter record is refused
// (logged under its listed name).
template <uint8_t Cmd, uint8_t Para>
bool ReadListed(CRecordReader& in, typename stListedRecord<Cmd, Para>::Type& out)
{
    return in.Read(out) || in.Reject();
}

template <class Handler>
struct stRecordHandler;
template <class Owner, class R, class Layout>
struct stRecordHandler<R (Owner::*)(const Layout&, CRecordReader&)> {
    typedef Owner OwnerType;
    typedef Layout LayoutType;
};

// A reader's row: the sub-command and the adaptor that reads its listed
// layout and calls the typed handler with it (the reader goes on behind it,
// for what follows the layout). A handler that returns nothing counts as
// true.
template <class Owner>
struct stRecordRow {
    uint8_t para;
    bool (*pfnDispatch)(Owner& owner, CRecordReader& in);
};

template <uint8_t Cmd, uint8_t Para, auto Handler>
bool DispatchListed(typename stRecordHandler<decltype(Handler)>::OwnerType& owner, CRecordReader& in)
{
    typedef typename stListedRecord<Cmd, Para>::Type Layout;
    static_assert(std::is_same<Layout, typename stRecordHandler<decltype(Handler)>::LayoutType>::value,
                  "a handler takes its record's listed layout");
    Layout cmd;
    if (!ReadListed<Cmd, Para>(in, cmd))
        return false;
    if constexpr (std::is_void_v<decltype((owner.*Handler)(cmd, in))>) {
        (owner.*Handler)(cmd, in);
        return true;
    } else {
        return (owner.*Handler)(cmd, in);
    }
}

template <class Owner, size_t N>
const stRecordRow<Owner>* FindRecordRow(const stRecordRow<Owner> (&rows)[N], uint8_t para)
{
    for (const stRecordRow<Owner>& row : rows) {
        if (row.para == para)
            return &row;
    }
    return nullptr;
}
