#pragma once
// The library's rich-text control ("FreeRichEdit"): chat input and display,
// announcements and notices. The text lives in the windowless rich-edit
// text services behind m_windowlessRE; the control draws its own skinned
// scroll bars (CFreeScrollWnd) and shows pictures, faces and animated GIFs
// as embedded objects: the document only reserves their place, and the
// control paints each object's current frame over the text. Each object's
// REOBJECT user value is the index of its entry in m_vecOleDatas, which
// owns its frame source.
//
// Create the window (class "FreeRichEdit", WS_CHILD | WS_VISIBLE), then
// call Init. Operations before Init report "m_bInit" and answer their
// neutral value; after Init a host that could not be made makes every
// text-services operation answer its neutral one (-1 for positions and
// lengths, 0 for flags).
#include "FreeUI/ColorizeParam.h"
#include "FreeUI/FreeScrollWnd.h"
#include "FreeUI/windowlessre/ExRichEditOleCallback.h"
#include "FreeUI/windowlessre/FreeRichEditMessages.h"
#include "FreeUI/windowlessre/FreeWindowlessRE.h"
#include "FreeUI/windowlessre/WyGifProcesser.h"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

struct stOleData {
    // Owned by the entry; null in an emptied entry.
    WyGifProcesser* m_pGifProcesser = nullptr;
    DWORD m_dwUserData = 0;
};

class CFreeRichEdit : public CFreeScrollWnd {
    DECLARE_DYNAMIC(CFreeRichEdit)
public:
    CFreeRichEdit();
    ~CFreeRichEdit() override;

    void Init(HWND hOwnerWnd);

    HWND SetFocus();
    BOOL SetReadOnly(BOOL bReadOnly);
    // Pictures inserted from now on that are wider show this wide, their
    // aspect kept; 0 shows every picture at its own size.
    void SetMaxPictureWidth(int nPixels) { m_nMaxPictureWidth = nPixels; }
    CPoint PosFromChar(long nChar);
    int CharFromPos(CPoint pt);
    long LineFromChar(long nChar);
    int GetLineCount();
    int LineIndex(int nLine);
    void GetSel(CHARRANGE& cr);
    void GetSel(long& nStartChar, long& nEndChar);
    void SetSel(CHARRANGE& cr, bool bHideCaret = false);
    void SetSel(long nStartChar, long nEndChar, bool bHideCaret = false);
    // Empties the text and the picture table, whatever is selected.
    void Clear();
    // Cut to the text limit by the host.
    void ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo = FALSE);
    WORD GetSelectionType();
    // With a reference for the caller.
    IRichEditOle* GetIRichEditOle();
    DWORD GetDefaultCharFormat(CHARFORMATW& cf);
    DWORD GetSelectionCharFormat(CHARFORMAT2W& cf);
    DWORD GetSelectionCharFormat(CHARFORMATW& cf);
    BOOL SetDefaultCharFormat(CHARFORMATW& cf);
    BOOL SetParaFormat(PARAFORMAT2& pf);
    BOOL SetSelectionCharFormat(CHARFORMATW& cf);
    BOOL SetSelectionCharFormat(CHARFORMAT2W& cf);
    BOOL CanPaste(UINT nFormat = 0);
    BOOL CanRedo();
    BOOL CanUndo();
    void EmptyUndoBuffer();
    void Redo();
    void Undo();
    UINT SetUndoLimit(UINT nLimit);
    void SetOptions(WORD wOp, DWORD dwFlags);
    DWORD GetOptions();
    long GetLimitText();
    // 0 means 65,536.
    void LimitText(long nChars);
    BOOL SetAutoURLDetect(BOOL bEnable);
    DWORD SetEventMask(DWORD dwEventMask);
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
    long GetTextLength();
    // A batch of content follows: nothing paints, animation and scroll
    // positions of the text services are ignored until EndInsertMsg.
    void StartInsertMsg();
    void EndInsertMsg();

    // Picture table.
    DWORD AddOleData(WyGifProcesser* pGifProcesser, DWORD dwUserData);
    void RemoveOleData(DWORD dwIndex);
    DWORD GetOleUserData(DWORD dwIndex);
    WyGifProcesser* GetOleProcesser(DWORD dwIndex);
    void ClearOleDatas();
    // Drops the entries of objects no longer in the document.
    void RemoveDelDatas();
    // Drops the entries of the objects at positions 0 to nPos.
    BOOL DeleteOles(long nPos);
    // Deletes [nFrom, nTo), which runs from the start of a line to the
    // start of a later one, with the entries of its objects. The line
    // table keeps the objects after it, moved back, for the next rebuild
    // to check instead of reading every object again.
    void DeleteLines(long nFrom, long nTo);
    void UpdateOleLineHeights();
    // From the character's line to the next line's first character; for
    // the last line, to the end of the document.
    int GetLineHeight(long nChar);

    // Both answer the new entry's index, or -1. The picture replaces the
    // selection.
    virtual int InsertGifFromRes(HINSTANCE hModule, UINT nResID, LPCSTR pszResType, DWORD dwUserData);
    virtual int InsertGif(LPCWSTR lpszFileName, DWORD dwUserData);
    virtual void OnResetContent() {}
    // The top at which an object of that height stands so that its bottom
    // meets the bottom of the tallest object of its line.
    virtual int GetObjectTop(long nChar, int nHeight);
    virtual int GetCharPosY(long nChar);
    virtual BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB);
    virtual BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount);
    virtual BOOL SetBright(int nBright, int nContrast);
    virtual void LoadColorizeParam();

    HWND m_hOwnerWnd = nullptr;
    CFreeWindowlessRE m_windowlessRE;
    std::vector<stOleData> m_vecOleDatas;
    std::list<DWORD> m_lstFreeOleIndexes;
    std::map<long, int> m_mapLineObjHeight;
    IExRichEditOleCallback m_oleCallback;
    int m_nLastObjCount = 0;
    int m_nRemovedObjCount = 0;
    int m_nInsertedObjCount = 0;
    bool m_bWantReturnEscape = true;
    bool m_bInit = false;
    bool m_bRepaintPending = false;
    bool m_bRecycleOleIndex = true;
    BOOL m_bReadOnly = FALSE;
    int m_nMaxPictureWidth = 0;
    bool m_bPaintEnabled = true;
    // While false a new animation frame does not repaint the control; its
    // own paints still draw it (a pane switches it off while it paints).
    bool m_bAnimationRefresh = true;
    int m_nLastPaintedObj = -1;
    bool m_bScrollUpdate = true;
    stCOLORIZEPARAM m_colorizeParam = {};
    bool m_bColorizeSet = false;
    bool m_bColorizeEnabled = true;
    bool m_bNoTextCursor = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg LRESULT OnUpdateGif(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCustomPaint(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteOle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQueryInsertObject(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // One object as a paint sees it.
    struct stObjectPlace {
        REOBJECT reobj;
        CRect rc;
        long nLine;
    };
    // One object as the last line-table rebuild found it.
    struct stObjectLine {
        LONG cp;
        DWORD dwUser;
        long nLine;
        int nHeight;
        SIZEL sizel;
    };

    bool CheckInit(const char* pszFunction) const;
    LRESULT Offer(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SendThroughWindow(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT ToServices(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, LRESULT lFailed = 0);
    int InsertPicture(WyGifProcesser* pProcesser, DWORD dwUserData);
    long LineOfChar(long nChar);
    void ObjectsChanged(size_t nFirstChanged = SIZE_MAX);
    bool TableMatchesDocument(int nCount);
    REOBJECT ReadPaintObject(IRichEditOle* pOle, int i);
    bool PlaceObject(IRichEditOle* pOle, int i, int nLogX, int nLogY, stObjectPlace& place);
    int FindFirstVisibleObject(IRichEditOle* pOle, int nLogX, int nLogY, const CRect& rcView, int nCount);
    void DrawObject(HDC hdc, const stObjectPlace& place, int i, const CHARRANGE& sel, HBRUSH hFrameBrush);
    LRESULT OnSizeMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnScroll(UINT message, WPARAM wParam, LPARAM lParam);
    void KeepLeftEdge();
    LRESULT OnMouseButton(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnShowScrollBar(WPARAM wParam, LPARAM lParam);
    LRESULT OnNotifyFromHost(WPARAM wParam, LPARAM lParam);
    void ApplyScrollRecord(WPARAM wParam, LPARAM lParam);
    void SyncScrollPos();
    bool ServicesScroll(int nBar, LONG& nMax, LONG& nPos);
    int ServicesToBar(int nBar, LONG nPos, LONG nServicesMax) const;
    LONG BarToServices(int nBar, int nBarPos, LONG nServicesMax) const;

    std::vector<stObjectLine> m_vecObjLines;
    // The last rebuild read every object, and the text length it saw. Any
    // change of the objects clears the flag until the next rebuild.
    bool m_bObjLinesComplete = false;
    long m_nObjLinesTextLength = -1;
    // The first entries of m_vecObjLines already folded into
    // m_mapLineObjHeight, and the map's size right after that fold.
    size_t m_nObjLinesFolded = 0;
    size_t m_nFoldedMapSize = 0;
    // Set while a paint reads the objects from the table.
    bool m_bPaintFromTable = false;
    // StartInsertMsg holds the host's view changes until EndInsertMsg.
    bool m_bBatchHoldsViews = false;
    // The last character position a paint asked for, which the placement
    // of its object asks again.
    long m_nPaintPosChar = -1;
    CPoint m_ptPaintPos;
    // The objects a paint placed, by index: its search and both of its
    // passes begin at the same object.
    std::map<int, stObjectPlace> m_mapPaintPlaces;
    // The last range end the text services told each bar (vertical, horizontal).
    int m_nReportedMax[2] = {0, 0};
    // Pixels per inch of the screen, read at Init.
    int m_nLogX = 96;
    int m_nLogY = 96;
};
