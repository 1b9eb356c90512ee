// The rich edit's OLE callback: what it answers the text services for each
// question, given what the control's window answered it.
#include "FreeUI/windowlessre/ExRichEditOleCallback.h"
#include "FreeUI/windowlessre/FreeRichEditMessages.h"

#include "Support/HiddenTestFrame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A data object that is only ever compared by address.
class CFakeDataObject : public IDataObject {
public:
    // Refuses every interface and clears the output, so code under test can use the object only
    // through the pointer it already has.
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The count is kept but nothing is deleted at zero, because the tests hold this object on the
    // stack.
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_cRefs; }
    STDMETHODIMP_(ULONG) Release() override { return --m_cRefs; }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

    ULONG m_cRefs = 1;
};

// The callback puts its questions as messages to m_hWnd, here a hidden frame, and each test sets
// with On how that window answers. The frame is declared first, so it outlives the callback.
class OleCallback : public ::testing::Test {
protected:
    void SetUp() override { m_callback.m_hWnd = m_frame.GetHwnd(); }

    CHiddenTestFrame m_frame;
    IExRichEditOleCallback m_callback;
};

TEST_F(OleCallback, AcceptsDataUnlessItsFormatIsAPictureOrNone)
{
    struct Case {
        const char* name;
        CLIPFORMAT format;
        std::optional<CLIPFORMAT> rewritten;  // what the control's handler sets
        BOOL bReally;
        HRESULT expected;
    };
    // The format is judged after the handler has had its say: a bitmap rewritten as text is
    // accepted, and text rewritten as 0 is refused. When the services are only asking, even a
    // bitmap passes.
    const Case kCases[] = {
        {"text", CF_UNICODETEXT, std::nullopt, TRUE, S_OK},
        {"bitmap", CF_BITMAP, std::nullopt, TRUE, E_FAIL},
        {"metafile", CF_METAFILEPICT, std::nullopt, TRUE, E_FAIL},
        {"device-independent bitmap", CF_DIB, std::nullopt, TRUE, E_FAIL},
        {"no format", 0, std::nullopt, TRUE, E_FAIL},
        {"handler refuses by setting 0", CF_UNICODETEXT, CLIPFORMAT(0), TRUE, E_FAIL},
        {"handler turns a bitmap into text", CF_BITMAP, CLIPFORMAT(CF_UNICODETEXT), TRUE, S_OK},
        {"only asked, not pasting", CF_BITMAP, std::nullopt, FALSE, S_OK},
    };
    CFakeDataObject data;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        int nAsked = 0;
        // Set again for every case, because the handler refers to this round's case and counter.
        m_frame.On(WM_FREEUI_RE_QUERYACCEPTDATA, [&](WPARAM wParam, LPARAM) -> LRESULT {
            auto* pQuery = reinterpret_cast<stREQueryAcceptData*>(wParam);
            EXPECT_EQ(&data, pQuery->pDataObject);
            EXPECT_EQ(static_cast<DWORD>(RECO_PASTE), pQuery->dwOperation);
            ++nAsked;
            if (c.rewritten)
                *pQuery->pFormat = *c.rewritten;
            return 0;
        });
        // A copy, since the callback takes a pointer through which the handler may change the
        // format.
        CLIPFORMAT format = c.format;
        EXPECT_EQ(c.expected, m_callback.QueryAcceptData(&data, &format, RECO_PASTE, c.bReally, nullptr));
        // The window is asked exactly once for a real paste and not at all for a mere question.
        EXPECT_EQ(c.bReally ? 1 : 0, nAsked);
    }
}

TEST_F(OleCallback, CopiesTheHandlersDataObjectOrLeavesTheCopyToTheTextServices)
{
    CFakeDataObject data;
    CHARRANGE range = {3, 9};
    m_frame.On(WM_FREEUI_RE_GETCLIPBOARDDATA, [&](WPARAM wParam, LPARAM) -> LRESULT {
        auto* pQuery = reinterpret_cast<stREGetClipboardData*>(wParam);
        EXPECT_EQ(&range, pQuery->pRange);
        EXPECT_EQ(static_cast<DWORD>(RECO_COPY), pQuery->dwOperation);
        // An object handed out through a COM output pointer carries a reference for its receiver,
        // so the handler adds one first.
        data.AddRef();
        *pQuery->ppDataObject = &data;
        return 1;
    });
    IDataObject* pOut = nullptr;
    EXPECT_EQ(S_OK, m_callback.GetClipboardData(&range, RECO_COPY, &pOut));
    EXPECT_EQ(&data, pOut);

    m_frame.On(WM_FREEUI_RE_GETCLIPBOARDDATA, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    // Starts as a non-null pointer, so the null checked below proves that the callback cleared it.
    // The handler answers 1 as before but supplies no object, and that alone leaves the copy to
    // the text services.
    pOut = &data;
    EXPECT_EQ(E_NOTIMPL, m_callback.GetClipboardData(&range, RECO_COPY, &pOut));
    EXPECT_EQ(nullptr, pOut);
}

TEST_F(OleCallback, InsertionIsRefusedByANonZeroAnswerAndDeletionsAreTold)
{
    LRESULT answer = 0;
    m_frame.On(WM_FREEUI_RE_QUERYINSERTOBJECT, [&](WPARAM, LPARAM) { return answer; });
    EXPECT_EQ(S_OK, m_callback.QueryInsertObject(nullptr, nullptr, 0));
    answer = E_FAIL;
    // The handler's own error code isn't passed on; a non-zero answer becomes E_NOTIMPL.
    EXPECT_EQ(E_NOTIMPL, m_callback.QueryInsertObject(nullptr, nullptr, 0));

    WPARAM told = 0;
    m_frame.On(WM_FREEUI_RE_DELETEOLE, [&](WPARAM wParam, LPARAM) -> LRESULT {
        told = wParam;
        return 1;
    });
    // An invented address that serves only as a value to compare; nothing may call through it.
    IOleObject* pObject = reinterpret_cast<IOleObject*>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(S_OK, m_callback.DeleteObject(pObject));
    EXPECT_EQ(reinterpret_cast<WPARAM>(pObject), told);
}

TEST_F(OleCallback, HandsOutNumberedSubStoragesOfOneRoot)
{
    for (int i = 1; i <= 2; ++i) {
        IStorage* pStorage = nullptr;
        ASSERT_EQ(S_OK, m_callback.GetNewStorage(&pStorage));
        ASSERT_NE(nullptr, pStorage);
        STATSTG stat = {};
        // The default flag makes Stat return the name too, in memory that the caller has to free
        // with CoTaskMemFree.
        ASSERT_EQ(S_OK, pStorage->Stat(&stat, STATFLAG_DEFAULT));
        EXPECT_EQ(L"REOLEStorage" + std::to_wstring(i), std::wstring(stat.pwcsName));
        ::CoTaskMemFree(stat.pwcsName);
        pStorage->Release();
    }
    // The counter goes up with each storage and supplies the number in its name, starting at 1, so
    // names within the root don't clash.
    EXPECT_EQ(2, m_callback.m_nStorageCount);
    EXPECT_EQ(E_POINTER, m_callback.GetNewStorage(nullptr));
}

TEST_F(OleCallback, IsACallbackThatItsOwnerKeeps)
{
    void* pv = nullptr;
    ASSERT_EQ(S_OK, m_callback.QueryInterface(IID_IRichEditOleCallback, &pv));
    // The cast gives the address of the interface part, which is what QueryInterface must return
    // for this id.
    EXPECT_EQ(static_cast<IRichEditOleCallback*>(&m_callback), pv);
    EXPECT_EQ(S_OK, m_callback.QueryInterface(IID_IUnknown, &pv));
    EXPECT_EQ(E_NOINTERFACE, m_callback.QueryInterface(IID_IDataObject, &pv));
    EXPECT_EQ(nullptr, pv);
    // The count starts at 0 and the two successful queries raise it to 2, while the refused one
    // adds nothing. The releases therefore give 1, 0 and again 0. The callback is a member of the
    // fixture, so reaching zero must not delete it.
    EXPECT_EQ(1u, m_callback.Release());
    EXPECT_EQ(0u, m_callback.Release());
    EXPECT_EQ(0u, m_callback.Release()) << "never below zero, never deleted";
}

} // namespace
