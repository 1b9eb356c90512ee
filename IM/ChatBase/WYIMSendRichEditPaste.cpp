// The input box's paste: what another program put on the clipboard or
// dropped, taken in the first form the box understands.
#include "IM/ChatBase/WYIMSendRichEdit.h"

#include "FreeUI/WyImageDll.h"
#include "IM/ChatBase/ChatDataSource.h"
#include "IM/ChatBase/ChatTextScanner.h"
#include "IM/ChatBase/HTMLFormatParser.h"
#include "IMLib/DataList/AnimationFaceHelp.h"
#include "WySystem/Log.h"

#include <cstring>
#include <memory>

namespace {
// The largest pasted text and HTML the box reads.
const size_t kMaxPastedChars = 1 << 20;
const size_t kMaxPastedHtmlBytes = 4 << 20;
// A 4096 by 4096 picture at 32 bits per pixel is 64 MiB of pixels alone, so with its header it is
// already over this limit.
const size_t kMaxPastedDibBytes = 64 << 20;

// Numbers 2050 to 2100, both ends included, are inserted as still bitmaps; InsertFaceOfNumber
// treats all others as animations.
bool IsIconFace(int nFace)
{
    return nFace >= 2050 && nFace <= 2100;
}

// The faces an HTML display of ours can show.
bool IsKnownFace(int nFace)
{
    // Used when there is no face table: 352 is then known and 353 is not. The range 2000 to 2100
    // is accepted either way.
    int nLimit = 353;
    if (CAnimationFaceHelp* pTable = CAnimationFaceHelp::GetSingleton()) {
        const stAnimationFaceGroup* g = pTable->m_groups;
        nLimit = g[2].base + g[1].num + g[0].num;
    }
    return (nFace >= 0 && nFace < nLimit) || (nFace >= 2000 && nFace <= 2100);
}

CHARFORMATW SelectionFormat(CFreeRichEdit& edit)
{
    CHARFORMATW cf = {};
    cf.cbSize = sizeof(cf);
    edit.GetSelectionCharFormat(cf);
    // The query leaves in the mask only what is uniform across the selection. Setting all six bits
    // makes pasted text carry each of these properties, and nothing beyond them.
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    return cf;
}

// The image object is counted, so unique_ptr must call Release instead of delete.
struct ImageObjectRelease {
    void operator()(IWyImageObject* p) const { p->Release(); }
};

bool FileExists(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return !path.empty() && dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

void CWYIMSendRichEdit::PasteFromClipboard()
{
    // Plain text is the proposal. OnPaste leaves it standing when it inserts nothing from HTML it
    // cannot use, so such a paste still falls back to the text below.
    CLIPFORMAT format = CF_UNICODETEXT;
    OnPaste(nullptr, &format, TRUE);
    if (format != CF_UNICODETEXT)
        return;
    CChatDataReader clipboard(nullptr);
    std::wstring text;
    if (clipboard.GetText(CF_UNICODETEXT, kMaxPastedChars, text))
        ReplaceSel(text.c_str(), TRUE);
}

// Only a paste or a drop; the formats the box inserted itself are kept
// from the text services, so nothing goes in twice.
LRESULT CWYIMSendRichEdit::OnQueryAcceptData(WPARAM wParam, LPARAM)
{
    stREQueryAcceptData* pQuery = reinterpret_cast<stREQueryAcceptData*>(wParam);
    if (!pQuery || !pQuery->pFormat || (pQuery->dwOperation != RECO_PASTE && pQuery->dwOperation != RECO_DROP))
        return 0;
    // For a paste the data is read from the clipboard; pDataObject supplies it only for a drop.
    OnPaste(pQuery->pDataObject, pQuery->pFormat, pQuery->dwOperation == RECO_PASTE);
    if (*pQuery->pFormat == m_nfmtSysFaceID || *pQuery->pFormat == m_nfmtHtml)
        *pQuery->pFormat = 0;
    return 0;
}

void CWYIMSendRichEdit::OnPaste(IDataObject* pData, CLIPFORMAT* pFormat, BOOL bFromClipboard)
{
    CChatDataReader data(bFromClipboard ? nullptr : pData);
    // Leaves before painting is switched off and with the proposed format unchanged.
    if (!data.IsAttached() && pData)
        return;
    // Painting stays off until the end of the method, so a return added in between would leave the
    // box frozen.
    m_bPaintEnabled = false;
    const CLIPFORMAT cfSylk = CF_SYLK;
    std::wstring text;
    std::vector<char> html;
    // The first matching form wins. The private form comes first because it keeps faces and
    // picture paths; spreadsheet data (CF_SYLK) is taken as plain text before its HTML is
    // considered.
    if (data.IsAvailable(m_nfmtSysFaceID) && data.GetText(m_nfmtSysFaceID, kMaxPastedChars, text)) {
        PasteSelfInfo(data, text);
        *pFormat = m_nfmtSysFaceID;
    } else if (data.IsAvailable(cfSylk)) {
        *pFormat = CF_UNICODETEXT;
    } else if (data.IsAvailable(m_nfmtHtml) && data.GetBytes(m_nfmtHtml, kMaxPastedHtmlBytes, html)) {
        CHTMLFormatParser* pParser = CHTMLFormatParser::GetSingleton();
        const bool bParsed = pParser && pParser->ParseClipboardHtml(html.data(), html.size());
        // HTML that does not parse, or holds nothing but a foreign picture, gives way to the DIB.
        // If that fails too, the format stays as proposed.
        if (!bParsed || pParser->IsOnlyForeignPicture()) {
            if (data.IsAvailable(CF_DIB) && InsertDib(data))
                *pFormat = CF_DIB;
        } else {
            // Reads the items that ParseClipboardHtml just left in the shared parser, so no other
            // parse may come between the two.
            PasteHtmlItems();
            *pFormat = m_nfmtHtml;
        }
    } else if (data.IsAvailable(CF_UNICODETEXT)) {
        *pFormat = CF_UNICODETEXT;
    } else if (data.IsAvailable(CF_BITMAP, TYMED_GDI)) {
        // The handle belongs to this method and is deleted after the insert; InsertBitmap answers
        // a null one with an empty path.
        HBITMAP hBitmap = data.GetBitmap();
        InsertBitmap(hBitmap);
        if (hBitmap)
            ::DeleteObject(hBitmap);
        *pFormat = CF_BITMAP;
    } else if (data.IsAvailable(CF_DIB)) {
        InsertDib(data);
        *pFormat = CF_DIB;
    } else if (data.IsAvailable(CF_METAFILEPICT, TYMED_MFPICT)) {
        HBITMAP hBitmap = data.GetMetafileBitmap();
        InsertBitmap(hBitmap);
        if (hBitmap)
            ::DeleteObject(hBitmap);
        *pFormat = CF_METAFILEPICT;
    } else {
        *pFormat = 0;
    }
    m_bPaintEnabled = true;
    UpdateOleLineHeights();
    Invalidate(TRUE);
}

bool CWYIMSendRichEdit::InsertDib(const CChatDataReader& data)
{
    std::vector<char> bytes;
    // Anything shorter than a BITMAPINFOHEADER cannot describe a picture and is refused before an
    // image object is created.
    if (!data.GetBytes(CF_DIB, kMaxPastedDibBytes, bytes) || bytes.size() < sizeof(BITMAPINFOHEADER))
        return false;
    std::unique_ptr<IWyImageObject, ImageObjectRelease> image(g_wyImageDll.CreateImageObj ? g_wyImageDll.CreateImageObj() : nullptr);
    if (!WY_CHECK(image, "pwyPictureEx"))
        return false;
    HGLOBAL hDib = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!hDib)
        return false;
    memcpy(::GlobalLock(hDib), bytes.data(), bytes.size());
    ::GlobalUnlock(hDib);
    const bool bLoaded = image->LoadDIB(hDib) && !image->IsEmpty();
    ::GlobalFree(hDib);
    HBITMAP hBitmap = bLoaded ? image->GetFrameBitmap(0) : nullptr;
    if (!hBitmap)
        return false;
    // The result is taken before the frame bitmap is deleted, because InsertBitmap still has to
    // read it.
    const bool bInserted = !InsertBitmap(hBitmap).empty();
    ::DeleteObject(hBitmap);
    return bInserted;
}

void CWYIMSendRichEdit::ReplaceWithFormat(const std::wstring& text, CHARFORMATW& cf)
{
    // Replacing with an empty string would delete the user's selection, so an empty run must do
    // nothing.
    if (text.empty())
        return;
    SetSelectionCharFormat(cf);
    ReplaceSel(text.c_str(), TRUE);
}

void CWYIMSendRichEdit::InsertFaceOfNumber(int nFace)
{
    if (IsIconFace(nFace))
        InsertSysFaceBitmap(nFace);
    else
        InsertSysFace(nFace);
}

void CWYIMSendRichEdit::PasteSelfInfo(const CChatDataReader& data, const std::wstring& text)
{
    WY_CHECK(data.IsAvailable(m_nfmtSysFaceID), "pObject->IsDataAvailable(m_nfmtSysFaceID)");
    // Taken once, before the first insertion moves the selection, so all the text gets the format
    // found at the paste position.
    CHARFORMATW cf = SelectionFormat(*this);
    std::wstring run;
    for (const stChatTextItem& item : ScanChatTextBody(text, 0)) {
        if (item.kind != CHATTEXT_FACE && item.kind != CHATTEXT_PICTURE) {
            run += item.text;
            continue;
        }
        // Collected text goes in before the object, which keeps the order. For "hi", a face and
        // "yo", "hi" is flushed here, then the face is inserted, and "yo" follows after the loop.
        ReplaceWithFormat(run, cf);
        run.clear();
        if (item.kind == CHATTEXT_FACE) {
            // A refused face is dropped without a substitute, while the text around it is still
            // pasted.
            if (!m_bRefuseFaces)
                InsertFaceOfNumber(static_cast<int>(item.nValue));
        } else {
            // The path comes from the pasted data, so it passes the size and decoding checks
            // instead of going directly to InsertImage.
            InsertPastedPicture(item.inner);
        }
    }
    ReplaceWithFormat(run, cf);
}

void CWYIMSendRichEdit::PasteHtmlItems()
{
    CHTMLFormatParser* pParser = CHTMLFormatParser::GetSingleton();
    if (!pParser)
        return;
    CHARFORMATW cf = SelectionFormat(*this);
    int nValue = -1, nKind = 0;
    std::wstring text;
    // Each call yields the next item in order until none is left. A picture is tried as a face
    // number first, then as a file on disk, and otherwise becomes icon 2051.
    while (pParser->GetNextItem(nValue, text, nKind)) {
        if (nKind != stHTMLFormatItem::KIND_PICTURE)
            ReplaceWithFormat(text, cf);
        else if (IsKnownFace(nValue))
            InsertFaceOfNumber(nValue);
        else if (FileExists(text))
            InsertPastedPicture(text);
        else
            InsertSysFaceBitmap(2051);
    }
}
