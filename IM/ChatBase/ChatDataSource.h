#pragma once
// The clipboard side of the chat edits: a data object that offers what a
// copy filled in (global-memory formats, rendered on demand by OLE), and a
// reader over a data object or the clipboard that a paste asks for
// formats. What the reader returns came from another program: callers
// check sizes and contents before they trust any of it.
#include <windows.h>
#include <objidl.h>
#include <ole2.h>

#include <string>
#include <utility>
#include <vector>

class CChatDataSource : public IDataObject {
public:
    // With one reference, for the caller.
    static CChatDataSource* Create();
    CChatDataSource(const CChatDataSource&) = delete;
    CChatDataSource& operator=(const CChatDataSource&) = delete;

    // The bytes as one global block under the format; a format given twice
    // keeps the last.
    void CacheBytes(CLIPFORMAT cf, const void* pData, size_t nBytes);
    void CacheText(CLIPFORMAT cf, const std::wstring& text);  // with its NUL
    bool HasFormat(CLIPFORMAT cf) const;
    // Empties the clipboard of its previous owner and makes this object its
    // content; false when the clipboard refused.
    bool SetClipboard();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override;
    STDMETHODIMP GetDataHere(FORMATETC* pFormat, STGMEDIUM* pMedium) override;
    STDMETHODIMP QueryGetData(FORMATETC* pFormat) override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* pIn, FORMATETC* pOut) override;
    STDMETHODIMP SetData(FORMATETC* pFormat, STGMEDIUM* pMedium, BOOL fRelease) override;
    STDMETHODIMP EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppEnum) override;
    STDMETHODIMP DAdvise(FORMATETC* pFormat, DWORD advf, IAdviseSink* pSink, DWORD* pdwConnection) override;
    STDMETHODIMP DUnadvise(DWORD dwConnection) override;
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** ppEnum) override;

private:
    CChatDataSource() = default;
    virtual ~CChatDataSource() = default;
    const std::vector<char>* Find(CLIPFORMAT cf) const;

    ULONG m_cRefs = 1;
    std::vector<std::pair<CLIPFORMAT, std::vector<char>>> m_formats;
};

// A paste's view of its data: the given object, or the clipboard's.
class CChatDataReader {
public:
    // Null: the clipboard's data object.
    explicit CChatDataReader(IDataObject* pData);
    ~CChatDataReader();
    CChatDataReader(const CChatDataReader&) = delete;
    CChatDataReader& operator=(const CChatDataReader&) = delete;

    bool IsAttached() const { return m_pData != nullptr; }
    bool IsAvailable(CLIPFORMAT cf, DWORD tymed = TYMED_HGLOBAL) const;
    // The bytes of a global-memory format, at most nMaxBytes; false when
    // the format is missing or larger.
    bool GetBytes(CLIPFORMAT cf, size_t nMaxBytes, std::vector<char>& out) const;
    // A UTF-16 text up to its first NUL.
    bool GetText(CLIPFORMAT cf, size_t nMaxChars, std::wstring& out) const;
    // A copy of the bitmap of CF_BITMAP, for the caller to delete.
    HBITMAP GetBitmap() const;
    // The metafile picture of CF_METAFILEPICT played into a new bitmap of
    // its extent in pixels, for the caller to delete; null for a picture
    // without extent or one past the pixel cap.
    HBITMAP GetMetafileBitmap() const;

private:
    IDataObject* m_pData = nullptr;
    bool m_bClipboard = false;
};
