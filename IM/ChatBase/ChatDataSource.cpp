/*
 * Carries chat content to and from the clipboard. The source keeps one byte vector per format and
 * answers GetData with a fresh global block copied from it, so the asker owns what it gets; its
 * reference count decides how long it lives. The reader works the other way: it asks a data object
 * for a medium, checks the size, and copies the content into the caller's vector or a new bitmap
 * before the medium is released. When that object is the clipboard's own, byte and metafile reads
 * can fall back to opening the clipboard directly.
 */
#include "IM/ChatBase/ChatDataSource.h"

#include "Platform/Afx/Image.h"

#include <shlobj.h>

#include <cstring>

namespace {
HGLOBAL GlobalCopy(const std::vector<char>& bytes)
{
    // A movable block of zero bytes comes back discarded and cannot be locked, so empty data still
    // asks for one byte.
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (!hGlobal)
        return nullptr;
    if (void* p = ::GlobalLock(hGlobal)) {
        if (!bytes.empty())
            memcpy(p, bytes.data(), bytes.size());
        ::GlobalUnlock(hGlobal);
    }
    return hGlobal;
}

// Owns one storage medium for the length of a scope. It starts zeroed, so the release in the
// destructor does nothing if GetData never filled it.
class CMedium {
public:
    CMedium() = default;
    ~CMedium() { ::ReleaseStgMedium(&m_medium); }
    CMedium(const CMedium&) = delete;
    CMedium& operator=(const CMedium&) = delete;
    bool Get(IDataObject* pData, CLIPFORMAT cf, DWORD tymed)
    {
        FORMATETC fmt = {cf, nullptr, DVASPECT_CONTENT, -1, tymed};
        // A source may answer with another kind of medium than the one asked for; the check keeps
        // callers from reading the wrong union member.
        return SUCCEEDED(pData->GetData(&fmt, &m_medium)) && (m_medium.tymed & tymed);
    }
    STGMEDIUM m_medium = {};
};

bool CopyGlobal(HGLOBAL hGlobal, size_t nMaxBytes, std::vector<char>& out)
{
    // GlobalSize reports the block's allocated size, which may be rounded up, so the copy can end
    // in bytes past the real data. A null handle counts as empty and is refused.
    const SIZE_T nSize = hGlobal ? ::GlobalSize(hGlobal) : 0;
    if (nSize == 0 || nSize > nMaxBytes)
        return false;
    const char* p = static_cast<const char*>(::GlobalLock(hGlobal));
    if (!p)
        return false;
    out.assign(p, p + nSize);
    ::GlobalUnlock(hGlobal);
    return true;
}

// Refuses zero and negative sides as well as sides past the image cap, before a bitmap of that
// size is made.
bool SideFits(LONG n)
{
    return n > 0 && n <= CImage::kMaxImageSide;
}

// The picture at its extent in pixels, on white.
HBITMAP PlayMetafile(HGLOBAL hPict)
{
    const METAFILEPICT* pPict = hPict ? static_cast<const METAFILEPICT*>(::GlobalLock(hPict)) : nullptr;
    if (!pPict)
        return nullptr;
    HDC hScreen = ::GetDC(nullptr);
    // The extents are taken as hundredths of a millimetre, 2540 to the inch: an extent of 5080 at
    // 96 dpi gives 192 pixels.
    const int cx = ::MulDiv(pPict->xExt, ::GetDeviceCaps(hScreen, LOGPIXELSX), 2540);
    // A negative height is turned positive here; a negative width stays so and is refused by
    // SideFits.
    const int cy = ::MulDiv(pPict->yExt < 0 ? -pPict->yExt : pPict->yExt, ::GetDeviceCaps(hScreen, LOGPIXELSY), 2540);
    HBITMAP hBitmap = nullptr;
    if (SideFits(cx) && SideFits(cy)) {
        hBitmap = AfxCreateScreenBitmap(cx, cy);
        HDC hDC = ::CreateCompatibleDC(hScreen);
        HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
        RECT rc = {0, 0, cx, cy};
        ::FillRect(hDC, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::SetMapMode(hDC, pPict->mm);
        ::SetWindowExtEx(hDC, pPict->xExt, pPict->yExt, nullptr);
        ::SetViewportExtEx(hDC, cx, cy, nullptr);
        ::PlayMetaFile(hDC, pPict->hMF);
        ::SelectObject(hDC, hOld);
        ::DeleteDC(hDC);
    }
    ::ReleaseDC(nullptr, hScreen);
    ::GlobalUnlock(hPict);
    return hBitmap;
}
} // namespace

CChatDataSource* CChatDataSource::Create()
{
    return new CChatDataSource;
}

// Copies the caller's memory at once, so the buffer may go after the call. A replaced format keeps
// its old place, and EnumFormatEtc lists formats in the order they were first cached.
void CChatDataSource::CacheBytes(CLIPFORMAT cf, const void* pData, size_t nBytes)
{
    const char* p = static_cast<const char*>(pData);
    std::vector<char> bytes(p, p + nBytes);
    for (auto& entry : m_formats) {
        if (entry.first == cf) {
            entry.second = std::move(bytes);
            return;
        }
    }
    m_formats.emplace_back(cf, std::move(bytes));
}

void CChatDataSource::CacheText(CLIPFORMAT cf, const std::wstring& text)
{
    // The terminator is counted in: "ab" is stored as 6 bytes.
    CacheBytes(cf, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

bool CChatDataSource::HasFormat(CLIPFORMAT cf) const
{
    return Find(cf) != nullptr;
}

bool CChatDataSource::SetClipboard()
{
    // OLE takes its own reference, so the caller still releases the one it got from Create.
    return SUCCEEDED(::OleSetClipboard(this));
}

// The pointer leads into m_formats and holds only until the next CacheBytes.
const std::vector<char>* CChatDataSource::Find(CLIPFORMAT cf) const
{
    for (const auto& entry : m_formats) {
        if (entry.first == cf)
            return &entry.second;
    }
    return nullptr;
}

STDMETHODIMP CChatDataSource::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
        *ppv = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CChatDataSource::AddRef()
{
    return ++m_cRefs;
}

STDMETHODIMP_(ULONG) CChatDataSource::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const ULONG n = --m_cRefs;
    if (n == 0)
        delete this;
    return n;
}

STDMETHODIMP CChatDataSource::GetData(FORMATETC* pFormat, STGMEDIUM* pMedium)
{
    if (!pFormat || !pMedium)
        return E_POINTER;
    HRESULT hr = QueryGetData(pFormat);
    if (hr != S_OK)
        return hr;
    // Find cannot give null here: QueryGetData has just found the same format.
    HGLOBAL hGlobal = GlobalCopy(*Find(pFormat->cfFormat));
    if (!hGlobal)
        return E_OUTOFMEMORY;
    pMedium->tymed = TYMED_HGLOBAL;
    pMedium->hGlobal = hGlobal;
    // With no release object set, the receiver's ReleaseStgMedium frees the block itself.
    pMedium->pUnkForRelease = nullptr;
    return S_OK;
}

STDMETHODIMP CChatDataSource::GetDataHere(FORMATETC*, STGMEDIUM*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CChatDataSource::QueryGetData(FORMATETC* pFormat)
{
    if (!pFormat)
        return E_POINTER;
    if (!Find(pFormat->cfFormat))
        return DV_E_FORMATETC;
    // tymed is a set of bits; a request that lists global memory among other media is accepted.
    return (pFormat->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
}

STDMETHODIMP CChatDataSource::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut)
{
    // The data does not vary with the target device, so the canonical form has none.
    if (pOut)
        pOut->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

STDMETHODIMP CChatDataSource::SetData(FORMATETC*, STGMEDIUM*, BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CChatDataSource::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    if (dwDirection != DATADIR_GET)
        return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    for (const auto& entry : m_formats)
        formats.push_back({entry.first, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    // The enumerator keeps its own copy of the array, so the local vector may go.
    return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), ppEnum);
}

STDMETHODIMP CChatDataSource::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP CChatDataSource::DUnadvise(DWORD)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP CChatDataSource::EnumDAdvise(IEnumSTATDATA**)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

CChatDataReader::CChatDataReader(IDataObject* pData)
{
    if (pData) {
        // A given object gets an extra reference, while OleGetClipboard returns one already
        // counted; the destructor's single Release fits both.
        m_pData = pData;
        m_pData->AddRef();
    } else if (FAILED(::OleGetClipboard(&m_pData))) {
        m_pData = nullptr;
    } else {
        m_bClipboard = true;
    }
}

CChatDataReader::~CChatDataReader()
{
    if (m_pData)
        m_pData->Release();
}

bool CChatDataReader::IsAvailable(CLIPFORMAT cf, DWORD tymed) const
{
    if (!m_pData || !cf)
        return false;
    FORMATETC fmt = {cf, nullptr, DVASPECT_CONTENT, -1, tymed};
    return m_pData->QueryGetData(&fmt) == S_OK;
}

bool CChatDataReader::GetBytes(CLIPFORMAT cf, size_t nMaxBytes, std::vector<char>& out) const
{
    CMedium medium;
    if (!m_pData)
        return false;
    // Once the data object has delivered the block, its result stands: one that is too large is
    // not tried again through the clipboard.
    if (medium.Get(m_pData, cf, TYMED_HGLOBAL))
        return CopyGlobal(medium.m_medium.hGlobal, nMaxBytes, out);
    // What another program put on the clipboard itself, where the data
    // object of the clipboard does not hand it out.
    if (!m_bClipboard || !::OpenClipboard(nullptr))
        return false;
    // The handle still belongs to the clipboard: it is copied before the close and never freed
    // here.
    const bool bCopied = CopyGlobal(::GetClipboardData(cf), nMaxBytes, out);
    ::CloseClipboard();
    return bCopied;
}

bool CChatDataReader::GetText(CLIPFORMAT cf, size_t nMaxChars, std::wstring& out) const
{
    std::vector<char> bytes;
    // The limit leaves room for the terminator: 100 characters allow 202 bytes.
    if (!GetBytes(cf, (nMaxChars + 1) * sizeof(wchar_t), bytes))
        return false;
    // An odd last byte is dropped, so 7 bytes give 3 characters. A text without a NUL is kept
    // whole.
    out.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    const size_t nNul = out.find(L'\0');
    if (nNul != std::wstring::npos)
        out.resize(nNul);
    return true;
}

HBITMAP CChatDataReader::GetBitmap() const
{
    CMedium medium;
    if (!m_pData || !medium.Get(m_pData, CF_BITMAP, TYMED_GDI))
        return nullptr;
    BITMAP bm = {};
    if (!::GetObjectW(medium.m_medium.hBitmap, sizeof(bm), &bm) || !SideFits(bm.bmWidth) || !SideFits(bm.bmHeight))
        return nullptr;
    // The medium frees its bitmap on return, so the caller gets a copy, made as a DIB section.
    return static_cast<HBITMAP>(::CopyImage(medium.m_medium.hBitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

HBITMAP CChatDataReader::GetMetafileBitmap() const
{
    CMedium medium;
    if (!m_pData)
        return nullptr;
    // The picture is played before the medium's destructor frees the metafile.
    if (medium.Get(m_pData, CF_METAFILEPICT, TYMED_MFPICT))
        return PlayMetafile(medium.m_medium.hMetaFilePict);
    if (!m_bClipboard || !::OpenClipboard(nullptr))
        return nullptr;
    HBITMAP hBitmap = PlayMetafile(::GetClipboardData(CF_METAFILEPICT));
    ::CloseClipboard();
    return hBitmap;
}
