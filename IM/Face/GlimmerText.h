#pragma once
// A magic emoticon's text, as the picker page's links and the chat records
// carry it: from its first "http://" the movie's address (a host, "/", a
// path ending in ".swf"), then, after the next "http://", the thumbnail's
// (ending in ".gif"), then fields separated by commas, each but the first
// opened and closed by one character; the fourth field is the name shown.
// The hosts written in the addresses are never used: the files come from
// the configured emoticon server.
#include <string>

struct stGlimmerText {
    // The path after the host's "/", up to and with ".swf" or ".gif".
    std::wstring movieServerPath;
    std::wstring movieFile;
    // Both empty when the text has no thumbnail.
    std::wstring thumbServerPath;
    std::wstring thumbFile;
    std::wstring displayName;

    bool HasThumb() const { return !thumbFile.empty(); }
};

namespace GlimmerText {

const size_t kMaxServerPath = 260;
// A movie or thumbnail name, extension included.
const size_t kMaxFileName = 32;
// Of the text after its first "http://".
const size_t kMaxTextAfterScheme = 1024;

enum enParse {
    PARSE_NO_ADDRESS,  // no "http://" at all
    PARSE_MALFORMED,   // no movie address, a bad name or path, over a limit
    PARSE_OK,
};

// A second address without its "/" or ".gif" leaves the text without a
// thumbnail; a bad name or path in either address makes it malformed.
enParse Parse(const std::wstring& text, stGlimmerText& out);
// The text from its first "http://" on, as 4/5 and 6/95 carry it; empty
// without one.
std::wstring SentPart(const std::wstring& text);
// 1 to 32 characters in all: letters, digits, "_" or "-", then the
// extension (".swf" or ".gif"). Such a name stays inside the magic folder
// and cannot be read as a device or as the player's "*".
bool IsPlainName(const std::wstring& name, const std::wstring& extension);
// The GET object of a server path: "/" and the path's bytes in the system
// OEM code page, everything but letters, digits, "-._~" and "/" encoded as
// %XX. Empty for a path with control characters or over its limit.
std::string RequestObject(const std::wstring& serverPath);

} // namespace GlimmerText
