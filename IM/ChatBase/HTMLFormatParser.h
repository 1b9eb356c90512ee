#pragma once
// The chat edits' "HTML Format" (CF_HTML, UTF-8) on the clipboard: written
// when a chat edit copies text with faces or pictures, read back into a
// flat list of text, face and picture items when HTML is pasted or handed
// over by the records manager. One instance, made and deleted by the
// application shell; UI thread only.
#include "WySystem/Singleton.h"

#include <cstddef>
#include <string>
#include <vector>

struct stHTMLFormatItem {
    enum { KIND_TEXT = 0, KIND_PICTURE = 1, KIND_FOREIGN_PICTURE = 2 };
    int nKind = KIND_TEXT;
    // A face number, or -1.
    int nValue = -1;
    // Text: the decoded text or a separator; picture: a local path; foreign
    // picture: one space.
    std::wstring strText;
};

class CHTMLFormatParser : public Singleton<CHTMLFormatParser> {
public:
    // Starts a new HTML body; false (reported) while one is under way.
    bool BeginProduceHtml();
    // Appends a text escaped for HTML: "&", ">", "<", line feeds, spaces and
    // double quotes. Outside a production only reported.
    void AddTextToHtml(const std::wstring& text);
    // Appends an IMG element for a local file, marked with its face number
    // when it shows a face. Outside a production only reported.
    void AddImageToHtml(const std::wstring& path, bool bFace, int nFace);
    // The whole clipboard text in UTF-8: the header with its four byte
    // offsets (StartHTML, EndHTML, StartFragment, EndFragment, eight digits
    // each) and the document around the body. Ends the production; false
    // (reported) when none is under way.
    bool EndProduceHtml(std::string& out);

    // Fills the item list from the fragment between the StartFragment and
    // EndFragment comments; false, with an empty list, when there is none.
    // Reading stops after the item whose text carries the total past 8000
    // characters.
    bool PaserHtml(const std::wstring& html);
    // The clipboard's bytes, read up to the first NUL within nBytes; bytes
    // that are not UTF-8 read as no HTML. Fills the list as PaserHtml does.
    bool ParseClipboardHtml(const char* pszUtf8, size_t nBytes);
    // The item at the read position, which then advances; past the last
    // item false, and reading starts again at the first.
    bool GetNextItem(int& nValue, std::wstring& text, int& nKind);
    // True when the list is empty or holds only one foreign picture: the
    // paste then has nothing of its own to insert.
    bool IsOnlyForeignPicture() const;

private:
    bool m_bProducing = false;
    std::wstring m_body;
    std::vector<stHTMLFormatItem> m_items;
    size_t m_nReadPos = 0;
};
