#include "Platform/Afx/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY s_entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP s_map = {nullptr, &s_entries[0]};
    return &s_map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage) const
{
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->pfn; ++p) {
            if (p->pnRegistered ? (*p->pnRegistered == nMessage) : (p->nMessage == nMessage))
                return p;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMsg = HIWORD(nCode);
    int code = static_cast<short>(LOWORD(nCode));
    if (nMsg == 0) {
        nMsg = WM_COMMAND;
        code = nCode;
    }
    return DispatchCmdMsg(nMsg, nID, code, pExtra, pHandlerInfo);
}

BOOL CCmdTarget::DispatchCmdMsg(UINT nMessage, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    bool bReflected = nMessage >= WM_REFLECT_BASE;
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->pfn; ++p) {
            if (p->nMessage != nMessage || p->pnRegistered || p->nCode != static_cast<UINT>(nCode))
                continue;
            if (!bReflected && (nID < p->nID || nID > p->nLastID))
                continue;
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pEntry = p;
                return TRUE;
            }
            AFX_MSGCALL call{};
            call.message = nMessage;
            call.nID = nID;
            call.nCode = nCode;
            if (nMessage == WM_NOTIFY || nMessage == WM_REFLECT_BASE + WM_NOTIFY) {
                AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
                call.pNMHDR = pNotify->pNMHDR;
                call.pResult = pNotify->pResult;
            }
            if (p->pfn(this, call))
                return TRUE;
        }
    }
    return FALSE;
}
