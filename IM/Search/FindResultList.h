#pragma once
// The list of found users that the user searches show: one row a user
// (account with his small head, nickname, sex, age, province), sorted by a
// click on a column header, and the image list of the 62 small heads in
// their seven presence looks that its rows draw from.
#include "IM/Search/FindFlexList.h"
#include "IMLib/Protocol/MainCharCmd.h"

class CBaseFindResultList : public CFindFlexList {
public:
    enum EColumn { COL_ACCOUNT = 0, COL_NICKNAME, COL_SEX, COL_AGE, COL_PROVINCE, COL_COUNT };

    // The window on the rectangle, with its five columns.
    BOOL CreateList(CWnd* pParent, UINT nID, const RECT& rect);
    // One row at the end; the account's and the age's cells carry them as
    // their numbers.
    void AddUserRow(const stSearchUserInfo& user, int nImage);
    // The account of the first selected row; false without a selection.
    bool GetSelectedAccount(uint32_t& dwAccount) const;

    // A header click: the same column again reverses the order, another
    // one becomes the sort column in the direction kept; then the rows are
    // sorted.
    void OnColumnClick(int nColumn);
    // Orders two cells of the sort column (CFreeFlexListCtrl::SortItems):
    // by number for the account and the age, by text (ordinal) otherwise.
    // Equal keys put the lower cell on the screen first in either
    // direction; a missing cell, or sorting off, gives 0.
    static int CALLBACK CompareFindResultUser(void* pFirst, void* pSecond, void* pList);

    // Fills images with the 16-pixel heads 1 to 62 of hCameo, seven images
    // each (plain, five marks from the strip of hPixbank, grey); head n in
    // look k is image (n - 1) x 7 + k.
    static void BuildHeadImages(CImageList& images, HMODULE hCameo, HMODULE hPixbank);
};
