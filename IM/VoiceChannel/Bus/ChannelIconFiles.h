#pragma once
// The channel icons the server sends (13/191) and the upload it confirms
// (13/193), kept in the user's channel-icon folder. The server's file name
// becomes part of a path, so only a bare file name is taken; packed data
// (a ".zip" name) is inflated within the size of an icon before anything is
// written; files are written under a temporary name and then renamed, and a
// JPEG picture is deleted only once its bitmap is saved, so a failure keeps
// the icon there was. UI thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

// 13/191: result at 14, file name at 15 (65 bytes), data length at 80, data
// from 84. The data points into the record.
struct stChannelIconData {
    uint64_t qwChannelID = 0;
    uint8_t byResult = 0;
    std::string fileName;
    const uint8_t* pData = nullptr;
    uint32_t nLength = 0;
};

// False, logged, when the record is shorter than its fixed part or than the
// length it gives.
bool ReadChannelIconData(const void* pRecord, size_t nLen, stChannelIconData& data);

class CChannelIconFiles {
public:
    // Largest icon file once unpacked.
    static const uint32_t kMaxIconBytes = 51200;

    enum EStore { STORED, REFUSED, SAVE_FAILED };

    // folder ends in a backslash.
    explicit CChannelIconFiles(std::wstring folder) : m_folder(std::move(folder)) {}

    // A name the server may give: a bare file name of the record's field
    // that ends in ".zip", ".jpg" or ".bmp".
    static bool IsIconName(const std::string& fileName);
    // The file of the icon, its bitmap once converted. SAVE_FAILED when the
    // file could not be made, REFUSED for a bad name, data larger than
    // kMaxIconBytes (unpacked), a broken packed stream or a picture that
    // did not convert.
    EStore StoreDownloaded(const stChannelIconData& data);
    // The uploaded icon's picture (the ".zip" name as ".jpg") turned into
    // its bitmap; false for a bad name or a picture that did not convert.
    bool ConvertUploaded(const std::string& fileName);

private:
    // The folder's JPEG file of that name turned into its bitmap; a name
    // without ".jpg" stays as it is.
    bool Convert(const std::wstring& name);

    std::wstring m_folder;
};
