#pragma once
// The base of every object that takes commands through a message map.
#include "Platform/Afx/MsgMap.h"
#include "Platform/Afx/Object.h"

struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

class AFX_API CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Routes a command (nCode CN_COMMAND or a control's notification code),
    // a notification (MAKELONG(code, WM_NOTIFY), pExtra an AFX_NOTIFY) or a
    // reflected one (WM_REFLECT_BASE + WM_COMMAND or WM_NOTIFY in the high
    // word) to this object's map. With pHandlerInfo it only answers whether
    // a handler exists and which.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The first entry for the message in this object's map chain.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage) const;

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // Calls the handlers of the map chain that match, until one takes it.
    BOOL DispatchCmdMsg(UINT nMessage, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
};
