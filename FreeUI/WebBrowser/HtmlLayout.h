#pragma once
// Lays a parsed HTML page out into a windowless rich edit: paragraphs,
// line breaks, bold, italic, underline, font face, size and colour, lists,
// horizontal rules, tables as rows of tab-separated cells, links and
// pictures. Scripts, styles, frames, objects, embeds, applets and form
// controls are dropped with everything inside them; event attributes are
// never read. The page's tables (runs, links, pictures, elements by id,
// list items) let the control answer hit tests and copy selections
// without asking the text services.
#include "FreeUI/windowlessre/FreeRichEdit.h"

#include <functional>
#include <string>
#include <vector>

struct stWebFormat {
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;
    std::wstring face;
    // Points times 20.
    int nTwips = 180;
    COLORREF crText = RGB(0, 0, 0);
    // Index into the page's links, -1 outside links.
    int nLink = -1;
};

// A stretch of the document: text of one format, a paragraph break or one
// picture (one character each).
struct stWebRun {
    long cpMin = 0;
    long cpMax = 0;
    stWebFormat format;
    int nPicture = -1;
    bool bBreak = false;
};

struct stWebLink {
    std::wstring href;
    // -1 for a link with nothing in it.
    long cpMin = 0;
    long cpMax = 0;
};

struct stWebPicture {
    // As the page wrote it.
    std::wstring src;
    // A web address still to fetch, or empty.
    std::wstring url;
    // A local file, or a module resource, to show once the text stands.
    std::wstring file;
    HMODULE hModule = nullptr;
    UINT nResID = 0;
    LPCSTR pszResType = nullptr;
    long cp = 0;
    int nLink = -1;
    // Shown (a local file, or a fetched one once it arrived).
    bool bShown = false;
};

struct stWebElement {
    std::wstring id;
    std::wstring tag;
    long cpMin = 0;
    long cpMax = 0;
};

struct stWebListItem {
    long cpMin = 0;
    long cpMax = 0;
    // The item's id attribute when it is a decimal number, else -1.
    int nNumber = -1;
};

// The format of the paragraphs from cp on.
struct stWebParagraph {
    long cp = 0;
    int nIndentTwips = 0;
    WORD wAlign = PFA_LEFT;
};

struct stWebLayout {
    // What the rich edit holds: '\r' ends a paragraph, U+FFFC stands for a
    // picture shown and a space for one not (yet) shown.
    std::wstring text;
    std::vector<stWebRun> runs;
    std::vector<stWebLink> links;
    std::vector<stWebPicture> pictures;
    std::vector<stWebElement> elements;
    std::vector<stWebListItem> items;
    std::vector<stWebParagraph> paragraphs;
    // The page had more characters than the layout takes.
    bool bCut = false;
};

struct stWebLayoutContext {
    CFreeRichEdit* pEdit = nullptr;
    // The page's own address (relative pictures and links resolve against
    // it when it is a web address).
    std::wstring base;
    // Folders local pictures may come from.
    std::vector<std::wstring> pictureFolders;
    // A picture its owner keeps in a module (faces): true with the module,
    // the resource id and its type for a source it knows.
    std::function<bool(const std::wstring& src, HMODULE& hModule, UINT& nResID, LPCSTR& pszType)> resourcePicture;
    // A picture file of a horizontal rule of the given width.
    std::function<std::wstring(int)> ruleFile;
    int nRuleWidth = 100;
    // What the layout takes at most: characters shown and runs of text
    // (each costs calls into the text services); the rest is cut.
    size_t nMaxChars = 256 * 1024;
    size_t nMaxRuns = 20000;
    size_t nMaxWebPictures = 64;
    stWebFormat defaultFormat;
};

// Parses the page with libxml2's HTML parser and writes it into the empty
// edit: the text in one stream of rich text, then the links' format, then
// the pictures in their places.
stWebLayout LayOutHtml(const std::wstring& html, const stWebLayoutContext& context);

// The character format of a run, as the edit takes it.
CHARFORMAT2W WebCharFormat(const stWebFormat& format);
