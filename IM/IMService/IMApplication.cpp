/*
 * Implements the part of the games' object that covers creation, logon, account data, a few
 * settings and the callback sinks. Client state is read from the singletons at each call, so
 * several objects see the same state, and an object's own data is just a character format. Logon
 * cuts its texts to a fixed size, then either answers for the running session or starts a token
 * logon whose progress GetLogonState shows.
 */
#include "IM/IMService/IMApplication.h"

#include "IM/IMService/FixedRecord.h"
#include "IM/IMService/GameServiceLinks.h"
#include "IM/Logon/LogonExDlg.h"
#include "IM/Shell/IMApp.h"
#include "IMBaseLib/FixedText.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <oleauto.h>

#include <cstring>
#include <string>

namespace {
const size_t kLogonTextBytes = 260;
const uint32_t kKeySpeakBit = 0x08;
const LONG kVolumeMax = 1000;

// nLine is a literal from the calling method, so the number in the report does not follow edits of
// this file.
CMainCharacter* MainCharOrReport(int nLine)
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar)
        appAssertReleaseReport("pMainChar", __PRETTY_FUNCTION__, "IM/IMService/IMApplication", nLine);
    return pMainChar;
}

bool IsLoggedOn()
{
    CClientApplication* pClient = CClientApplication::GetSingleton();
    return pClient && pClient->GetLogonStep() == CClientApplication::LOGON_ONLINE;
}

// An 8-bit text of the system ANSI code page as a new BSTR.
HRESULT AnsiToBstr(const std::string& text, BSTR* pbstr)
{
    const std::wstring wide = appAnsiToWide(text, CP_ACP);
    *pbstr = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    // An empty text still gives a non-null BSTR, so null here means that memory ran out. The
    // caller frees the string.
    return *pbstr ? S_OK : E_OUTOFMEMORY;
}
} // namespace

CIMApplication::CIMApplication(IUnknown* pOuter) : CUnknown(pOuter), m_charFormat()
{
    // Fields not set here stay zero from the initialiser list, among them the effects that
    // SendChannelText prints. The height is in twips: 180 / 20 = 9 points.
    m_charFormat.cbSize = sizeof(m_charFormat);
    m_charFormat.yHeight = 180;
    m_charFormat.bCharSet = 134;
    wcscpy(m_charFormat.szFaceName, L"宋体");
}

HRESULT CIMApplication::CreateInstance(IUnknown* pOuter, CUnknown** ppObject)
{
    *ppObject = nullptr;
    if (pOuter)
        return CLASS_E_NOAGGREGATION;
    CIMApplication* pObject = new (std::nothrow) CIMApplication(nullptr);
    if (!pObject)
        return E_OUTOFMEMORY;
    *ppObject = pObject;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CIMApplication::NondelegatingQueryInterface(REFIID riid, void** ppv)
{
    // The cast picks one of the two bases that derive from IUnknown; without it the conversion
    // would be ambiguous.
    if (ppv && riid == IID_IIMApplication)
        return FinishQI(static_cast<IIMApplication*>(this), ppv);
    return CUnknown::NondelegatingQueryInterface(riid, ppv);
}

void CIMApplication::FinalRelease()
{
    CUnknown::FinalRelease();
    GetOuterUnknown()->AddRef();
}

STDMETHODIMP CIMApplication::GetLogonState(LONG* pnState)
{
    if (!pnState)
        return E_POINTER;
    CClientApplication* pClient = CClientApplication::GetSingleton();
    // Folds the step into three answers: step 3 gives 1, LOGON_ONLINE gives 2, and step 0 or no
    // client gives 0.
    const int nStep = pClient ? pClient->GetLogonStep() : 0;
    *pnState = nStep >= 1 && nStep <= 5 ? 1 : nStep == CClientApplication::LOGON_ONLINE ? 2 : 0;
    return S_OK;
}

STDMETHODIMP CIMApplication::Logon(BSTR bstrAccount, BSTR bstrToken)
{
    std::string account = ToCodePageCut(bstrAccount, kLogonTextBytes - 1, CP_OEMCP);
    std::string token = ToCodePageCut(bstrToken, kLogonTextBytes - 1, CP_OEMCP);
    HRESULT hr = S_OK;
    CMainCharacter* pMainChar = MainCharOrReport(146);
    if (pMainChar && IsLoggedOn()) {
        // The session that runs belongs to its account: another account's
        // logon would mix two users' state, so only the same one is answered.
        const bool bSame = account == FieldText(pMainChar->m_logonAccount);
        if (!bSame)
            Release_WriteLogF("A game asked to log on another account while logged on; refused\n");
        hr = bSame ? S_FALSE : E_ACCESSDENIED;
    } else if (pMainChar) {
        // The answer of the start is not passed on: hr stays S_OK, and the game follows the logon
        // through GetLogonState.
        RunGameTokenLogon(account.c_str(), token.c_str());
        if (CLogonExDlg::GetInstance())
            CLogonExDlg::CloseLogonDlg();
    }
    // Wipes the local copy of the token on every path. SecureZeroMemory is used because a plain
    // memset just before the string dies may be optimised away.
    if (!token.empty())
        ::SecureZeroMemory(&token[0], token.size());
    return hr;
}

STDMETHODIMP CIMApplication::SetGameID(LONG nGameID)
{
    if (CMainCharacter* pMainChar = MainCharOrReport(388))
        pMainChar->m_gameID = static_cast<uint32_t>(nGameID);
    return S_OK;
}

STDMETHODIMP CIMApplication::GetLogInName(BSTR* pbstrAccount)
{
    if (!pbstrAccount)
        return S_OK;
    *pbstrAccount = nullptr;
    CMainCharacter* pMainChar = MainCharOrReport(469);
    return pMainChar ? AnsiToBstr(FieldText(pMainChar->m_logonAccount), pbstrAccount) : S_OK;
}

STDMETHODIMP CIMApplication::GetOwnLevelValue(LONG* pnValue)
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    // E_POINTER stands for three cases here: a null pointer, no main character, or not logged on.
    if (!pnValue || !pMainChar || !IsLoggedOn())
        return E_POINTER;
    *pnValue = static_cast<LONG>(pMainChar->m_points);
    return S_OK;
}

STDMETHODIMP CIMApplication::SetKeySpeakMode(LONG nOn)
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar || !IsLoggedOn())
        return S_OK;
    // A reference, so the setting changes in place and the other bits survive: 0x05 becomes 0x0D
    // when switched on and 0x05 again when switched off.
    uint32_t& dwBits = pMainChar->m_sysSet.voiceChannelSet.dwOptionBits;
    dwBits = nOn ? (dwBits | kKeySpeakBit) : (dwBits & ~kKeySpeakBit);
    return S_OK;
}

STDMETHODIMP CIMApplication::GetClientMode(LONG* pnMode)
{
    if (!pnMode)
        return E_POINTER;
    CClientApplication* pClient = CClientApplication::GetSingleton();
    *pnMode = pClient ? pClient->m_nMode : 1;
    return S_OK;
}

STDMETHODIMP CIMApplication::Reserved53(GUID)
{
    return S_FALSE;
}

STDMETHODIMP CIMApplication::GetSpeakerVolumeMax(LONG* pnMax)
{
    if (pnMax)
        *pnMax = kVolumeMax;
    return S_OK;
}

STDMETHODIMP CIMApplication::GetMicVolumeMax(LONG* pnMax)
{
    if (pnMax)
        *pnMax = kVolumeMax;
    return S_OK;
}

STDMETHODIMP CIMApplication::Advise3(IIMApplicationEvents3* pSink, LONG* pnCookie)
{
    Release_WriteLogF("CIMApplication::Advise3 \n");
    // Sinks belong to the application object, not to this one; the cookie it fills in is what
    // Unadvise3 needs later.
    if (CIMApp* pApp = GetIMApp())
        pApp->AddCallBackSink(pSink, pnCookie);
    return S_OK;
}

STDMETHODIMP CIMApplication::Unadvise3(LONG nCookie)
{
    Release_WriteLogF("CIMApplication::Unadvise3 \n");
    if (CIMApp* pApp = GetIMApp())
        pApp->RemoveCallBackSink(nCookie);
    return S_OK;
}

STDMETHODIMP CIMApplication::CanJoinChannel(LONG* pnCan)
{
    if (pnCan)
        *pnCan = 1;
    return S_OK;
}

STDMETHODIMP CIMApplication::GetOwnAccount(LONG* pnUserID, BSTR* pbstrAccount)
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    // Both outputs stay untouched while the answer is still S_OK, so a caller must preset them to
    // tell this case from a result.
    if (!pMainChar || !IsLoggedOn() || !pnUserID || !pbstrAccount)
        return S_OK;
    *pnUserID = static_cast<LONG>(pMainChar->m_id);
    // The 32-byte account field may be full and lack a closing zero; strnlen bounds the read.
    return AnsiToBstr(std::string(pMainChar->m_account, strnlen(pMainChar->m_account, 32)), pbstrAccount);
}
