#include "IM/Notice/SysMessageDlg.h"

#include "IM/Notice/NoticeDlgIds.h"
#include "IM/Skin/AppResources.h"

#include <richedit.h>

#include <vector>

BEGIN_MESSAGE_MAP(CSysMessageDlg, CDialog)
    ON_BN_CLICKED(IDC_SYSMSG_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CSysMessageDlg::CSysMessageDlg()
{
    AfxInitRichEdit2();
}

CSysMessageDlg::~CSysMessageDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSysMessageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetIcon(g_AppResources.hBigIcon, TRUE);
    SetIcon(g_AppResources.hSmallIcon, FALSE);
    return TRUE;
}

void CSysMessageDlg::OnCloseButton()
{
    OnOK();
}

void CSysMessageDlg::ShowMessage(const std::string& text)
{
    HWND hText = ::GetDlgItem(m_hWnd, IDC_SYSMSG_TEXT);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CenterWindow();
    if (!hText)
        return;
    // Plain text mode, and the text put in as a replacement of the empty
    // selection: neither way reads "{\rtf" as rich text.
    ::SendMessageA(hText, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    ::SendMessageA(hText, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE, 0);
    ::SendMessageA(hText, EM_SETSEL, 0, -1);
    ::SendMessageA(hText, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string CSysMessageDlg::GetShownText()
{
    HWND hText = ::GetDlgItem(m_hWnd, IDC_SYSMSG_TEXT);
    if (!hText)
        return std::string();
    // The length may count characters; a double-byte text needs two bytes
    // for each.
    const int nBytes = 2 * ::GetWindowTextLengthA(hText) + 1;
    std::vector<char> buffer(static_cast<size_t>(nBytes));
    ::GetWindowTextA(hText, buffer.data(), nBytes);
    return buffer.data();
}
