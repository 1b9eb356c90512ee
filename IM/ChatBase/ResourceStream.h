#pragma once
// One "GIF" resource of a module as a read-only stream, so that GDI+ can
// decode a face picture of the face library and write it in another
// format. A plain object on the caller's stack: it counts no references and
// never frees the resource, which lives as long as its module.
#include <windows.h>
#include <objidl.h>

#include <cstdint>

class CResourceStream : public IStream {
public:
    // The "GIF" resource of that name or integer id in the module. Without
    // it (or when it cannot be loaded) the stream is empty and every read
    // answers E_UNEXPECTED.
    CResourceStream(LPCWSTR pszName, HMODULE hModule);
    CResourceStream(const CResourceStream&) = delete;
    CResourceStream& operator=(const CResourceStream&) = delete;

    // The object itself for IUnknown, ISequentialStream and IStream.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // Copies what remains from the position, at most cb bytes.
    STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    // From the start or the current position; a seek from the end is
    // refused. A position beyond the end is kept: reads there copy nothing.
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD dwOrigin, ULARGE_INTEGER* pNewPos) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override;
    STDMETHODIMP CopyTo(IStream* pTarget, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override;
    STDMETHODIMP Commit(DWORD dwFlags) override;
    STDMETHODIMP Revert() override;
    STDMETHODIMP LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD dwType) override;
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD dwType) override;
    STDMETHODIMP Stat(STATSTG* pStat, DWORD dwFlags) override;
    STDMETHODIMP Clone(IStream** ppStream) override;

    uint32_t GetSize() const { return m_nSize; }

private:
    const uint8_t* m_pData = nullptr;
    uint32_t m_nPos = 0;
    uint32_t m_nSize = 0;
};
