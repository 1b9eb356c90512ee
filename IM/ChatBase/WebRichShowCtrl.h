#pragma once
// Rich read-only text over the web page control: a page of list items,
// each holding paragraphs made from chat texts or announcement markup,
// built as one HTML string and written at once. It marks clicked items
// (Ctrl adds one, Shift a run), copies the selection as HTML and text, and
// opens a double-clicked picture or face. The page control runs no
// script, so what the page's scripts did is done here.
#include "FreeUI/WebBrowser/WebBrowser2.h"

#include <list>
#include <set>
#include <string>

#define WM_WEBRICH_CONTEXTMENU (WM_USER + 100)
#define WM_WEBRICH_ITEMCLICK (WM_USER + 101)
#define WM_WEBRICH_ITEMDBLCLICK (WM_USER + 102)

struct stChatTextItem;

class CWebRichShowCtrl : public CWebBrowser2 {
    DECLARE_DYNAMIC(CWebRichShowCtrl)
public:
    CWebRichShowCtrl();
    ~CWebRichShowCtrl() override;

    void ClearPage(COLORREF crBackground, bool bScrollToBottom, bool bInteractive, bool bForce);
    void InitPageTemplate();
    // Whether pages built from now on scroll to their bottom when shown.
    void SetScrollToBottom(bool bScroll) { m_bScrollToBottom = bScroll; }
    void AddListItemBegin(bool bNumbered);
    void AddListItemEnd();
    void AddMsgUBB(const std::wstring& chatText, unsigned nIndent);
    void AddTitleLine(const std::wstring& text, unsigned nIndent, unsigned nSize, const std::wstring& face, bool bBold,
                      bool bItalic, bool bUnderline, bool bTitle, COLORREF crText);
    void AddVornaFormatString(const std::wstring& text, unsigned nIndent, unsigned nSize, const std::wstring& face,
                              COLORREF crText, bool bBold, bool bItalic, bool bUnderline, bool bTitle);
    void AddSpliter();
    void ShowPage();

    static std::wstring EscapeText(const std::wstring& text);
    static bool IsValidFlashUrl(const std::wstring& url);

    bool HitTest(POINT ptScreen);
    void LocateListItem(int nID, bool bScroll);
    int CollectVisitedItems();
    void CaptureSelection();
    void SetClipboardHtml();
    void SelectClickedItem();
    // A Windows error code when a picture cannot be opened, else 0.
    DWORD OpenClickedItem();
    // The path when it names a file directly inside the user's picture
    // folder, else empty: the only pictures the display opens or copies.
    std::wstring OwnPicturePath(const std::wstring& path);
    // The face library the faces are drawn from; null when it is missing.
    HMODULE FaceModule() { return FaceLibrary(); }

    BOOL PreTranslateMessage(MSG* pMsg) override;

    const std::wstring& GetPageHead() const { return m_head; }
    const std::wstring& GetPageContent() const { return m_content; }
    const std::wstring& GetPageTail() const { return m_tail; }
    const std::wstring& GetSelectionHtmlText() const { return m_selectionHtml; }

    bool m_bSafeLink = true;
    bool m_bCheckFlash = false;
    unsigned m_nMaxPictureWidth = 250;
    int m_nClickedItemId = -1;
    int m_nClickKind = 1;
    int m_nSelectState = 0;
    std::wstring m_strClicked;
    std::list<int> m_listVisitedIds;

protected:
    // The logged-on user's received-picture folder, empty without a user.
    virtual std::wstring PictureFolder();
    // Opens a file with the shell; false when the shell could not.
    virtual bool ShellOpen(const std::wstring& file, const std::wstring& parameters);
    void OnMouseNotice(UINT nCode, CPoint ptClient) override;
    bool FindResourcePicture(const std::wstring& src, HMODULE& hModule, UINT& nResID, LPCSTR& pszType) override;

private:
    void BeginParagraph(unsigned nIndent, unsigned nSize, const std::wstring& face, COLORREF crText, bool bBold,
                        bool bItalic, bool bUnderline, bool bTitle);
    void EndParagraph(bool bBold, bool bItalic, bool bUnderline);
    std::wstring ChatPicture(const stChatTextItem& item);
    std::wstring FacePicture(int nFace);
    std::wstring SafeLinkPage() const;
    std::wstring Fragment(const std::wstring& html) const;
    void ClickItem(int nItem, bool bCtrl, bool bShift);
    void ShowMarks();
    void PostToParent(UINT message);
    DWORD OpenFace();
    DWORD OpenPicture();
    void Open(const std::wstring& file);
    HMODULE FaceLibrary();

    std::wstring m_head;
    std::wstring m_content;
    std::wstring m_tail;
    std::wstring m_selectionHtml;
    std::wstring m_selectionText;
    // The picture folder the page control was given.
    std::wstring m_pictureFolder;
    COLORREF m_crBackground = RGB(255, 255, 255);
    COLORREF m_crFrame = RGB(180, 218, 255);
    COLORREF m_crFrame2 = RGB(180, 218, 255);
    COLORREF m_crMark = RGB(220, 238, 255);
    bool m_bPageReady = false;
    bool m_bScrollToBottom = true;
    bool m_bInteractive = true;
    unsigned m_nItemCounter = 0;
    int m_nItemState = 2;
    // Indices of the marked items, in page order.
    std::set<int> m_visited;
    UINT m_nHtmlFormat = 0;
    HMODULE m_hFaceLibrary = nullptr;
    bool m_bOwnFaceLibrary = false;
};
