#pragma once
// A reader's rows: each sub-command of a category's list (RecordList.h)
// with its typed handler. The row's adaptor reads the listed layout once,
// bounded: a record shorter than it is logged once under its listed name
// and reaches no handler.
#include "IMLib/Protocol/RecordList.h"
#include "IMLib/Protocol/RecordReader.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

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
