#pragma once
// The client's web page control. Pages are parsed by a real HTML parser
// and drawn through the windowless rich edit; the control runs no script,
// loads no plug-in, ActiveX control, frame or form, reads no file: address
// and opens nothing by itself: a clicked link reaches the owner as a
// notice (and OnLinkClicked), and the owner decides.
//
// Pages come from Navigate ("about:blank", or an http or https address
// fetched on a worker, at most kMaxPageBytes) or are written through the
// document (Clear, Write, Close), at most kMaxPageChars; at most
// kMaxShownChars of a page are shown. Pictures come from the folders named
// with AddPictureFolder (the program folder by default) and, for http and
// https addresses, from the same fetcher, at most kMaxPictureBytes each. Every page gets a new sequence number; what
// a worker brings for an older page is dropped.
#include "FreeUI/WebBrowser/HtmlLayout.h"
#include "FreeUI/WebBrowser/WebFetcher.h"

#include "Platform/Afx/Afx.h"

#include <memory>
#include <string>
#include <vector>

// Notices to the parent: WM_NOTIFY with the control's id.
#define WBN_LINKCLICK (0x0B00)
#define WBN_CLICK (0x0B01)
#define WBN_DBLCLK (0x0B02)
#define WBN_RCLICK (0x0B03)
#define WBN_DOCUMENTCOMPLETE (0x0B04)
#define WBN_NAVIGATEERROR (0x0B05)

struct stNMWebBrowser {
    NMHDR hdr;
    // The link (WBN_LINKCLICK) or the navigated address; valid during the notice.
    LPCWSTR pszUrl;
    // Client coordinates of the mouse notices.
    POINT pt;
    // WBN_NAVIGATEERROR: the HTTP status, 0 when no answer came.
    DWORD dwStatus;
};

// What lies under a point of the page.
struct stWebHit {
    // The point is on the page's text at all.
    bool bOnPage = false;
    // The point lies in the selection, which is not empty.
    bool bInSelection = false;
    // The picture's source as the page wrote it, or empty.
    std::wstring pictureSrc;
    std::wstring linkHref;
    // Index of the list item in page order, -1 outside items.
    int nItem = -1;
    // The item's number (its decimal id), -1 without one.
    int nItemNumber = -1;
};

class CWebBrowser2;

// The page being written: Clear starts it, Write appends, Close shows it.
class CWebDocument {
public:
    explicit CWebDocument(CWebBrowser2& browser) : m_browser(browser) {}
    void Clear();
    void Write(LPCWSTR pszHtml);
    void Close();

private:
    CWebBrowser2& m_browser;
    std::wstring m_page;
};

class CWebBrowser2 : public CWnd {
    DECLARE_DYNAMIC(CWebBrowser2)
public:
    static constexpr size_t kMaxPageBytes = 1024 * 1024;
    static constexpr size_t kMaxPageChars = 1024 * 1024;
    // Characters of a page shown at most.
    static constexpr size_t kMaxShownChars = 256 * 1024;
    static constexpr size_t kMaxPictureBytes = 4 * 1024 * 1024;

    CWebBrowser2();
    ~CWebBrowser2() override;

    // A visible child (WS_CHILD | WS_VISIBLE) with that id; nonzero on success.
    BOOL Create(UINT nID, CWnd* pParentWnd, const RECT& rect);
    BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                void* pContext = nullptr) override;

    // False for an address the control does not fetch (it then shows the
    // blank page and tells WBN_NAVIGATEERROR).
    bool Navigate(LPCWSTR pszUrl);
    // Nothing to do: the control runs no script, so it shows no script
    // error boxes. Kept for its callers.
    void SetSilent(BOOL bSilent = TRUE) { (void)bSilent; }
    // Null while the window does not exist.
    CWebDocument* GetDocument();
    // Repaints the page.
    void Refresh();
    const std::wstring& GetLocationURL() const { return m_location; }

    void AddPictureFolder(const std::wstring& folder);
    void SetBackgroundColor(COLORREF cr);
    // Pictures wider than this show this wide, their aspect kept (0: none).
    void SetMaxPictureWidth(int nPixels);
    // The format of text the page leaves unformatted.
    void SetDefaultFormat(LPCWSTR pszFace, int nTwips, COLORREF crText);

    // Elements by their id attribute; false when the page has none.
    bool FindElementById(const std::wstring& id, stWebElement& element) const;
    // Scrolls the element into view, its top at the top or its bottom at the bottom.
    bool ScrollIntoView(const std::wstring& id, bool bAlignBottom = false);
    stWebHit HitTest(CPoint ptClient);
    const std::vector<stWebListItem>& GetListItems() const { return m_layout.items; }
    // The selection as plain text (paragraphs end with CR LF; pictures
    // leave nothing) and as HTML of the page's own elements.
    std::wstring GetSelectionText();
    std::wstring GetSelectionHtml();
    std::wstring GetRangeHtml(long cpMin, long cpMax) const;
    std::wstring GetRangeText(long cpMin, long cpMax) const;
    void SetSel(long cpMin, long cpMax);
    // Tints the lines of a stretch of the page across the view's width, as
    // marked list items show (light pixels take the colour, text stays);
    // CLR_NONE takes the tint off. A new page has none.
    void SetRangeMark(long cpMin, long cpMax, COLORREF crMark);
    // Where a character of the page stands, in client coordinates.
    CRect CharBox(long cp);
    // The page as laid out now.
    const stWebLayout& GetLayout() const { return m_layout; }
    // Web pictures still being fetched for the current page.
    size_t GetPendingPictures() const { return m_nPendingPictures; }

    // Shows the page at once; base is the address relative references
    // resolve against.
    void ShowHtml(const std::wstring& html, const std::wstring& base);

protected:
    // A left click on a link; the default tells the parent WBN_LINKCLICK.
    virtual void OnLinkClicked(const std::wstring& href);
    // After a left click, double click or right click on the page.
    virtual void OnMouseNotice(UINT nCode, CPoint ptClient);
    // A picture source the owner keeps in a module (the faces' sources):
    // true with the module, resource id and type. The default knows none,
    // so "res:" and other such sources show nothing.
    virtual bool FindResourcePicture(const std::wstring& src, HMODULE& hModule, UINT& nResID, LPCSTR& pszType);
    // The rich edit that shows the page, for an editing mode of a derived
    // control; null while the window does not exist.
    CFreeRichEdit* View();
    // A folder of the control's own for the files of its pages, removed
    // with the control; empty when none can be made.
    std::wstring TempFolder();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class CView;
    friend class CView;

    struct stMark {
        long cpMin;
        long cpMax;
        COLORREF cr;
    };

    void PaintMarks(HDC hDC);
    void Notify(UINT nCode, LPCWSTR pszUrl, CPoint pt = CPoint(0, 0), DWORD dwStatus = 0);
    void StartPage();
    void OnFetched();
    void ShowFetchedPage(const stWebFetched& fetched);
    void ShowFetchedPicture(const stWebFetched& fetched);
    void FetchPictures();
    void OnViewLink(const ENLINK& link);
    std::wstring RuleFile(int nWidth);

    std::unique_ptr<CView> m_pView;
    std::unique_ptr<CWebFetcher> m_pFetcher;
    CWebDocument m_document;
    stWebLayout m_layout;
    std::vector<std::wstring> m_pictureFolders;
    std::vector<stMark> m_marks;
    std::wstring m_location;
    std::wstring m_tempFolder;
    stWebFormat m_defaultFormat;
    COLORREF m_crBackground = RGB(255, 255, 255);
    unsigned m_nSeq = 0;
    unsigned m_nFiles = 0;
    size_t m_nPendingPictures = 0;
};
