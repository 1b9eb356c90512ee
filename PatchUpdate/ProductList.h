#pragma once
// The product list ("srvproductlist.xml", productlist.xml on the server):
// root "ProductList", elements "Product" (name, addr, reserveaddr, path,
// port, version, flistsha256), and inside a Product the "VersionHistory" groups (name)
// of "Text" lines (name).
#include <cstdint>
#include <string>

// What the worker keeps of the product named "KestrinIM"; 8-bit texts.
struct stProductInfo {
    std::string version;
    std::string addr;
    std::string reserveAddr;
    std::string path;
    uint16_t port = 0;
    // The SHA-256 of this release's file list, as 64 hexadecimal digits:
    // the signed product list vouches for exactly one file list, so an
    // older release's list, though signed too, is never taken for it.
    std::string flistSha256;
};

// Receives the version history in document order.
class IVersionHistorySink {
public:
    virtual void OnVersionBegin(const char* pszName) = 0;
    virtual void OnVersionText(const char* pszText) = 0;
    virtual void OnVersionEnd(const char* pszName) = 0;
    virtual void OnHistoryEnd() = 0;

protected:
    ~IVersionHistorySink() = default;
};

// False when the file does not load or has no root "ProductList". Without
// a Product named exactly "KestrinIM" the reading succeeds and leaves the
// values empty; the first such Product counts.
bool ReadProductList(const std::wstring& file, stProductInfo& info, IVersionHistorySink& sink);
