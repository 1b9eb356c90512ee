/*
 * Implements buffered file streams and fixed-size memory streams behind one interface for reading,
 * writing and positioning. FileStream holds at most one block of the file: small requests go
 * through it, while a request larger than the rest of the block goes straight to the file. While a
 * block is held, the stream's position is m_nBuffPos and the file pointer may be elsewhere;
 * without one, the file pointer is the position. Leaving a block therefore means flush, Invalidate
 * and setting the file pointer, in that order. MemStream copies to and from a given piece of
 * memory and tracks a position in it.
 */
#include "WySystem/Stream.h"

#include "WySystem/Log.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>

namespace {
bool IsErrorStatus(Stream::Status eStatus)
{
    return eStatus == Stream::StreamIOError || eStatus == Stream::StreamIllegalCall ||
           eStatus == Stream::StreamUnknownError;
}

bool IsFileError(File::Status eStatus)
{
    return eStatus != File::Ok && eStatus != File::EOS;
}

uint32_t CapabilitiesOf(FileStream::AccessMode eMode)
{
    switch (eMode) {
    case FileStream::Read:
        return Stream::StreamRead | Stream::StreamPosition;
    case FileStream::ReadWrite:
        return Stream::StreamRead | Stream::StreamWrite | Stream::StreamPosition;
    default:
        return Stream::StreamWrite | Stream::StreamPosition;
    }
}
} // namespace

Stream::~Stream() = default;

bool Stream::write(const char* pszText)
{
    return pszText && _write(pszText, static_cast<uint32_t>(strlen(pszText)), nullptr);
}

bool Stream::write(const wchar_t* pszText)
{
    // The length is in bytes without the terminator: with the two-byte wchar_t of Windows, three
    // characters write 6 bytes.
    return pszText && _write(pszText, static_cast<uint32_t>(wcslen(pszText) * sizeof(wchar_t)), nullptr);
}

unsigned char* Stream::getPointer()
{
    unsigned char* p = getBuffer();
    return p ? p + getPosition() : nullptr;
}

const wchar_t* Stream::getStatusString(Status eStatus)
{
    static const wchar_t* const kNames[] = {L"StreamOk",          L"StreamIOError", L"StreamEOS",
                                            L"StreamIllegalCall", L"StreamClosed",  L"StreamUnknownError"};
    // The names stand in the order of the Status values.
    unsigned n = static_cast<unsigned>(eStatus);
    return n < sizeof(kNames) / sizeof(kNames[0]) ? kNames[n] : L"Invalid Stream::Status";
}

FileStream::FileStream()
    : m_nStreamCaps(0), m_pBuffer(nullptr), m_nBlockSize(0), m_bOwnBuffer(true), m_nBuffHead(BUFFER_INVALID),
      m_nBuffPos(0), m_nBuffTail(0), m_bDirty(false), m_bEndOf(false)
{
}

FileStream::FileStream(const wchar_t* pszFilename, AccessMode eMode) : FileStream()
{
    open(pszFilename, eMode, true);
}

FileStream::~FileStream()
{
    close();
    if (m_bOwnBuffer)
        delete[] m_pBuffer;
}

void FileStream::ResetBuffer()
{
    Invalidate();
    m_nBuffPos = m_nBuffTail = 0;
    m_bDirty = false;
    m_bEndOf = false;
}

// Arguments are checked before the current file is closed, so a bad call leaves that file open.
// Capabilities are granted only once the new file has opened, so a failed open leaves the stream
// without them.
bool FileStream::open(const wchar_t* pszFilename, AccessMode eMode, bool bRandomAccess)
{
    if (!WY_CHECK(pszFilename, "NULL != i_pFilename"))
        return false;
    if (!WY_CHECK(static_cast<unsigned>(eMode) <= Update, "FileStream::open: bad access mode"))
        return false;
    // Dirty bytes of a file still open go out before it is left.
    close();
    if (!m_pBuffer) {
        m_pBuffer = new (std::nothrow) unsigned char[BLOCK_SIZE];
        m_bOwnBuffer = true;
    }
    // A caller's block keeps its own length.
    if (m_bOwnBuffer)
        m_nBlockSize = BLOCK_SIZE;
    if (!m_pBuffer) {
        Stream::setStatus(StreamUnknownError);
        return false;
    }
    ResetBuffer();
    File::Status eResult = m_file.open(pszFilename, static_cast<File::AccessMode>(eMode), bRandomAccess);
    Stream::setStatus(static_cast<Status>(eResult));
    if (eResult != File::Ok)
        return false;
    m_nStreamCaps = CapabilitiesOf(eMode);
    return true;
}

void FileStream::close()
{
    if (getStatus() == StreamClosed)
        return;
    // Must come first: flush needs the open file and the StreamWrite capability, both gone after
    // the next steps.
    flush();
    File::Status eResult = m_file.close();
    WY_CHECK(File::Closed == eResult, "File::Closed == closeResult");
    m_nStreamCaps = 0;
    ResetBuffer();
    Stream::setStatus(StreamClosed);
}

// Swaps the block for the caller's memory, which the stream goes on using but does not free. A
// held block is flushed and dropped first, because a new block length changes where each file
// offset sits; the file pointer then takes over the position.
void FileStream::setBuf(unsigned char* pBuffer, uint32_t nLength)
{
    if (!WY_CHECK(pBuffer && nLength, "NULL != i_pBuffer && 0 != i_nLength"))
        return;
    if (IsBuffered()) {
        uint32_t nPos = m_nBuffPos;
        flush();
        Invalidate();
        SyncFilePointer(nPos);
    }
    if (m_bOwnBuffer)
        delete[] m_pBuffer;
    m_pBuffer = pBuffer;
    m_nBlockSize = nLength;
    m_bOwnBuffer = false;
}

void FileStream::setStatus(File::Status eStatus)
{
    if (!WY_CHECK(static_cast<unsigned>(eStatus) <= File::UnknownError, "FileStream::setStatus: invalid error mode"))
        return;
    // An error stays until the stream is opened again.
    if (IsErrorStatus(getStatus()))
        return;
    // The cast relies on both Status enums giving the same outcome the same value.
    Stream::setStatus(static_cast<Status>(eStatus));
}

void FileStream::calcBlockHead(uint32_t nOffset, uint32_t* pBlockHead) const
{
    if (WY_CHECK(pBlockHead, "NULL != o_blockHead"))
        *pBlockHead = nOffset - BlockOffset(nOffset);
}

// Both bounds are file offsets, and the tail is inclusive. With a block length of 4096, for
// example, offset 5000 lies in the block from 4096 to 8191, at index 904.
void FileStream::calcBlockBounds(uint32_t nOffset, uint32_t* pBlockHead, uint32_t* pBlockTail) const
{
    if (!WY_CHECK(pBlockHead, "NULL != o_blockHead") || !WY_CHECK(pBlockTail, "NULL != o_blockTail"))
        return;
    *pBlockHead = nOffset - BlockOffset(nOffset);
    *pBlockTail = *pBlockHead + m_nBlockSize - 1;
}

uint32_t FileStream::getPosition() const
{
    WY_CHECK(IsOpen(), "FileStream::getPosition: the stream isn't open");
    WY_CHECK(hasCapability(StreamPosition), "FileStream::getPosition(): lacks positioning capability");
    if (IsBuffered())
        return m_nBuffPos;
    return IsOpen() ? m_file.getPosition() : 0;
}

uint32_t FileStream::getSize()
{
    if (!IsOpen())
        return 0;
    uint32_t nSize = m_file.getSize();
    // Bytes written past the end may still be only in the block: if the file has 100 bytes and the
    // dirty block ends at offset 119, the size is 120.
    if (m_bDirty && WY_CHECK(IsBuffered(), "FileStream::getSize(): buffer must be valid if its dirty"))
        nSize = std::max(nSize, m_nBuffTail + 1);
    return nSize;
}

// A sticky end of file in the file would refuse a read that is no longer
// at the end, so the pointer is set again then too.
bool FileStream::SyncFilePointer(uint32_t nOffset)
{
    if (m_file.getPosition() == nOffset && m_file.getStatus() != File::EOS)
        return true;
    File::Status eResult = m_file.setPosition(nOffset, true);
    if (!IsFileError(eResult))
        return true;
    setStatus(eResult);
    return false;
}

bool FileStream::setPosition(uint32_t nOffset)
{
    if (!WY_CHECK(IsOpen(), "FileStream::setPosition: the stream isn't open"))
        return false;
    if (!WY_CHECK(hasCapability(StreamPosition), "FileStream::setPosition: lacks positioning capability"))
        return false;
    // Within the held block only m_nBuffPos moves, and dirty bytes stay unwritten. Offsets beyond
    // m_nBuffTail are not taken here, so a later write cannot leave a gap of unfilled bytes in the
    // block.
    if (IsBuffered() && nOffset >= m_nBuffHead && nOffset <= m_nBuffTail) {
        m_nBuffPos = nOffset;
        return true;
    }
    if (!flush())
        return false;
    Invalidate();
    File::Status eResult = m_file.setPosition(nOffset, true);
    setStatus(eResult);
    m_bEndOf = eResult == File::EOS;
    return !IsFileError(eResult);
}

bool FileStream::flush()
{
    if (!m_pBuffer || !m_bDirty)
        return true;
    if (!WY_CHECK(IsBuffered(), "false == m_bDirty || BUFFER_INVALID != m_nBuffHead")) {
        m_bDirty = false;
        return false;
    }
    if (!WY_CHECK(hasCapability(StreamWrite), "hasCapability(StreamWrite)"))
        return false;
    if (m_file.getPosition() != m_nBuffHead) {
        File::Status eMoved = m_file.setPosition(m_nBuffHead, true);
        if (IsFileError(eMoved)) {
            setStatus(eMoved);
            return false;
        }
    }
    // Only the valid bytes go out: a block held from 5000 to 5099 writes 100 bytes. The block
    // stays held afterwards, and after an error m_bDirty stays set because the bytes still count
    // as unwritten.
    File::Status eResult = m_file.write(m_pBuffer + BlockOffset(m_nBuffHead), m_nBuffTail - m_nBuffHead + 1);
    setStatus(eResult);
    if (eResult == File::EOS)
        m_bEndOf = true;
    if (IsFileError(eResult))
        return false;
    m_bDirty = false;
    return true;
}

// Loads from nOffset to the end of its block, so m_nBuffHead may lie inside the block. At offset
// 5000 with 4096-byte blocks it asks for 3192 bytes, stored from index 904; if 50 arrive, the tail
// is 5049. The old block is dropped, so the caller must flush first. A true result does not prove
// that a block is held: at the end of the file there is none.
bool FileStream::fillBuffer(uint32_t nOffset)
{
    WY_CHECK(IsOpen(), "0 != m_nStreamCaps");
    WY_CHECK(!m_bDirty, "false == m_bDirty");
    Invalidate();
    if (!SyncFilePointer(nOffset))
        return false;
    m_nBuffPos = nOffset;
    uint32_t nInBlock = BlockOffset(nOffset);
    uint32_t nRead = 0;
    File::Status eResult = m_file.read(m_pBuffer + nInBlock, m_nBlockSize - nInBlock, &nRead);
    if (IsFileError(eResult)) {
        setStatus(eResult);
        return false;
    }
    if (nRead == 0) {
        // Nothing left at this place: the reader has reached the end.
        m_bEndOf = true;
        Stream::setStatus(StreamEOS);
        return true;
    }
    m_nBuffHead = nOffset;
    m_nBuffTail = nOffset + nRead - 1;
    if (eResult == File::EOS)
        m_bEndOf = true;
    return true;
}

// Takes what the held block still has, then gets the rest from the file, directly or through a new
// block. Meeting the end of the file returns true with fewer bytes, so callers must look at
// *pRead.
bool FileStream::_read(void* pDst, uint32_t nBytes, uint32_t* pRead)
{
    if (pRead)
        *pRead = 0;
    if (!WY_CHECK(IsOpen(), "0 != m_nStreamCaps"))
        return false;
    if (!WY_CHECK(hasCapability(StreamRead), "FileStream::_read: file stream lacks capability")) {
        Stream::setStatus(StreamIllegalCall);
        return false;
    }
    if (getStatus() != StreamOk)
        return false;
    if (nBytes == 0)
        return true;
    if (!WY_CHECK(pDst, "NULL != o_pBuffer"))
        return false;
    unsigned char* pOut = static_cast<unsigned char*>(pDst);
    uint32_t nDone = 0;
    if (IsBuffered()) {
        uint32_t nAvail = m_nBuffPos <= m_nBuffTail ? m_nBuffTail + 1 - m_nBuffPos : 0;
        nDone = std::min(nBytes, nAvail);
        memcpy(pOut, m_pBuffer + BlockOffset(m_nBuffPos), nDone);
        m_nBuffPos += nDone;
        if (pRead)
            *pRead = nDone;
        if (nDone == nBytes)
            return true;
        uint32_t nPos = m_nBuffPos;
        if (!flush())
            return false;
        Invalidate();
        if (!SyncFilePointer(nPos))
            return false;
    }
    // Past the end, with or without a block left behind.
    if (m_bEndOf) {
        Stream::setStatus(StreamEOS);
        return true;
    }
    uint32_t nPos = m_file.getPosition();
    uint32_t nRest = nBytes - nDone;
    uint32_t nBlockHead = 0, nBlockTail = 0;
    calcBlockBounds(nPos, &nBlockHead, &nBlockTail);
    // With 4096-byte blocks, 3192 bytes are left in the block at offset 5000: a request for 4000
    // is read straight into the caller's memory, one for 3192 or less goes through the block.
    if (nRest > nBlockTail - nPos + 1) {
        uint32_t nRead = 0;
        File::Status eResult = m_file.read(pOut + nDone, nRest, &nRead);
        if (pRead)
            *pRead = nDone + nRead;
        if (IsFileError(eResult)) {
            setStatus(eResult);
            return false;
        }
        if (eResult == File::EOS) {
            m_bEndOf = true;
            if (nRead == 0)
                Stream::setStatus(StreamEOS);
        }
        return true;
    }
    if (!fillBuffer(nPos))
        return false;
    // The end was met; *pRead already counts the bytes taken from the old block.
    if (!IsBuffered())
        return true;
    uint32_t nCopy = std::min(nRest, m_nBuffTail + 1 - m_nBuffPos);
    memcpy(pOut + nDone, m_pBuffer + BlockOffset(m_nBuffPos), nCopy);
    m_nBuffPos += nCopy;
    if (pRead)
        *pRead = nDone + nCopy;
    return true;
}

// Fills up the held block, then writes the rest straight to the file or starts a new block with
// it. *pWritten also counts bytes that are only buffered, so a disk error may surface in a later
// call that flushes them.
bool FileStream::_write(const void* pSrc, uint32_t nBytes, uint32_t* pWritten)
{
    if (pWritten)
        *pWritten = 0;
    if (!WY_CHECK(IsOpen(), "FileStream::_write: the stream isn't open"))
        return false;
    if (!WY_CHECK(pSrc || nBytes == 0, "FileStream::_write: NULL source buffer pointer on non-zero write request"))
        return false;
    if (!WY_CHECK(hasCapability(StreamWrite), "FileStream::_write: file stream lacks capability")) {
        Stream::setStatus(StreamIllegalCall);
        return false;
    }
    // Writing at the end extends the file, so StreamEOS does not stop a write as it stops a read.
    if (getStatus() != StreamOk && getStatus() != StreamEOS)
        return false;
    if (nBytes == 0)
        return true;
    const unsigned char* pIn = static_cast<const unsigned char*>(pSrc);
    uint32_t nDone = 0;
    if (IsBuffered()) {
        uint32_t nBlockHead = 0, nBlockTail = 0;
        // The bounds come from m_nBuffHead because m_nBuffPos may already belong to the next
        // block: once 4096 to 8191 is full it is 8192, and the room must come out as 0.
        calcBlockBounds(m_nBuffHead, &nBlockHead, &nBlockTail);
        uint32_t nRoom = m_nBuffPos <= nBlockTail ? nBlockTail - m_nBuffPos + 1 : 0;
        nDone = std::min(nBytes, nRoom);
        if (nDone > 0) {
            if (!WY_CHECK(m_nBuffPos - nBlockHead < m_nBlockSize, "FileStream::_write: out of bounds buffer position"))
                return false;
            memcpy(m_pBuffer + (m_nBuffPos - nBlockHead), pIn, nDone);
            m_nBuffPos += nDone;
            // Overwriting must not shorten the block: with 5000 to 5099 held, 10 bytes at 5050
            // leave the tail at 5099, while 100 bytes move it to 5149.
            m_nBuffTail = std::max(m_nBuffTail, m_nBuffPos - 1);
            m_bDirty = true;
        }
        if (pWritten)
            *pWritten = nDone;
        if (nDone == nBytes)
            return true;
    }
    // Taken before flush and Invalidate, since flush moves the file pointer and Invalidate gives
    // up the block that m_nBuffPos refers to.
    uint32_t nPos = IsBuffered() ? m_nBuffPos : m_file.getPosition();
    if (!flush())
        return false;
    Invalidate();
    if (!SyncFilePointer(nPos))
        return false;
    uint32_t nRest = nBytes - nDone;
    uint32_t nBlockHead = 0, nBlockTail = 0;
    calcBlockBounds(nPos, &nBlockHead, &nBlockTail);
    if (nRest > nBlockTail - nPos + 1) {
        uint32_t nWritten = 0;
        File::Status eResult = m_file.write(pIn + nDone, nRest, &nWritten);
        setStatus(eResult);
        if (pWritten)
            *pWritten = nDone + nWritten;
        return !IsFileError(eResult);
    }
    // The new block starts without reading the file. With m_nBuffHead at nPos, earlier bytes of
    // the block do not count as valid, and flush will not write them.
    memcpy(m_pBuffer + (nPos - nBlockHead), pIn + nDone, nRest);
    m_nBuffHead = nPos;
    m_nBuffPos = nPos + nRest;
    m_nBuffTail = m_nBuffPos - 1;
    m_bDirty = true;
    if (pWritten)
        *pWritten = nBytes;
    return true;
}

// The stream cannot grow beyond nSize. With bOwnBuffer the memory must come from new unsigned
// char[], as the destructor uses delete[].
MemStream::MemStream(uint32_t nSize, void* pBuffer, bool bAllowRead, bool bAllowWrite, bool bOwnBuffer)
    : m_nSize(nSize), m_pBuffer(static_cast<unsigned char*>(pBuffer)), m_bOwnBuffer(bOwnBuffer), m_nCaps(0),
      m_nPosition(0)
{
    WY_CHECK(nSize != 0, "Invalid buffer size");
    WY_CHECK(bAllowRead || bAllowWrite, "Either write or read must be allowed");
    // Without memory there is nothing to read or write: the stream stays closed.
    if (!WY_CHECK(pBuffer, "Invalid buffer pointer"))
        return;
    if (bAllowRead)
        m_nCaps |= StreamRead;
    if (bAllowWrite)
        m_nCaps |= StreamWrite;
    setStatus(StreamOk);
}

MemStream::~MemStream()
{
    if (m_bOwnBuffer)
        delete[] m_pBuffer;
    setStatus(StreamClosed);
}

bool MemStream::hasCapability(Capability eCap) const
{
    if (getStatus() == StreamClosed)
        return false;
    return eCap == StreamPosition || (m_nCaps & eCap) != 0;
}

uint32_t MemStream::getSize()
{
    WY_CHECK(getStatus() != StreamClosed, "Stream not open, size undefined");
    return m_nSize;
}

uint32_t MemStream::getPosition() const
{
    WY_CHECK(getStatus() != StreamClosed, "Position of a closed stream is undefined");
    return m_nPosition;
}

bool MemStream::setPosition(uint32_t nOffset)
{
    if (!WY_CHECK(getStatus() != StreamClosed, "SetPosition of a closed stream is not allowed"))
        return false;
    // The size itself is a valid position, the end: in a stream of 10 bytes, 10 is accepted with
    // StreamEOS, while 11 is refused and the position stays.
    if (!WY_CHECK(nOffset <= m_nSize, "Invalid position")) {
        setStatus(StreamUnknownError);
        return false;
    }
    m_nPosition = nOffset;
    setStatus(m_nPosition == m_nSize ? StreamEOS : StreamOk);
    return true;
}

bool MemStream::_read(void* pDst, uint32_t nBytes, uint32_t* pRead)
{
    if (pRead)
        *pRead = 0;
    if (!WY_CHECK(getStatus() != StreamClosed, "Attempted read from a closed stream"))
        return false;
    if (nBytes == 0)
        return true;
    if (!WY_CHECK(pDst, "Invalid output buffer"))
        return false;
    if (!(m_nCaps & StreamRead)) {
        setStatus(StreamIllegalCall);
        return false;
    }
    // m_nPosition never exceeds m_nSize, so the subtraction cannot wrap. At position 7 of 10, a
    // request for 5 copies 3, sets StreamEOS and returns false, whereas a short FileStream read
    // returns true. A request for exactly 3 leaves StreamOk.
    uint32_t nCopy = std::min(nBytes, m_nSize - m_nPosition);
    memcpy(pDst, m_pBuffer + m_nPosition, nCopy);
    m_nPosition += nCopy;
    if (pRead)
        *pRead = nCopy;
    setStatus(nCopy < nBytes ? StreamEOS : StreamOk);
    return nCopy == nBytes;
}

bool MemStream::_write(const void* pSrc, uint32_t nBytes, uint32_t* pWritten)
{
    if (pWritten)
        *pWritten = 0;
    if (!WY_CHECK(getStatus() != StreamClosed, "Attempted write to a closed stream"))
        return false;
    if (nBytes == 0)
        return true;
    if (!WY_CHECK(pSrc, "Invalid input buffer"))
        return false;
    if (!(m_nCaps & StreamWrite)) {
        setStatus(StreamIllegalCall);
        return false;
    }
    uint32_t nCopy = std::min(nBytes, m_nSize - m_nPosition);
    memcpy(m_pBuffer + m_nPosition, pSrc, nCopy);
    m_nPosition += nCopy;
    if (pWritten)
        *pWritten = nCopy;
    // Unlike a read, a write that just reaches the end already sets StreamEOS. One that does not
    // fit stores what it can and returns false: 5 bytes at position 7 of 10 store 3.
    setStatus(m_nPosition == m_nSize ? StreamEOS : StreamOk);
    return nCopy == nBytes;
}
