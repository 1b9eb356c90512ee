#pragma once
// What the web page control lets a page reach: http and https addresses,
// and local pictures inside the folders its owner names. Everything else
// (file:, javascript:, res:, data:, UNC paths, other schemes) is refused.
#include <windows.h>

#include <string>
#include <vector>

namespace WebAddress {

// http:// or https:// (any case); backslashes after the scheme are read
// as slashes, as the browser control did.
bool IsWeb(const std::wstring& url);
std::wstring NormaliseWeb(const std::wstring& url);
// A reference of a page resolved against the page's own http(s) address:
// absolute web addresses as they are, "/path" against the host,
// "path" against the page's folder. Empty when the result is no web address.
std::wstring ResolveWeb(const std::wstring& base, const std::wstring& ref);
// A local picture path made absolute and kept when it lies inside one of
// the folders (a relative one: inside the first folder that has the file);
// empty otherwise.
std::wstring LocalPicture(const std::wstring& src, const std::vector<std::wstring>& folders);
// Every byte of the UTF-8 form but the unreserved characters as %XX, for a
// value in a query.
std::wstring PercentEncoded(const std::wstring& text);
// The code page of a Content-Type header's charset; nFallback when it
// names none or one we do not know.
UINT CodePageOfContentType(const std::wstring& contentType, UINT nFallback);
// Bytes of a page in that code page as UTF-16; a sequence cut at the end
// of a capped UTF-8 page is dropped.
std::wstring Decode(const std::string& bytes, UINT nCodePage);

} // namespace WebAddress
