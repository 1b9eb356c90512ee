#pragma once
// The rows of a bus handler: each sub-id of its category with the adaptor
// that calls its handler. A handler takes the event's words (both, one or
// none), or the layout of the record its event carries (then LPARAM, or
// the whole record, may follow): the adaptor reads that layout once, and a
// record shorter than it is logged once under its listed name and ends the
// event: false for a handler that answers (unless the category's bShort
// says true), true for one that returns nothing, as it answers true always.
// A sub-id without a row answers true unless its category says otherwise.
#include "IMLib/AppCommand/AppEventRecord.h"

#include <windows.h>

#include <cstddef>
#include <type_traits>

template <class Owner>
struct stAppEventRow {
    unsigned nSubId;
    bool (*pfnCall)(Owner& owner, WPARAM wParam, LPARAM lParam);
};

namespace app_event_rows {
// What a handler takes: the words, or a layout with what follows it.
enum enShape { NOTHING, WORDS, WORD_W, WORD_L, LAYOUT, LAYOUT_L, LAYOUT_RECORD };

template <class F>
struct stHandler;
template <class O, class R>
struct stHandler<R (O::*)()> {
    typedef R Result;
    typedef O Owner;
    typedef void Layout;
    static constexpr enShape kShape = NOTHING;
};
template <class O, class R>
struct stHandler<R (O::*)(WPARAM, LPARAM)> {
    typedef R Result;
    typedef O Owner;
    typedef void Layout;
    static constexpr enShape kShape = WORDS;
};
template <class O, class R>
struct stHandler<R (O::*)(WPARAM)> {
    typedef R Result;
    typedef O Owner;
    typedef void Layout;
    static constexpr enShape kShape = WORD_W;
};
template <class O, class R>
struct stHandler<R (O::*)(LPARAM)> {
    typedef R Result;
    typedef O Owner;
    typedef void Layout;
    static constexpr enShape kShape = WORD_L;
};
template <class O, class R, class L>
struct stHandler<R (O::*)(const L&)> {
    typedef R Result;
    typedef O Owner;
    typedef L Layout;
    static constexpr enShape kShape = LAYOUT;
};
template <class O, class R, class L>
struct stHandler<R (O::*)(const L&, LPARAM)> {
    typedef R Result;
    typedef O Owner;
    typedef L Layout;
    static constexpr enShape kShape = LAYOUT_L;
};
template <class O, class R, class L>
struct stHandler<R (O::*)(const L&, const stAppEventRecord&)> {
    typedef R Result;
    typedef O Owner;
    typedef L Layout;
    static constexpr enShape kShape = LAYOUT_RECORD;
};

template <class Call>
bool Result(Call call)
{
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        return true;
    } else {
        return call();
    }
}

template <auto F, class Owner, class Layout>
bool CallWith(Owner& owner, const Layout& cmd, WPARAM wParam, LPARAM lParam)
{
    constexpr enShape kShape = stHandler<decltype(F)>::kShape;
    if constexpr (kShape == LAYOUT_RECORD)
        return Result([&] { return (owner.*F)(cmd, *reinterpret_cast<const stAppEventRecord*>(wParam)); });
    else if constexpr (kShape == LAYOUT_L)
        return Result([&] { return (owner.*F)(cmd, lParam); });
    else
        return Result([&] { return (owner.*F)(cmd); });
}
} // namespace app_event_rows

template <auto F, bool bShort = false>
bool CallAppEventRow(typename app_event_rows::stHandler<decltype(F)>::Owner& owner, WPARAM wParam, LPARAM lParam)
{
    using namespace app_event_rows;
    using Handler = stHandler<decltype(F)>;
    if constexpr (!std::is_void_v<typename Handler::Layout>) {
        typename Handler::Layout cmd;
        if (!ReadAppEventRecord(wParam, cmd))
            return bShort || std::is_void_v<typename Handler::Result>;
        return CallWith<F>(owner, cmd, wParam, lParam);
    } else if constexpr (Handler::kShape == WORDS) {
        return Result([&] { return (owner.*F)(wParam, lParam); });
    } else if constexpr (Handler::kShape == WORD_W) {
        return Result([&] { return (owner.*F)(wParam); });
    } else if constexpr (Handler::kShape == WORD_L) {
        return Result([&] { return (owner.*F)(lParam); });
    } else {
        return Result([&] { return (owner.*F)(); });
    }
}

// The row's handler called, or bUnlisted for a sub-id without a row.
template <class Owner, size_t N>
bool DispatchAppEvent(const stAppEventRow<Owner> (&rows)[N], Owner& owner, unsigned nSubId, WPARAM wParam, LPARAM lParam,
                      bool bUnlisted = true)
{
    for (const stAppEventRow<Owner>& row : rows) {
        if (row.nSubId == nSubId)
            return row.pfnCall(owner, wParam, lParam);
    }
    return bUnlisted;
}
