#pragma once
// CFrameWnd: a top-level window that routes the commands it receives to its
// own map and then to the application, keeps its first pane (a child made
// from a run-time class, AFX_IDW_PANE_FIRST) over its whole client area, and
// deletes itself when its window is gone. Frames are made with new; deleting
// one whose window still exists destroys the window once.
#include "Platform/Afx/Wnd.h"

// The id of a frame's first pane.
#define AFX_IDW_PANE_FIRST 0xE900
// The style of a pane made by CreateView.
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

// What a frame is created with: the class of its first pane.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    class CFrameWnd* m_pCurrentFrame = nullptr;
};

class AFX_API CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    // Position and size left to the system (CW_USEDEFAULT).
    static const CRect rectDefault;

    CFrameWnd() = default;
    ~CFrameWnd() override = default;

    // No class name takes the frame class of the framework. A menu name
    // loads that menu from the resource modules. pContext reaches OnCreate
    // in the CREATESTRUCT and makes the first pane from its class. When
    // Create fails the frame has been deleted (PostNcDestroy), window or not.
    virtual BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCWSTR lpszMenuName = nullptr,
                        DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);

    // A child of pContext->m_pNewViewClass (a CWnd that can be made by
    // name) with the given id; null when the class cannot be made or its
    // window fails. The pane belongs to its window from then on and, as a
    // view does, deletes itself in PostNcDestroy.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // Puts the first pane over the whole client area.
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void PostNcDestroy() override;
    // Makes the first pane when the context names its class.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
