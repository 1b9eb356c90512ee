#pragma once
// A static text that works as a web link: underlined, sized to its text,
// coloured by state, the link cursor over it, the address as its tooltip,
// and a click that opens the address in the browser. Only http and https
// addresses open.
#include "Platform/Afx/Afx.h"

class CLinkButton : public CStatic {
public:
    CLinkButton();
    ~CLinkButton() override;

    void SetURL(const CString& strURL);
    const CString& GetURL() const { return m_strURL; }
    bool IsVisited() const { return m_bVisited; }

    // The browser command of the ".htm" type cut before its "%1", with the
    // address appended as one quoted argument.
    static CString BuildFallbackCommand(const CString& strCommand, const CString& strURL);
    // The text of the error box for a shell result of 32 or below.
    static CString ErrorText(int nResult);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    // Seams of the click: the shell's "open" and the fallback command.
    virtual int ShellOpen(const CString& strURL);
    virtual bool RunCommand(const CString& strCommandLine);

    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnClicked();
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The shell's result, or above 32 when the fallback browser started.
    int OpenURL();
    void MakeLinkFont(HFONT hBase);
    void FitToText();
    void RedrawLink();
    void LoadLinkCursor();
    void UpdateToolTip();

    COLORREF m_crLink;
    COLORREF m_crVisited;
    COLORREF m_crHover;
    bool m_bOverControl = false;
    bool m_bVisited = false;
    CString m_strURL;
    CFont m_font;
    CToolTipCtrl m_toolTip;
    HCURSOR m_hLinkCursor = nullptr;
};
