#pragma once
// The small modal dialog that asks for the address, width and height of a
// picture, a Flash movie or a media player before the announcement editor
// takes it (template 466). A Flash address must come from a listed site
// unless the user is a super manager who is not only watching; a link
// opens the page that lists the sites ("data\validflash.xml"). UI thread
// only.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/LinkButton.h"
#include "FreeUI/SkinEdit.h"
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"

#include <cstdint>
#include <functional>
#include <string>

class CWebRichEditCtrl;

class CAddHtmlElementDlg : public CChannelPromptDlg {
    DECLARE_DYNAMIC(CAddHtmlElementDlg)
public:
    enum { KIND_PICTURE = 0, KIND_MEDIA = 1, KIND_FLASH = 2 };
    enum { kWidth = 390, kHeight = 168 };

    CAddHtmlElementDlg(CWnd* pParent, int nKind);
    ~CAddHtmlElementDlg() override;

    BOOL OnInitDialog() override;

    // Read after IDOK.
    std::wstring m_strAddress;
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    // The allowed-sites page; empty until the data file named one.
    std::wstring m_strSitesPage;
    // The last refusal box's text, for whoever looks.
    std::wstring m_strLastRefusal;

    CSkinEdit m_edtAddress;
    CSkinEdit m_edtWidth;
    CSkinEdit m_edtHeight;
    CStatic m_stcRefused;
    CLinkButton m_linkSites;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // The link's colour follows the scheme.
    void ColourChildren(const CColourChange& change) override;
    afx_msg void OnSitesLink();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void ReadSitesPage();
    void Refuse(const wchar_t* pszText);
    void ColourLink();

    int m_nKind;
};

// Whether a Flash movie may come from the address: a listed site or one
// below it, over http or https; any address for a super manager who is not
// only watching, and with no channel or member record to judge by.
bool IsAllowedFlashAddress(const std::wstring& address);

// Opens the allowed-sites page: only a web address, through the shell, else
// through the browser program with the address as one argument.
bool OpenFlashSitesPage(const std::wstring& page);

// The element dialog as the announcement editors ask it: true with the
// user's choice.
typedef std::function<bool(CWnd* pParent, int nKind, std::wstring& url, uint32_t& nWidth, uint32_t& nHeight)> AskElementFn;
bool AskHtmlElement(CWnd* pParent, int nKind, std::wstring& url, uint32_t& nWidth, uint32_t& nHeight);

// A tool button of an announcement editor: nothing without the channel
// model; below the channel score of 3000 the refusal box, else the element
// dialog (or the given stand-in) and the element at the caret.
void InsertHtmlElement(CWnd* pParent, CWebRichEditCtrl* pEditor, int nKind, const AskElementFn& ask = AskElementFn());
