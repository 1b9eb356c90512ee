#pragma once
// The interface of the client's COM server and its proxy/stub, compiled from
// IMApplication.idl. Every process that calls or serves the interface links
// this library and registers the proxy/stub in process before the first
// call: nothing of it is written to the registry.
#include "IMApplication.h"

#ifdef __cplusplus
extern "C" {
#endif

// The proxy/stub factory's class object (riid names the interface wanted);
// its class id is IID_IIMApplication and it serves both interfaces.
HRESULT IMApplicationPS_GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);

// Registers the proxy/stub factory in this process for both interfaces;
// S_OK when both interfaces now marshal through it. COM must be initialised
// on the thread. The registration lives as long as the apartment.
HRESULT IMApplicationPS_Register(void);

#ifdef __cplusplus
}
#endif
