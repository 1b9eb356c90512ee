/*
 * Builds the class object that marshals the two COM interfaces and makes it known inside the
 * current process. The compile-time checks hold the vtable layout still, because some callers
 * index the table by number and not by method name. IMApplicationPS_Register fetches the factory
 * through IMApplicationPS_GetClassObject, registers it as a class object, then points both
 * interface ids at it.
 */
#include "IMApplicationPS.h"

#include <rpcproxy.h>
#include <stddef.h>

/* Callers reach methods by slot: the ones other programs name are pinned. */
#define SLOT_OF(method) (offsetof(IIMApplicationVtbl, method) / sizeof(void*))
/* If a method is added or removed above a pinned one, its slot shifts and the build stops here. */
_Static_assert(SLOT_OF(GetLogonState) == 3, "GetLogonState is slot 3");
_Static_assert(SLOT_OF(SetSpeakerVolume) == 15, "SetSpeakerVolume is slot 15");
_Static_assert(SLOT_OF(SetGameID) == 27, "SetGameID is slot 27");
_Static_assert(SLOT_OF(GetLogInName) == 34, "GetLogInName is slot 34");
_Static_assert(SLOT_OF(SetVoiceFont) == 48, "SetVoiceFont is slot 48");
_Static_assert(SLOT_OF(GetClientMode) == 52, "GetClientMode is slot 52");
_Static_assert(SLOT_OF(Reserved53) == 53, "Reserved53 is slot 53");
_Static_assert(SLOT_OF(UnmuteSpeakerEx) == 59, "UnmuteSpeakerEx is slot 59");
_Static_assert(SLOT_OF(Advise3) == 70, "Advise3 is slot 70");
_Static_assert(SLOT_OF(Unadvise3) == 71, "Unadvise3 is slot 71");
_Static_assert(SLOT_OF(CanJoinChannel) == 75, "the link handler calls slot 75");
_Static_assert(SLOT_OF(JoinChannel) == 76, "and then slot 76");
_Static_assert(SLOT_OF(RaiseGameEvent93) == 86, "RaiseGameEvent93 is slot 86");
_Static_assert(SLOT_OF(SendChannelText) == 103, "SendChannelText is slot 103");
_Static_assert(SLOT_OF(RequestSubChannel) == 108, "RequestSubChannel is slot 108");
/* The size check also catches a method added after slot 108, which no slot check above would
   notice. */
_Static_assert(sizeof(IIMApplicationVtbl) == 109 * sizeof(void*), "IIMApplication has 109 slots");
_Static_assert(offsetof(IIMApplicationEvents3Vtbl, OnCallBackMsg) == 3 * sizeof(void*), "OnCallBackMsg is slot 3");

extern const ExtendedProxyFileInfo IMApplication_ProxyFileInfo;

/* The NULL entry ends the list that NdrDllGetClassObject walks. */
static const ProxyFileInfo* g_proxyFiles[] = {(const ProxyFileInfo*)&IMApplication_ProxyFileInfo, NULL};
static CStdPSFactoryBuffer g_factoryBuffer;

/* The stubs release themselves through the one factory of this library. */
CSTDSTUBBUFFERRELEASE(&g_factoryBuffer)

HRESULT IMApplicationPS_GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return NdrDllGetClassObject(rclsid, riid, ppv, g_proxyFiles, &IID_IIMApplication, &g_factoryBuffer);
}

HRESULT IMApplicationPS_Register(void)
{
    IUnknown* pFactory = NULL;
    DWORD dwCookie = 0;
    HRESULT hr = IMApplicationPS_GetClassObject(&IID_IIMApplication, &IID_IUnknown, (void**)&pFactory);
    if (FAILED(hr))
        return hr;
    hr = CoRegisterClassObject(&IID_IIMApplication, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwCookie);
    if (SUCCEEDED(hr))
        hr = CoRegisterPSClsid(&IID_IIMApplication, &IID_IIMApplication);
    /* The events interface names the same class id, so one factory serves both. */
    if (SUCCEEDED(hr))
        hr = CoRegisterPSClsid(&IID_IIMApplicationEvents3, &IID_IIMApplication);
    /* COM holds its own reference to a registered class object, so the local one is dropped on
       success and on failure alike. */
    pFactory->lpVtbl->Release(pFactory);
    return hr;
}
