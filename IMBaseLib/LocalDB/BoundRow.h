#pragma once
#include "IMBaseLib/LocalDB/DBConnHandle.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

// The values of one row or condition, held here so that the bound values
// that point at them stay valid while a statement runs. A value written as
// text goes in as text, a bare number as an integer: the column's declared
// type then stores it as a file written with literals would hold it.
class CBoundRow {
public:
    CBoundRow() = default;
    CBoundRow(const CBoundRow&) = delete;
    CBoundRow& operator=(const CBoundRow&) = delete;

    CBoundRow& Text(std::string text)
    {
        m_texts.push_back(std::move(text));
        m_binds.push_back(stBindValue::Text(m_texts.back()));
        return *this;
    }
    // A number written in quotes: its decimal text.
    CBoundRow& QuotedNumber(uint32_t value) { return Text(std::to_string(value)); }
    CBoundRow& Number(uint32_t value)
    {
        m_numbers.push_back(value);
        m_binds.push_back(stBindValue::Integer(m_numbers.back()));
        return *this;
    }

    const BindList& Binds() const { return m_binds; }

private:
    std::deque<std::string> m_texts;
    std::deque<uint32_t> m_numbers;
    BindList m_binds;
};
