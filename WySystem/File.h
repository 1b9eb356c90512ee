#pragma once
#include "WySystem/ScopedHandle.h"
#include "WySystem/WySystemDef.h"

#include <string>

// A thin wrapper over one Windows file handle. Every call reports a
// File::Status; an error status is sticky: reads, writes and positioning
// return it unchanged until the file is closed and opened again.
class WYSYSTEM_API File {
public:
    enum Status {
        Ok = 0,
        IOError = 1,
        EOS = 2,  // end of file reached
        IllegalCall = 3,
        Closed = 4,
        UnknownError = 5,
    };
    enum Capability {
        FileRead = 1,
        FileWrite = 2,
    };
    enum AccessMode {
        Read = 0,       // must exist; others may read
        Write = 1,      // created, or emptied when it exists
        ReadWrite = 2,  // opened, or created when missing
        Update = 3,     // write only; opened or created, contents kept
    };

    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // An open file is closed first. Forward slashes are reported and turned
    // into backslashes.
    Status open(const wchar_t* pszFilename, AccessMode eMode, bool bRandomAccess);
    Status close();

    // One system call each; a short read gives EOS. The count out, when
    // given, receives the bytes moved (0 when nothing was tried).
    Status read(void* pDst, uint32_t nBytes, uint32_t* pRead = nullptr);
    Status write(const void* pSrc, uint32_t nBytes, uint32_t* pWritten = nullptr);
    // From the start, or by nOffset taken as signed from the current place.
    // EOS when the new place is at or beyond the end.
    Status setPosition(uint32_t nOffset, bool bAbsolute = true);
    uint32_t getPosition() const;
    // 0 unless the status is Ok or EOS.
    uint32_t getSize();
    Status flush();

    Status getStatus() const { return m_eStatus; }
    bool hasCapability(Capability eCap) const { return (m_nCapabilities & eCap) != 0; }
    HANDLE getHandle() const { return m_handle.Get(); }
    const wchar_t* GetFileName() const { return m_strName.c_str(); }
    const wchar_t* GetFilePath() const { return m_strPath.c_str(); }

    static void backslash(wchar_t* pszText);
    static void forwardslash(wchar_t* pszText);

protected:
    Status setStatus(Status eStatus);
    // Maps the calling thread's last system error.
    Status setStatus();

private:
    std::wstring m_strPath;
    std::wstring m_strName;
    CFileHandle m_handle;
    Status m_eStatus;
    uint32_t m_nCapabilities;

    static uint32_t s_dwAllocationGranularity;
};
