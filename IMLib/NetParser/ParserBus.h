#pragma once
// How the parsers of categories 3, 5 and 6 raise command-bus events: on the
// client application's bus, synchronously. Without an application or a bus
// the event is skipped; the model changes stand.
#include <windows.h>

void RaiseBusEvent(unsigned nCategory, unsigned nSubId, WPARAM wParam, LPARAM lParam);

template <class T>
inline void RaiseBusEvent(unsigned nCategory, unsigned nSubId, const T* pData, LPARAM lParam)
{
    RaiseBusEvent(nCategory, nSubId, reinterpret_cast<WPARAM>(pData), lParam);
}
