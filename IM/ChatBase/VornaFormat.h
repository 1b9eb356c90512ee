#pragma once
// The announcement markup: editor HTML in which pictures, Flash movies,
// media objects and system faces stand as bracket tags ([I], [F], [M],
// [S]: source "(" width "_" height "/)"), behind an optional update stamp
// "[VnT]yyyy-mm-dd hh:mm:ss[/VnT]". The writer turns the editor's HTML
// into markup, one reader turns markup back into editor HTML, the other
// into HTML for the display. Markup comes from other users: the display
// reader keeps text, line breaks, bold, italic, underline and font, faces,
// http and https pictures and links only, and shows Flash and media as
// text naming their address.
#include "IMBaseLib/IMDateTime.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// What the editor knows of an element it made.
struct stWebEditItem {
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    // The address, or for a face the number text of its tag.
    std::wstring strSrc;
};
typedef std::map<std::wstring, stWebEditItem> WebEditItemMap;

// The fields of one tag: false when its size part holds no "_".
struct stVornaTag {
    std::wstring source;
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
};
bool ReadVornaTag(const std::wstring& tag, stVornaTag& fields);

// The allowed-Flash test: the settings exist and the address's host is
// one of their Flash hosts or lies under one.
bool IsVornaFlashUrl(const std::wstring& url);

// Every script element cut out, again until none is left.
std::wstring RemoveScriptElements(const std::wstring& html);

// The size an element's tag gives: "WIDTH: " and "HEIGHT: " each with a
// later "px" first, else "width=" and "height="; false when neither is
// complete.
bool ReadElementSize(const std::wstring& tag, uint32_t& nWidth, uint32_t& nHeight);
// The text after "ID=" (else "id=") up to the next blank; empty without.
std::wstring ReadElementId(const std::wstring& tag);
// HTML with only the tags the display keeps (line breaks, bold, italic,
// underline, font with colour, size and face); the text between stays.
std::wstring KeepDisplayTags(const std::wstring& html);

// The writer: editor body HTML to markup (without stamp).
std::wstring WriteVornaFormat(const std::wstring& html, const WebEditItemMap& items, bool bCheckFlash);

// The editor reader. newId gives a fresh element id, false when it cannot;
// the conversion then ends there. The stamp passes unchanged.
std::wstring ReadVornaFormatForEditor(const std::wstring& markup, const std::wstring& programFolder,
                                      const std::function<bool(std::wstring&)>& newId, WebEditItemMap& items);

struct stVornaDisplay {
    std::wstring programFolder;
    bool bSafeLink = true;
    bool bCheckFlash = false;
    // The link-check page; links go straight to their address when empty.
    std::wstring safeLinkPage;
};
// The display reader: markup body to display HTML.
std::wstring ReadVornaFormatForDisplay(const std::wstring& markup, const stVornaDisplay& display);

// The href of a link text: through the link-check page with the text
// percent-encoded, or the text with "http://" in front when it names no
// scheme.
std::wstring VornaLinkHref(const std::wstring& link, const std::wstring& safeLinkPage);
// Attribute values and text of our own written into HTML.
std::wstring EscapeHtmlAttribute(const std::wstring& text);

std::wstring FormatUpdateStamp(const stIMDateTime& time);
// A stamp at the very start ("[/VnT]" before index 30): true with the 19
// characters of its time and the body behind it.
bool SplitUpdateStamp(const std::wstring& text, std::wstring& time, std::wstring& body);

// An element id from a GUID: "{%4X-%2X-%2X-%1X%1X-%1X%1X%1X%1X%1X%1X}".
std::wstring FormatElementId(const GUID& guid);
