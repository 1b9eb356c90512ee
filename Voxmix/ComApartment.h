#pragma once
#include <objbase.h>

// Joins the calling thread to a single-threaded COM apartment for the life of
// the object. It leaves only when it joined: a thread already in another kind
// of apartment keeps its own count.
class CComApartment {
public:
    CComApartment() : m_joined(SUCCEEDED(CoInitialize(nullptr))) {}
    ~CComApartment()
    {
        if (m_joined)
            CoUninitialize();
    }
    CComApartment(const CComApartment&) = delete;
    CComApartment& operator=(const CComApartment&) = delete;

private:
    bool m_joined;
};
