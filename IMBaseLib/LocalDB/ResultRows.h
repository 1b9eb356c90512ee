#pragma once
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/LocalDB/DBConnHandle.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// A view of a connection's kept result table, valid until the connection's
// next table query. Cells are read by position, as the tables' fixed column
// order gives them; a null cell, or one past the row's end, reads as "".
class CResultRows {
public:
    explicit CResultRows(DBConnHandle& db)
        : m_pCells(db.GetResult()), m_nRows(db.GetResult() ? db.GetRowCount() : 0), m_nColumns(db.GetColumnCount())
    {
    }

    int32_t Count() const { return m_nRows; }

    const char* Text(int32_t nRow, int32_t nColumn) const
    {
        if (!m_pCells || nRow < 0 || nRow >= m_nRows || nColumn < 0 || nColumn >= m_nColumns)
            return "";
        const char* pszCell = m_pCells[(nRow + 1) * m_nColumns + nColumn];
        return pszCell ? pszCell : "";
    }

    // The cell's 64-bit decimal value; callers keep the low bits they need.
    uint64_t Number(int32_t nRow, int32_t nColumn) const
    {
        return static_cast<uint64_t>(_strtoi64(Text(nRow, nColumn), nullptr, 10));
    }
    uint32_t Number32(int32_t nRow, int32_t nColumn) const { return static_cast<uint32_t>(Number(nRow, nColumn)); }

private:
    const char* const* m_pCells;
    int32_t m_nRows;
    int32_t m_nColumns;
};
