/*
 * Keeps at most one friend-request dialog on screen for a user by recording each in a map keyed by
 * user id. The three public Pop calls differ in the kind they pass on to Pop, which raises,
 * replaces or creates the window through the installed maker. The map holds plain window pointers
 * it does not own, so a dialog has to report its own end through RemoveAddUserDlg or its entry
 * goes stale.
 */
#include "IM/Notice/AddUserDlgManager.h"

#include <cstring>

namespace {
// One less than the size of szNickName, so the zeroed last byte stays as the terminator even when
// the source has none.
const size_t kNickNameChars = 32;

void BringUp(CWnd& dialog)
{
    dialog.ShowWindow(SW_SHOWNORMAL);
    dialog.CenterWindow();
    dialog.SetForegroundWindow();
}
} // namespace

void CAddUserDlgManager::PopAddUserDlg(uint32_t dwUserID, const char* pszNickName, uint32_t dwHeadImage, uint32_t dwValue)
{
    Pop(KIND_ADD, dwUserID, pszNickName, dwHeadImage, dwValue);
}

void CAddUserDlgManager::PopAddUserVerifyDlg(uint32_t dwUserID, const char* pszNickName, uint32_t dwHeadImage,
                                             uint32_t dwValue)
{
    Pop(KIND_VERIFY, dwUserID, pszNickName, dwHeadImage, dwValue);
}

void CAddUserDlgManager::PopAddUserRefuseDlg(uint32_t dwUserID, const char* pszNickName, uint32_t dwValue)
{
    Pop(KIND_REFUSE, dwUserID, pszNickName, 0, dwValue);
}

void CAddUserDlgManager::RemoveAddUserDlg(uint32_t dwUserID, int nKind)
{
    // The kind is compared because an old dialog may report its end after another kind has been
    // recorded for the same user; that newer entry must stay.
    auto it = m_entries.find(dwUserID);
    if (it != m_entries.end() && it->second.nKind == nKind)
        m_entries.erase(it);
}

const CAddUserDlgManager::stEntry* CAddUserDlgManager::FindEntry(uint32_t dwUserID) const
{
    auto it = m_entries.find(dwUserID);
    return it == m_entries.end() ? nullptr : &it->second;
}

void CAddUserDlgManager::Pop(int nKind, uint32_t dwUserID, const char* pszNickName, uint32_t dwHeadImage, uint32_t dwValue)
{
    // DestroyWindow below can erase this entry and leave the iterator dangling, so the later erase
    // goes by user id instead.
    auto it = m_entries.find(dwUserID);
    if (it != m_entries.end() && it->second.pDialog && it->second.pDialog->GetSafeHwnd()) {
        if (it->second.nKind == nKind) {
            BringUp(*it->second.pDialog);
            return;
        }
        // Its destructor removes its own entry.
        it->second.pDialog->DestroyWindow();
    }
    // Whatever is left of the user - a dialog without a window, of any kind -
    // goes before the new dialog is recorded.
    m_entries.erase(dwUserID);
    // By now the user's former dialog is gone, so without a maker the user ends up with no entry.
    if (!m_pMaker)
        return;
    stAddUserRequest request;
    request.dwUserID = dwUserID;
    if (pszNickName)
        std::memcpy(request.szNickName, pszNickName, ::strnlen(pszNickName, kNickNameChars));
    request.dwHeadImage = dwHeadImage;
    request.dwValue = dwValue;
    CWnd* pDialog = m_pMaker->MakeAddUserDlg(nKind, request);
    if (!pDialog)
        return;
    m_entries[dwUserID] = {nKind, pDialog};
    pDialog->ShowWindow(SW_SHOWNORMAL);
}
