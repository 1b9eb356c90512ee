#pragma once
// The file list (flist.xml): root "files", one element "file" per file with
// the attributes path, md5, sha256 and size (the others are not used here).
#include <string>

class UpdateFileTable;

class CFListHelper {
public:
    // Reads the file into the table; false when it does not load or has no
    // root "files". An element is skipped when its path is missing or is
    // not a path inside the program folder, or when it lacks an md5 of 32
    // or a sha256 of 64 hexadecimal digits: nothing is installed unchecked,
    // and never by MD5 alone. A repeated path overwrites the earlier values
    // of its entry.
    static bool LoadFList(const std::wstring& file, UpdateFileTable& table);
};
