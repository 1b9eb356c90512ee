#pragma once
// The reference-counting base of the objects the COM server makes. Every
// object counts in the process-wide component count from construction to
// destruction; the destruction runs the server's quit check.
#include <objbase.h>

// The non-delegating IUnknown of an aggregatable object.
struct INondelegatingUnknown {
    virtual HRESULT STDMETHODCALLTYPE NondelegatingQueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG STDMETHODCALLTYPE NondelegatingAddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE NondelegatingRelease() = 0;
};

class CUnknown : public INondelegatingUnknown {
public:
    // pOuter null: the object is its own controlling IUnknown.
    explicit CUnknown(IUnknown* pOuter);
    CUnknown(const CUnknown&) = delete;
    CUnknown& operator=(const CUnknown&) = delete;

    HRESULT STDMETHODCALLTYPE NondelegatingQueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE NondelegatingAddRef() override;
    // At 0: FinalRelease, then delete.
    ULONG STDMETHODCALLTYPE NondelegatingRelease() override;
    virtual ~CUnknown();
    virtual HRESULT Init() { return S_OK; }
    // Keeps a release during destruction from recursing.
    virtual void FinalRelease() { m_nRefs = 1; }

protected:
    IUnknown* GetOuterUnknown() const { return m_pOuter; }
    // Hands out pUnknown for the asked interface with a reference.
    static HRESULT FinishQI(IUnknown* pUnknown, void** ppv);

    LONG m_nRefs = 1;

private:
    IUnknown* m_pOuter;
};

// The process-wide counts of the server. The application object takes one
// server lock for the client's whole run, so no game's release ends it.
void SetServerMainThread(DWORD dwThreadID);
void LockServerCount();
void UnlockServerCount();
LONG GetComponentCount();
// Posts WM_QUIT to the main thread when no object lives and no lock is held.
void RunQuitCheck();
