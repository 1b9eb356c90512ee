#pragma once
// The announcement editor: the web page control with its rich edit made
// editable. The user types formatted text; faces, pictures, Flash movies
// and audio or video objects go in at the caret through the owner. No
// browser and no script stand behind it: the body's HTML is written by
// the editor's own serialiser from the rich edit's text, formats and
// objects, in the forms the announcement writer reads, and HTML coming in
// (pasted, or read from markup) keeps only the display's tags and the
// elements the editor made itself. Flash and media are inert placeholders
// that carry their address and size; nothing pasted ever becomes an
// active object. UI thread only.
//
// Create it as a child (CWebBrowser2::Create), then InitEditPage, then
// SetContentByVornaFormat. Once a page could not be written whole the
// editor is broken for good and every operation does nothing.
#include "IM/ChatBase/VornaFormat.h"
#include "IM/ChatBase/WebRichShowCtrl.h"

#include <cstdint>
#include <string>
#include <vector>

class CWebRichEditCtrl : public CWebBrowser2 {
    DECLARE_DYNAMIC(CWebRichEditCtrl)
public:
    enum : UINT_PTR { TIMER_RESIZE = 1 };
    static const UINT kResizeCheckMs = 100;

    CWebRichEditCtrl();
    ~CWebRichEditCtrl() override;

    void InitEditPage(COLORREF crBackground);
    // Head + content + tail as the page.
    void WritePage(const std::wstring& content);
    // Markup over the whole body, a leading stamp dropped; the parent is not told.
    void SetContentByVornaFormat(const std::wstring& markup);
    // The body as markup behind a stamp of the current server time; false
    // when broken or without a page, or when the body writes to nothing.
    bool GetContentByVornaFormat(std::wstring& out);
    // The editor's body HTML in place of its markup body (the writer).
    void CheckOutputByVornaFormat(std::wstring& text);
    // Markup in place of editor HTML; one item per converted tag.
    void CheckInputByVornaFormat(std::wstring& text);

    // Face n: the resource n for 2000 to 2100, else n + 1000.
    void InsertSysFace(int nFace);
    void InsertPicture(const std::wstring& url, uint32_t nWidth, uint32_t nHeight);
    void InsertFlash(const std::wstring& url, uint32_t nWidth, uint32_t nHeight);
    void InsertMedia(const std::wstring& url, uint32_t nWidth, uint32_t nHeight);
    void PasteHtml(const std::wstring& html);
    void PasteMarkup(const std::wstring& markup);
    void Cut();
    void Copy();
    // The clipboard's Unicode text: markup when it holds "VnT" and "/VnT", else HTML.
    void Paste();
    void RefreshContent();
    // Timer 1: a selected element whose size left its item's tells the parent.
    void CheckObjectResize();
    void SetReadOnly(bool bReadOnly);
    unsigned long GetSysFaceNumInContent();

    // The body's HTML as the serialiser writes it; empty when broken.
    std::wstring GetBodyHtml();
    const std::wstring& GetPageHead() const { return m_head; }
    const std::wstring& GetPageTail() const { return m_tail; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

    bool m_bBroken = false;
    bool m_bReadOnly = false;
    bool m_bCheckFlash = true;
    WebEditItemMap m_mapItems;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A fresh element id; false when no GUID can be had.
    virtual bool NewElementId(std::wstring& id);

private:
    enum EKind { KIND_FACE, KIND_PICTURE, KIND_FLASH, KIND_MEDIA };
    // One element shown in the rich edit; its object's user value is its index.
    struct stEditObject {
        EKind eKind = KIND_FACE;
        std::wstring id;
        std::wstring src;
        uint32_t nResID = 0;
        uint32_t nWidth = 0;
        uint32_t nHeight = 0;
    };
    struct stObjectAt {
        long cp;
        size_t nObject;
    };

    void Break();
    void BuildTemplate();
    // Content with every element the editor knows as a placeholder
    // character (its element in m_pending) and only the display's tags.
    std::wstring PrepareContent(const std::wstring& html);
    bool PrepareElement(const std::wstring& tag, stEditObject& object);
    // The pending elements into the places of their characters.
    void PlaceObjects();
    bool InsertObject(long cp, size_t nObject);
    std::wstring PlaceholderFile(const stEditObject& object);
    std::wstring Serialise(long cpMin, long cpMax);
    std::wstring ElementHtml(const stEditObject& object) const;
    std::vector<stObjectAt> ObjectsIn(long cpMin, long cpMax);
    std::wstring RangeText(long cpMin, long cpMax);
    // The HTML pasted over the selection; the caret after it.
    void ReplaceSelectionHtml(const std::wstring& html, bool bNotify);
    void InsertElement(const std::wstring& html, const std::wstring& id, const stWebEditItem& item);
    void RemoveSelectedObjects(bool bFirstOnly);
    bool SelectionIsObject();
    void SetClipboardText(const std::wstring& text);
    void NotifyParent(UINT message);
    void OnKeyEnter();
    void StartResize(CPoint pt);
    void EndResize(CPoint pt);
    HMODULE FaceLibrary();

    std::wstring m_head;
    std::wstring m_tail;
    COLORREF m_crBackground = RGB(255, 255, 255);
    COLORREF m_crFrame = RGB(180, 218, 255);
    std::vector<stEditObject> m_objects;
    std::vector<stEditObject> m_pending;
    HMODULE m_hFaceLibrary = nullptr;
    bool m_bOwnFaceLibrary = false;
    // A drag that began on the lower right corner of a selected element.
    bool m_bResizing = false;
    long m_cpResize = -1;
};
