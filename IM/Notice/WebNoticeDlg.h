#pragma once
// The web notice: an HTML announcement the server names by address. The
// page is downloaded on a worker (see WebNoticeDownload.h), wrapped into a
// small document that offers no context menu and no pasting, and written
// into the client's own web page control in a popup that slides up from
// the tray corner once the page arrived. It stays until the user closes it.
// A clicked link opens through the client's web-address opener, http and
// https only.
// At most one, held by the class; it deletes itself when its window is
// gone. UI thread only.
#include "IM/Notice/NoticeDlgIds.h"
#include "IM/Notice/TraySlideDlg.h"

#include <cstdint>
#include <memory>
#include <string>

// What the notice needs of a web page control.
class IWebNoticeView {
public:
    virtual ~IWebNoticeView() = default;
    // Creates the control as a visible child; false when it cannot be made.
    virtual bool Create(UINT nID, CWnd* pParent, const RECT& rc) = 0;
    virtual void Navigate(const wchar_t* pszURL) = 0;
    // No error boxes of the page.
    virtual void SetSilent() = 0;
    // Replaces the shown document; false when the control has none.
    virtual bool WriteDocument(const std::wstring& html) = 0;
    virtual void Refresh() = 0;
    virtual HWND GetSafeHwnd() const = 0;
    // The address of a notice the control sent its parent when a link of
    // the page was clicked; null for every other notice.
    virtual const wchar_t* GetClickedLink(const NMHDR& header) const = 0;
};

class CWebNoticeDlg : public CTraySlideDlg {
    DECLARE_DYNAMIC(CWebNoticeDlg)
public:
    enum { IDD = IDD_WEB_NOTICE };

    // Makes the control a notice writes into; tests put their own in place.
    using PFN_MAKEVIEW = std::unique_ptr<IWebNoticeView> (*)();
    static PFN_MAKEVIEW SetViewMaker(PFN_MAKEVIEW pfnMake);

    // Shows the notice of the address (8-bit, system code page), making the
    // popup when there is none.
    static void PopWebNotice(const std::string& url);
    static CWebNoticeDlg* GetInstance();

    // The wrapped document of a page.
    static std::wstring WrapPage(const std::wstring& page);

    CWebNoticeDlg();
    ~CWebNoticeDlg() override;

    // Blank page, then the download of the address.
    void ShowNotice(const std::string& url);

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    // The page shows the scheme's colours once drawn again.
    void ColourChildren(const CColourChange& change) override;

    IWebNoticeView* GetView() const { return m_pView.get(); }
    uint32_t GetSequence() const { return m_dwSequence; }

    uint8_t m_byAutoClose = 0;
    uint16_t m_wDelayMinutes = 0;

protected:
    UINT GetCloseDelayMs() const override { return m_byAutoClose ? m_wDelayMinutes * 60000u : 0; }
    void OnOK() override {}
    void PostNcDestroy() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg LRESULT OnWebDownloaded(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void RefreshView();

    std::unique_ptr<IWebNoticeView> m_pView;
    bool m_bViewCreated = false;
    // The download whose page this notice waits for.
    uint32_t m_dwSequence = 0;
};
