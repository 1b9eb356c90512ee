#include "IMApplicationPS.h"

#include <rpcproxy.h>

extern const ExtendedProxyFileInfo IMApplication_ProxyFileInfo;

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
    if (SUCCEEDED(hr))
        hr = CoRegisterPSClsid(&IID_IIMApplicationEvents3, &IID_IIMApplication);
    pFactory->lpVtbl->Release(pFactory);
    return hr;
}
