#pragma once
// "data\validflash.xml": the address of the web page that lists the sites
// Flash movies of channel announcements may come from.
#include <string>

enum enValidFlashRead {
    VALIDFLASH_PAGE,      // the page address was read
    VALIDFLASH_UNREAD,    // no file, or a root without a child: the user is told
    VALIDFLASH_NO_PAGE,   // another root, no second level or no "page": nothing is said
};

// The "page" attribute of the first element below the first child of the
// root "validflash".
enValidFlashRead ReadValidFlashPage(const std::wstring& path, std::string& page);
