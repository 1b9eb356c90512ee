/*
 * Offers a GIF resource as a read-only IStream straight from the module's memory, without a copy.
 * The constructor locks the bytes, Read and Seek share the position m_nPos, and the other stream
 * operations answer with an error. No reference count is kept, so Release does not delete and the
 * object must outlive its users.
 */
#include "IM/ChatBase/ResourceStream.h"

#include <algorithm>
#include <cstring>

CResourceStream::CResourceStream(LPCWSTR pszName, HMODULE hModule)
{
    HRSRC hInfo = ::FindResourceW(hModule, pszName, L"GIF");
    if (!hInfo)
        return;
    HGLOBAL hData = ::LoadResource(hModule, hInfo);
    // The memory belongs to the module and stays valid while it is loaded; nothing needs freeing.
    m_pData = hData ? static_cast<const uint8_t*>(::LockResource(hData)) : nullptr;
    m_nSize = m_pData ? ::SizeofResource(hModule, hInfo) : 0;
}

STDMETHODIMP CResourceStream::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
        *ppv = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CResourceStream::AddRef()
{
    return 1;
}

STDMETHODIMP_(ULONG) CResourceStream::Release()
{
    return 1;
}

STDMETHODIMP CResourceStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (!pv)
        return E_INVALIDARG;
    if (pcbRead)
        *pcbRead = 0;
    if (!cb)
        return S_OK;
    if (!m_pData)
        return E_UNEXPECTED;
    // Seek may put the position past the end, where the difference would wrap; 0 is left then.
    // With 100 bytes and position 90, a request for 20 copies 10 and still answers S_OK.
    const uint32_t nLeft = m_nPos < m_nSize ? m_nSize - m_nPos : 0;
    const uint32_t nCopy = std::min<uint32_t>(cb, nLeft);
    memcpy(pv, m_pData + m_nPos, nCopy);
    m_nPos += nCopy;
    if (pcbRead)
        *pcbRead = nCopy;
    return S_OK;
}

STDMETHODIMP CResourceStream::Write(const void*, ULONG, ULONG*)
{
    return E_UNEXPECTED;
}

STDMETHODIMP CResourceStream::Seek(LARGE_INTEGER move, DWORD dwOrigin, ULARGE_INTEGER* pNewPos)
{
    // Just the low 32 bits of the move count, and the new position is not held to the size.
    const uint32_t nMove = static_cast<uint32_t>(move.QuadPart);
    switch (dwOrigin) {
        case STREAM_SEEK_SET: m_nPos = nMove; break;
        case STREAM_SEEK_CUR: m_nPos += nMove; break;
        default: return E_NOTIMPL;
    }
    if (pNewPos)
        pNewPos->QuadPart = m_nPos;
    return S_OK;
}

STDMETHODIMP CResourceStream::SetSize(ULARGE_INTEGER)
{
    return E_NOTIMPL;
}

STDMETHODIMP CResourceStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CResourceStream::Commit(DWORD)
{
    return E_NOTIMPL;
}

STDMETHODIMP CResourceStream::Revert()
{
    return E_NOTIMPL;
}

STDMETHODIMP CResourceStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return E_NOTIMPL;
}

STDMETHODIMP CResourceStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return E_NOTIMPL;
}

STDMETHODIMP CResourceStream::Stat(STATSTG*, DWORD)
{
    return E_NOTIMPL;
}

STDMETHODIMP CResourceStream::Clone(IStream**)
{
    return E_NOTIMPL;
}
