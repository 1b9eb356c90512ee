/*
 * Drives File against real files in a temporary folder and checks the status each call returns as
 * well as the bytes that end up on disk. The fixture only supplies paths, and each test fills its
 * file with WriteWholeFile before a File opens it. Two kinds of trouble are kept apart: a wrong
 * call is refused and leaves the status as it was, while a system error stays in the object and
 * blocks later calls until the next open. Reaching the end is a status of its own, and moving back
 * clears it.
 */
#include "WySystem/File.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

namespace {
class FileTest : public ::testing::Test {
protected:
    std::wstring Path(const wchar_t* name) { return m_dir.File(name); }
    CTempDir m_dir;
};
} // namespace

TEST_F(FileTest, ShortReadGivesEndOfFileUntilRepositioned)
{
    WriteWholeFile(Path(L"sixty.bin"), std::string(60, 'z'));
    File f;
    ASSERT_EQ(File::Ok, f.open(Path(L"sixty.bin").c_str(), File::Read, false));
    char buf[100];
    // Starts at 99 so the test can tell that read writes the count even when it returns EOS: 60
    // for the short read, then 0.
    uint32_t n = 99;
    EXPECT_EQ(File::EOS, f.read(buf, 100, &n));
    EXPECT_EQ(60u, n);
    EXPECT_EQ(File::EOS, f.read(buf, 100, &n));
    EXPECT_EQ(0u, n);  // nothing was read
    EXPECT_EQ(File::Ok, f.setPosition(0, true));
    EXPECT_EQ(File::Ok, f.read(buf, 10, &n));
    EXPECT_EQ(10u, n);
    // The offset is unsigned but counts as signed in a relative move: from 10, -4 leads to 6.
    EXPECT_EQ(File::Ok, f.setPosition(static_cast<uint32_t>(-4), false));
    EXPECT_EQ(6u, f.getPosition());
    // Position 60 of a 60-byte file is the end, so the move itself already reports EOS.
    EXPECT_EQ(File::EOS, f.setPosition(60, true));
    EXPECT_EQ(60u, f.getSize());
}

TEST_F(FileTest, AccessModesCreateKeepOrEmptyAsTheyShould)
{
    struct Case {
        const char* name;
        File::AccessMode mode;
        bool exists;
        File::Status status;
        const char* after;  // contents after writing "AB" at 0; null: no write
    };
    // Writing "AB" at the start shows what open did to "abcdef": Write emptied the file and leaves
    // "AB", Update kept it and leaves "ABcdef".
    const Case kCases[] = {
        {"read missing", File::Read, false, File::IOError, nullptr},
        {"read existing", File::Read, true, File::Ok, nullptr},
        {"write empties", File::Write, true, File::Ok, "AB"},
        {"read-write creates", File::ReadWrite, false, File::Ok, "AB"},
        {"update creates", File::Update, false, File::Ok, "AB"},
        {"update keeps", File::Update, true, File::Ok, "ABcdef"},
    };
    for (const Case& c : kCases) {
        std::wstring path = Path(L"mode.bin");
        // All rows share one path, so the file of the row before must go first. On the first row
        // there is nothing to delete, and the result is ignored.
        DeleteFileW(path.c_str());
        if (c.exists)
            WriteWholeFile(path, "abcdef");
        File f;
        EXPECT_EQ(c.status, f.open(path.c_str(), c.mode, true)) << c.name;
        if (c.after) {
            EXPECT_EQ(File::Ok, f.write("AB", 2)) << c.name;
            // Closed before the file is read back, since an open writer shuts readers out.
            f.close();
            EXPECT_EQ(c.after, ReadWholeFile(path)) << c.name;
        }
    }
}

TEST_F(FileTest, ReadModeSharesOnlyWithReaders)
{
    std::wstring path = Path(L"shared.bin");
    WriteWholeFile(path, "data");
    File reader, other;
    ASSERT_EQ(File::Ok, reader.open(path.c_str(), File::Read, true));
    EXPECT_EQ(File::Ok, other.open(path.c_str(), File::Read, true));
    // With this second reader gone, the refusal that follows can only come from the first one.
    other.close();
    EXPECT_EQ(File::IOError, other.open(path.c_str(), File::Update, true));  // sharing violation
    reader.close();
    File writer;
    ASSERT_EQ(File::Ok, writer.open(path.c_str(), File::Write, true));
    EXPECT_EQ(File::IOError, other.open(path.c_str(), File::Read, true));
}

TEST_F(FileTest, ForwardSlashesAreStoredAsBackslashes)
{
    std::wstring path = Path(L"slash.txt");
    WriteWholeFile(path, "x");
    std::wstring forward = path;
    for (wchar_t& ch : forward)
        if (ch == L'\\')
            ch = L'/';
    File f;
    EXPECT_EQ(File::Ok, f.open(forward.c_str(), File::Read, true));
    EXPECT_EQ(path, f.GetFilePath());
    EXPECT_STREQ(L"slash.txt", f.GetFileName());
    // Closed is the result of a close that worked, and a second close gives it again without harm.
    // The path is emptied by the first.
    EXPECT_EQ(File::Closed, f.close());
    EXPECT_STREQ(L"", f.GetFilePath());
    EXPECT_EQ(File::Closed, f.close());
}

TEST_F(FileTest, WrongUseIsRefusedWithoutSpoilingTheFile)
{
    std::wstring path = Path(L"use.bin");
    WriteWholeFile(path, "0123456789");
    File f;
    ASSERT_EQ(File::Ok, f.open(path.c_str(), File::Read, true));
    // The file is open for reading only. The refusal goes to the caller alone, and the status
    // stays Ok, so the reads below still work.
    EXPECT_EQ(File::IllegalCall, f.write("x", 1));
    EXPECT_EQ(File::IllegalCall, f.read(nullptr, 4));
    EXPECT_EQ(File::Ok, f.getStatus());
    char buf[4];
    EXPECT_EQ(File::Ok, f.read(buf, 0));  // zero bytes: nothing to do
    EXPECT_EQ(File::Ok, f.read(buf, 4));
    // 4 names no access mode, and the call is refused before the file already open is given up.
    EXPECT_EQ(File::IllegalCall, f.open(path.c_str(), static_cast<File::AccessMode>(4), true));
    EXPECT_EQ(File::Ok, f.getStatus());
    // The 300 letters alone exceed MAX_PATH, which is 260.
    std::wstring tooLong = m_dir.Path() + std::wstring(300, L'a');
    EXPECT_EQ(File::UnknownError, f.open(tooLong.c_str(), File::Write, true));
}

TEST_F(FileTest, ErrorStaysUntilTheFileIsOpenedAgain)
{
    std::wstring path = Path(L"sticky.bin");
    WriteWholeFile(path, "0123456789");
    File f;
    ASSERT_EQ(File::Ok, f.open(path.c_str(), File::ReadWrite, true));
    // A move before the start fails in the system.
    EXPECT_EQ(File::UnknownError, f.setPosition(static_cast<uint32_t>(-100), false));
    char buf[4];
    EXPECT_EQ(File::UnknownError, f.read(buf, 4));
    EXPECT_EQ(File::UnknownError, f.write("x", 1));
    // Not even a move to a valid position clears the error.
    EXPECT_EQ(File::UnknownError, f.setPosition(0, true));
    // The file has 10 bytes, but an object in error reports a size of 0.
    EXPECT_EQ(0u, f.getSize());
    // Opening again needs no close first and starts with a fresh status.
    EXPECT_EQ(File::Ok, f.open(path.c_str(), File::ReadWrite, true));
    EXPECT_EQ(File::Ok, f.read(buf, 4));
    EXPECT_EQ(File::Ok, f.flush());
}
