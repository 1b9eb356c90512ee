/*
 * Adapts the client's browser control to the notice's view interface by passing calls straight to
 * the one CWebBrowser2 it owns. Html is written into the control's current document as clear,
 * write and close, and a control without a document makes WriteDocument return false.
 */
#include "IM/Notice/WebNoticeView.h"

#include "FreeUI/WebBrowser/WebBrowser2.h"

namespace {
// The notice's view over the client's web page control.
class CBrowserNoticeView : public IWebNoticeView {
public:
    bool Create(UINT nID, CWnd* pParent, const RECT& rc) override { return m_browser.Create(nID, pParent, rc) != FALSE; }
    void Navigate(const wchar_t* pszURL) override { m_browser.Navigate(pszURL); }
    void SetSilent() override { m_browser.SetSilent(); }
    bool WriteDocument(const std::wstring& html) override
    {
        CWebDocument* pDocument = m_browser.GetDocument();
        if (!pDocument)
            return false;
        pDocument->Clear();
        pDocument->Write(html.c_str());
        pDocument->Close();
        return true;
    }
    void Refresh() override { m_browser.Refresh(); }
    HWND GetSafeHwnd() const override { return m_browser.GetSafeHwnd(); }
    const wchar_t* GetClickedLink(const NMHDR& header) const override
    {
        // The header may be read as the larger stNMWebBrowser only when the code is WBN_LINKCLICK,
        // so the code is tested before the cast.
        return header.code == WBN_LINKCLICK ? reinterpret_cast<const stNMWebBrowser&>(header).pszUrl : nullptr;
    }

private:
    CWebBrowser2 m_browser;
};
} // namespace

std::unique_ptr<IWebNoticeView> MakeClientWebNoticeView()
{
    return std::make_unique<CBrowserNoticeView>();
}
