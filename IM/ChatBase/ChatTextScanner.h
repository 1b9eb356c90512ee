#pragma once
// The body of the chat text: plain text with face codes 【/n】, picture
// codes 【i name?minutes】 and, not coded, web and channel links that
// readers recognise in the text. There is no escaping: a typed text of a
// code's shape is that code.
#include <cstdint>
#include <string>
#include <vector>

enum enChatTextItemKind {
    CHATTEXT_TEXT,
    CHATTEXT_FACE,
    CHATTEXT_PICTURE,
    CHATTEXT_WEBLINK,
    CHATTEXT_CHANNELLINK,
};

// One piece of a body. text is the piece exactly as it stands in the body,
// so the pieces joined give the body back.
struct stChatTextItem {
    enChatTextItemKind kind = CHATTEXT_TEXT;
    std::wstring text;
    // Face: its digits; picture: everything between 【i and 】; channel
    // link: the digits after vn://; web link: the address.
    std::wstring inner;
    // Picture: the inner text before its first "?" and after it; a code
    // without "?" has an empty name and empty minutes.
    std::wstring name;
    std::wstring minutes;
    // Face: its number (a number too long for 32 bits reads as the largest);
    // picture: the minutes read as a header number.
    uint32_t nValue = 0;
};

// Options of a scan.
enum {
    CHATSCAN_CHANNEL_LINKS = 0x1,  // vn:// and digits is a channel link
    CHATSCAN_LINK_BAR = 0x2,       // a web link may hold the vertical bar
};

// The pieces of a body, leftmost first. At each place a face code wins over
// a picture code, which wins over a web link, which wins over a channel
// link. A web link is http:, https:, ftp: or file: and at least two
// slashes, or ftp. or www. (letters in either case), followed by one or
// more of the link characters (ASCII letters and digits and _ ` \ - ! @ #
// $ % ^ ~ & * + = ? ( ) < > ; . , : / and, when asked, |); the prefix alone
// is text. Text between matches becomes text pieces.
std::vector<stChatTextItem> ScanChatTextBody(const std::wstring& body, unsigned nOptions);

// True when a picture code names a picture file: the name is 32 lowercase
// hexadecimal digits and ".img", the minutes one or more decimal digits.
// Every reader that joins a received name to a folder or downloads it asks
// this first; a code that fails is no file.
bool IsChatPictureName(const std::wstring& name, const std::wstring& minutes);

// Where the face library keeps face n: its resource type and id.
struct stFaceResource {
    bool bBitmap = false;  // a still bitmap; otherwise a "GIF" resource
    uint16_t nID = 0;      // 0 when no resource can carry the number
};
// 2000-2049: GIF n (special animations); 2050-2100: bitmap n (icons);
// any other n: GIF n + 1000 (the system faces).
stFaceResource GetFaceResource(uint32_t nFace);
