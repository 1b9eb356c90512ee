#pragma once
// The cells of the flexible list. Each cell knows its rectangle (content
// coordinates, set by the list's layout), draws itself into the list's
// off-screen DC, tells what part of it lies under a point, and keeps its own
// text, images and check state. Cells are made only by
// CFreeFlexListCtrl::CreateItem and are owned by their row.
//
// The content (images, text, box, 4 pixels apart) is placed by m_nAlign:
// 0 starts it 4 pixels in from the left, 1 ends it at the right limit, 2
// centres it; the gaps do not count in that placement, so a right-aligned
// or centred group of several parts reaches 4 pixels per gap further right.
// Each part is centred vertically. Text is cut at the smaller of the cell's
// right edge and the list's view width.
#include "Platform/Afx/Afx.h"

class CFreeFlexListCtrl;

class CFreeFlexBaseItem {
public:
    // Cell kinds, as CreateItem takes them.
    enum { KIND_IMAGE = 1, KIND_TEXT, KIND_IMAGE_TEXT, KIND_TEXT_IMAGE, KIND_IMAGE_IMAGE_TEXT, KIND_CHECK_TEXT };
    // What lies under a point.
    enum { HIT_NONE = 0, HIT_CELL = 1, HIT_IMAGE = 2, HIT_TEXT = 3, HIT_CHECK = 5 };
    enum { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2 };
    // The default DrawText format of cell texts.
    static const UINT TEXT_FORMAT = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

    CFreeFlexBaseItem() = default;
    virtual ~CFreeFlexBaseItem() = default;
    CFreeFlexBaseItem(const CFreeFlexBaseItem&) = delete;
    CFreeFlexBaseItem& operator=(const CFreeFlexBaseItem&) = delete;

    // Draws at m_rect moved by ptOffset. 0 only when a kind that draws
    // images gets no image list or no list; 1 otherwise.
    virtual int DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl);
    // (x, y) in content coordinates; texts are measured in pDC's font.
    virtual int HitTest(CDC* pDC, int x, int y);
    // nSub picks the first (0) or second (1) image of the two-image kind
    // and is ignored elsewhere.
    virtual LPCTSTR GetText(int nSub);
    virtual void SetText(LPCTSTR pszText, int nSub);
    virtual void SetTextColor(COLORREF clr);
    virtual int GetImage(int nSub);
    virtual void SetImage(int nImage, int nSub);
    virtual int GetAltImage(int nSub);
    virtual void SetAltImage(int nImage, int nSub);
    // Only check cells have a check state; the others report and answer false.
    virtual bool GetCheck();
    virtual void SetCheck(bool bCheck);

    // Whether drawing needs the list's image list.
    bool DrawsImages() const;

    // Shown by the list's cell tip over the cell's image, text or box.
    CString m_strTip;
    RECT m_rect = {0, 0, 0, 0};
    int m_nType = 0;
    int m_nAlign = ALIGN_LEFT;
    // Wide enough for a pointer.
    INT_PTR m_dwData = 0;
    // Draw the alternative images instead of the normal ones.
    bool m_bAltImage = false;
};

// An image of a cell: its index, its alternative, and its size, asked of
// the image list on the first draw that finds it unknown.
struct stFlexImage {
    int nImage = -1;
    int nAltImage = -1;
    int cx = 0;
    int cy = 0;

    int Shown(bool bAlt) const { return bAlt ? nAltImage : nImage; }
    void Measure(CImageList* pImageList, bool bAlt);
};

struct stFlexText {
    CString strText;
    COLORREF clrText = 0;
    UINT uFormat = CFreeFlexBaseItem::TEXT_FORMAT;
};

// The kinds whose text the list reads back.
class CFreeFlexTextBaseItem : public CFreeFlexBaseItem {
public:
    LPCTSTR GetText(int nSub) override { return m_text.strText; }
    void SetText(LPCTSTR pszText, int nSub) override { m_text.strText = pszText; }
    void SetTextColor(COLORREF clr) override { m_text.clrText = clr; }

    stFlexText m_text;
};

// The kinds with one image.
template <class TBase>
class CFreeFlexOneImage : public TBase {
public:
    int GetImage(int nSub) override { return m_image.nImage; }
    void SetImage(int nImage, int nSub) override { m_image.nImage = nImage; }
    int GetAltImage(int nSub) override { return m_image.nAltImage; }
    void SetAltImage(int nImage, int nSub) override { m_image.nAltImage = nImage; }

    stFlexImage m_image;
};

class CFreeFlexImageItem : public CFreeFlexOneImage<CFreeFlexBaseItem> {
public:
    int DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl) override;
    int HitTest(CDC* pDC, int x, int y) override;
};

class CFreeFlexTextItem : public CFreeFlexTextBaseItem {
public:
    int DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl) override;
    int HitTest(CDC* pDC, int x, int y) override;
};

// An image, 4 pixels, a text.
class CFreeFlexImageTextItem : public CFreeFlexOneImage<CFreeFlexTextBaseItem> {
public:
    int DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl) override;
    int HitTest(CDC* pDC, int x, int y) override;
};

// A text, 4 pixels, an image; the image goes first when room runs out.
class CFreeFlexTextImageItem : public CFreeFlexImageTextItem {
public:
    int DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl) override;
    int HitTest(CDC* pDC, int x, int y) override;
};

// Two images and a text, 4 pixels apart.
class CFreeFlexImageImageTextItem : public CFreeFlexTextBaseItem {
public:
    int DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl) override;
    int HitTest(CDC* pDC, int x, int y) override;
    int GetImage(int nSub) override { return Image(nSub).nImage; }
    void SetImage(int nImage, int nSub) override { Image(nSub).nImage = nImage; }
    int GetAltImage(int nSub) override { return Image(nSub).nAltImage; }
    void SetAltImage(int nImage, int nSub) override { Image(nSub).nAltImage = nImage; }

    stFlexImage m_first;
    stFlexImage m_second;

private:
    stFlexImage& Image(int nSub) { return nSub == 1 ? m_second : m_first; }
};

// A check box (the shared cell boxes), 4 pixels, a text. GetText(nSub)
// stays the base's, so the list reads no text from it; GetText() gives it.
class CFreeFlexCheckTextItem : public CFreeFlexBaseItem {
public:
    int DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl) override;
    int HitTest(CDC* pDC, int x, int y) override;
    void SetText(LPCTSTR pszText, int nSub) override { m_text.strText = pszText; }
    void SetTextColor(COLORREF clr) override { m_text.clrText = clr; }
    bool GetCheck() override { return m_bCheck; }
    void SetCheck(bool bCheck) override { m_bCheck = bCheck; }
    using CFreeFlexBaseItem::GetText;
    virtual LPCTSTR GetText() { return m_text.strText; }

    bool m_bCheck = false;
    stFlexText m_text;
};
