#pragma once
#include <objbase.h>

// Joins the calling thread to a single-threaded COM apartment for the life of
// the object. It leaves only when it joined: a thread already in another kind
// of apartment keeps its own count.
class CComApartment {
public:
    CComApartment() : m_bJoined(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~CComApartment()
    {
        if (m_bJoined)
            ::CoUninitialize();
    }
    CComApartment(const CComApartment&) = delete;
    CComApartment& operator=(const CComApartment&) = delete;
    bool Joined() const { return m_bJoined; }

private:
    bool m_bJoined;
};
