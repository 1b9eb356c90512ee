/*
 * Reads a channel icon out of a server record and keeps it as a picture file in one folder.
 * ReadChannelIconData checks the lengths and leaves pData pointing into the record, so the record
 * must outlive the StoreDownloaded call that uses it. StoreDownloaded checks the name before
 * building a path from it, then unpacks, writes and converts. ConvertUploaded shares the name
 * check and the conversion for a picture already in the folder.
 */
#include "IM/VoiceChannel/Bus/ChannelIconFiles.h"

#include "IM/HeadImage/HeadFiles.h"
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <windows.h>

namespace {
const size_t kNameField = 65;

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring JpegName(const std::string& fileName)
{
    return HeadFileReplaced(appAnsiToWide(fileName, CP_OEMCP), L".zip", L".jpg");
}
} // namespace

bool ReadChannelIconData(const void* pRecord, size_t nLen, stChannelIconData& data)
{
    CRecordReader in(pRecord, nLen);
    if (!in.Skip(sizeof(stNullUserCmd)) || !in.Read(data.qwChannelID) || !in.Read(data.byResult) ||
        !in.ReadText(data.fileName, kNameField, kNameField) || !in.Read(data.nLength))
        return in.Reject("fixed part");
    // The stated length is compared with what is really left, so later reads of nLength bytes stay
    // inside the record.
    if (in.Remaining() < data.nLength)
        return in.Reject("data");
    // The bytes already read give the offset: a record of 1084 bytes with 1000 remaining puts the
    // data at 84. Extra bytes at the end do not shift it.
    data.pData = static_cast<const uint8_t*>(pRecord) + (nLen - in.Remaining());
    return true;
}

bool CChannelIconFiles::IsIconName(const std::string& fileName)
{
    // At most 64 bytes pass. The name is decoded with the same code page here and in JpegName, so
    // the name checked is the one that reaches the path.
    return !fileName.empty() && fileName.size() < kNameField && appIsBareFileNameA(fileName.c_str(), CP_OEMCP) &&
           IsHeadPictureName(appAnsiToWide(fileName, CP_OEMCP));
}

CChannelIconFiles::EStore CChannelIconFiles::StoreDownloaded(const stChannelIconData& data)
{
    if (!IsIconName(data.fileName)) {
        Release_WriteLogF("Channel icon name of %llu refused\n", static_cast<unsigned long long>(data.qwChannelID));
        return REFUSED;
    }
    MakeHeadFolder(m_folder);
    const std::wstring name = JpegName(data.fileName);
    const std::wstring path = m_folder + name;
    // A file already there is not written again; the new data is ignored and only the conversion
    // is done. For "a.zip" the file looked for is "a.jpg".
    if (Exists(path))
        return Convert(name) ? STORED : REFUSED;
    const bool bPacked = data.fileName.find(".zip") != std::string::npos;
    std::string bytes;
    if (!bPacked && data.nLength > kMaxIconBytes) {
        Release_WriteLogF("Channel icon %s: oversized data\n", data.fileName.c_str());
        return REFUSED;
    }
    if (!bPacked)
        bytes.assign(reinterpret_cast<const char*>(data.pData), data.nLength);
    else if (!InflateHeadFile(data.pData, data.nLength, kMaxIconBytes, bytes)) {
        Release_WriteLogF("Channel icon %s: broken or oversized data\n", data.fileName.c_str());
        return REFUSED;
    }
    if (!WriteHeadFile(path, bytes))
        return SAVE_FAILED;
    // A packed icon counts as stored only once it is converted. If that fails the JPEG stays, and
    // the next download of the name finds it above and tries again.
    return !bPacked || Convert(name) ? STORED : REFUSED;
}

bool CChannelIconFiles::ConvertUploaded(const std::string& fileName)
{
    return IsIconName(fileName) && Convert(JpegName(fileName));
}

bool CChannelIconFiles::Convert(const std::wstring& name)
{
    const std::wstring bitmapName = HeadFileReplaced(name, L".jpg", L".bmp");
    // An unchanged name means there was no ".jpg" to replace, so nothing is converted and no file
    // is deleted.
    if (bitmapName == name)
        return true;
    const std::wstring jpeg = m_folder + name;
    if (!JpegToBitmap(jpeg, m_folder + bitmapName))
        return false;
    ::DeleteFileW(jpeg.c_str());
    return true;
}
