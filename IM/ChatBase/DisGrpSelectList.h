#pragma once
// The list of the people chosen in a contact chooser: each row the head and
// the text of one person, its data the user id (the row's own data word),
// and each person on the list with the flock he was picked from. The
// discussion group's list has a first column with "*" for a row its owner
// may remove and nothing for a fixed one; the flock invitation's has the
// names alone, every row removable. A released left button tells the
// notify window with WM_DISGRPSELECT_CLICK: WPARAM TRUE when a selected
// row may be removed, LPARAM 1 when any row is selected. UI thread only.
#include "FreeUI/FreeFlexListCtrl.h"
#include "IM/ChatBase/GroupSelcetTree.h"

#include <cstdint>
#include <map>

const UINT WM_DISGRPSELECT_CLICK = WM_USER + 211;

class CDisGrpSelectList : public CFreeFlexListCtrl {
    DECLARE_DYNAMIC(CDisGrpSelectList)
public:
    struct stConfig {
        // A first column marks the rows that may be removed.
        bool bMarks;
        // The name column's title and width.
        const wchar_t* pszTitle;
        int nNameWidth;
        // The report of a removed row whose person was not on the list.
        const char* pszMissing;
    };

    explicit CDisGrpSelectList(const stConfig& config);
    ~CDisGrpSelectList() override;

    // The list on the owner at rc, rows 16 pixels high with the heads, the
    // owner told of its clicks.
    bool CreateIn(CWnd& owner, const CRect& rc, UINT nID, CImageList* pHeads);

    // Orders two rows (stFLEXROW*) by their user ids: the own user first
    // whatever his state, then by presence 6, 3, 7, 5, 4 and every other
    // state, equal states by id. Negative puts the first before the second.
    static int S_ListCompare(void* pRow1, void* pRow2, void* pSortData);

    // Appends a person's row; its index.
    int AddRow(uint32_t dwUserID, const wchar_t* pszText, int nHeadImage, bool bRemovable = true, uint32_t dwFlockID = 0);
    bool IsRemovable(int nRow);
    uint32_t UserOf(int nRow);
    bool Holds(uint32_t dwUserID) const { return m_people.count(dwUserID) != 0; }
    const std::map<uint32_t, stGroupSelectRecord>& People() const { return m_people; }
    void Sort();
    // The selected rows that may be removed, gone with their people.
    void RemoveSelected();
    // Every row gone with its person.
    void Clear();
    // The people leave the list; their rows stay until it is cleared.
    void ForgetPeople() { m_people.clear(); }
    // No row selected.
    void ClearSelection();

    HWND m_hNotifyWnd = nullptr;
    // The column of the row data setter; -1 the whole row.
    int m_nDataColumn = -1;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    int NameColumn() const { return m_config.bMarks ? 1 : 0; }

    const stConfig m_config;
    std::map<uint32_t, stGroupSelectRecord> m_people;
};
