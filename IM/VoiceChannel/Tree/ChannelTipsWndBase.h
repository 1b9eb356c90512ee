#pragma once
// What both channel hover cards do alike: a top-level window without
// parent that shows on top without taking the focus, checks on its own
// driven timer 100 whether the cursor has left it, sends its requests on
// the client's connection and takes the cut-corner shape. UI thread only.
#include "Platform/Afx/Afx.h"

class IWYNetworkIO;

class CChannelTipsWndBase : public CDialog {
public:
    enum : UINT_PTR { TIMER_HIDE = 100 };

    // Its window, top-level and hidden.
    BOOL CreateTips();
    bool IsTipsShown() const;
    bool IsCursorOnTips() const;
    // At the screen point, topmost, with its hide check every nCheckMs.
    void ShowTipsAt(POINT pt, UINT nCheckMs);
    void HideTipsNow();

protected:
    // pNet: where its requests go; the client's service when null.
    CChannelTipsWndBase(UINT nIDTemplate, IWYNetworkIO* pNet);
    void OnOK() override {}
    void OnCancel() override { HideTipsNow(); }
    void Send(const void* pRecord, int nLen);
    void SetOctagonRegion(int w, int h);

    IWYNetworkIO* m_pNet;

private:
    UINT m_nIDTemplate;
};
