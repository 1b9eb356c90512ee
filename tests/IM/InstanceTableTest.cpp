/*
 * Checks the shared table through which running clients find each other: its byte layout, lookup
 * by name, cleanup after dead clients, and who may open it. Other clients are real child processes
 * started by the test, each reporting its class id and results through a pipe and ending when an
 * inherited event is set. Most checks go two ways, through the table object's own calls and
 * through a raw read of the named mapping, so a matching mistake in writer and reader would still
 * show. The fixture keeps one table handle open for a whole test, so the mapping and a killed
 * child's slot outlive the child. Waiting for a child must pump messages, because its walk may
 * call class objects living in this thread.
 */
#include "IM/Shell/InstanceTable.h"
#include "LocalClassObject.h"
#include "Support/GuardWait.h"
#include "Support/MessagePump.h"

#include "WySystem/FileHelper.h"
#include "WySystem/ScopedHandle.h"
#include "WySystem/StringConv.h"

#include <aclapi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Another running client: the helper program, started at construction.
class CClientChild {
public:
    // Starts the child but does not wait for it, so several can be started side by side. A failure
    // leaves m_process unset, and WaitStarted then returns false. The defaults give user id 0 and
    // a ready flag of 1.
    CClientChild(const std::wstring& table, const std::string& name, uint32_t dwUserID = 0, int nReady = 1)
    {
        // TRUE makes the event and both pipe ends inheritable. An inherited handle keeps its
        // numeric value in the child, which is why the event can be passed as a plain number on
        // the command line.
        SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
        HANDLE hRead = nullptr, hWrite = nullptr;
        // Manual reset and not set at first: the child serves until Quit sets it.
        m_quit.Reset(CreateEventW(&sa, TRUE, FALSE, nullptr));
        if (!m_quit.IsValid() || !CreatePipe(&hRead, &hWrite, &sa, 0))
            return;
        m_read.Reset(hRead);
        // Owns this process's copy of the write end and closes it when the constructor returns.
        // From then on the child holds the write end, and the pipe breaks once the child is gone.
        CKernelHandle write(hWrite);
        // The read end stays on this side; without this call the child would inherit it too.
        SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        // With this flag the three handles below replace the child's standard ones, so its printf
        // lands in the pipe. Error output and input stay those of the test.
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = write.Get();
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        // Table and account name are quoted because the table name contains spaces and would
        // otherwise split into several arguments; the child insists on exactly five. The order
        // must match the child's argv reading.
        std::wstring command = L"\"" + CFileHelper::GetModuleDir() + L"IM_InstanceTableChild.exe\" \"" + table + L"\" \"" +
                               appAnsiToWide(name) + L"\" " + std::to_wstring(dwUserID) + L" " + std::to_wstring(nReady) +
                               L" " + std::to_wstring(reinterpret_cast<uintptr_t>(m_quit.Get()));
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may write into the command line, hence the writable buffer. The TRUE is
        // what lets the event and pipe handles be inherited.
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
            return;
        m_process.Reset(pi.hProcess);
        // Only the process handle is needed for waiting and ending.
        CloseHandle(pi.hThread);
    }
    // A child not ended by Quit is terminated here, so a test that stops at a failed assertion
    // leaves none running.
    ~CClientChild() { Kill(); }

    // Reads the child's report of its slot; false when it ended first.
    // Pumps meanwhile: the child's walk asks this apartment's class
    // objects whether they live.
    bool WaitStarted()
    {
        std::string line;
        // When the process never started there is nothing to wait on, and the first poll already
        // ends the loop.
        bool bEnded = !m_process.IsValid();
        // Each poll drains what the pipe holds and finishes on a newline or on the child's end.
        // PeekNamedPipe comes before ReadFile because a read on an empty pipe would block this
        // thread and stop the pumping the child depends on.
        PumpUntil([&] {
            // Looked at before the pipe: what an ended child wrote is there.
            bEnded = bEnded || WaitForSingleObject(m_process.Get(), 0) == WAIT_OBJECT_0;
            DWORD nAvailable = 0;
            char c = 0;
            DWORD nRead = 0;
            while (PeekNamedPipe(m_read.Get(), nullptr, 0, nullptr, &nAvailable, nullptr) && nAvailable > 0 &&
                   ReadFile(m_read.Get(), &c, 1, &nRead, nullptr) && nRead == 1) {
                if (c == '\n')
                    return true;
                line += c;
            }
            return bEnded;
        });
        char szGuid[64] = {};
        int nInfo = 0, nReady = 0;
        // The width of 63 leaves room for the terminator in szGuid. All three fields must be
        // there, so a child that ended early with an empty or partial line counts as not started.
        // A line ending in "0 0" is still a good start: the client runs, only unlisted.
        if (sscanf(line.c_str(), "%63s %d %d", szGuid, &nInfo, &nReady) != 3 || !ParseGuid(szGuid, &m_guid))
            return false;
        m_bInfoSet = nInfo != 0;
        m_bReadySet = nReady != 0;
        return true;
    }

    // This and the two flags below hold the child's report only after WaitStarted returned true;
    // before that they are GUID_NULL and false.
    const GUID& Guid() const { return m_guid; }
    bool InfoSet() const { return m_bInfoSet; }
    bool ReadySet() const { return m_bReadySet; }

    // Asks the child to clear its slot and end; its exit code, or -1.
    int Quit()
    {
        if (!m_process.IsValid())
            return -1;
        SetEvent(m_quit.Get());
        // Stays -1 if the child does not end within the guard time. Kill then terminates it, and
        // the caller's comparison with 0 fails.
        DWORD nCode = static_cast<DWORD>(-1);
        if (WaitForSingleObject(m_process.Get(), kGuardWaitMs) == WAIT_OBJECT_0)
            GetExitCodeProcess(m_process.Get(), &nCode);
        // For a child that has already ended this just releases the handle. A second Quit
        // therefore returns -1.
        Kill();
        return static_cast<int>(nCode);
    }

    // Ends the child the way a crash would: its slot stays behind.
    void Kill()
    {
        if (!m_process.IsValid())
            return;
        // Termination runs none of the child's own cleanup, so ClearInstanceSlot is not reached.
        // The wait after it matters: the process must really be gone before a test looks at how
        // the table treats it.
        TerminateProcess(m_process.Get(), 9);
        WaitForSingleObject(m_process.Get(), 20000);
        m_process.Reset();
    }

private:
    // Unset before a successful start and again after Kill; the methods use this as their sign
    // that there is no child.
    CKernelHandle m_process;
    CKernelHandle m_read;
    CKernelHandle m_quit;
    GUID m_guid = GUID_NULL;
    bool m_bInfoSet = false;
    bool m_bReadySet = false;
};

// The mapping's bytes as another program reads them.
std::vector<uint8_t> RawTable(const std::wstring& name)
{
    // An empty result means the mapping could not be opened or viewed. Callers use that both as a
    // failure and, for a table never opened, as the expected answer.
    std::vector<uint8_t> bytes;
    CKernelHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
    if (!mapping.IsValid())
        return bytes;
    const void* pView = MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, kInstanceTableSize);
    if (!pView)
        return bytes;
    const uint8_t* p = static_cast<const uint8_t*>(pView);
    // Copied out, so the result is a snapshot that stays valid after the unmapping and does not
    // follow later changes.
    bytes.assign(p, p + kInstanceTableSize);
    UnmapViewOfFile(pView);
    return bytes;
}

// Layout of one slot: name in bytes 0 to 32, padding 33 to 35, class id 36 to 51, user id 52 to
// 55, ready flag 56, padding 57 to 59. It is written out as a number instead of taken from a
// struct, so that a changed layout fails the tests.
const size_t kSlotBytes = 60;

// The slot whose class id, at offset 36, is guid; -1 when none.
int RawSlotOf(const std::vector<uint8_t>& raw, const GUID& guid)
{
    // The size test keeps the offsets inside the snapshot, so an empty one yields -1. Slot 1, for
    // example, has its class id at 1 * 60 + 36 = 96.
    for (size_t i = 0; raw.size() >= kSlotBytes * 40 && i < 40; ++i) {
        if (memcmp(&raw[i * kSlotBytes + 36], &guid, sizeof(guid)) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool RawSlotIsZero(const std::vector<uint8_t>& raw, size_t nSlot)
{
    const std::vector<uint8_t> zero(kSlotBytes, 0);
    // A snapshot too short to hold the slot gives false, so a table that could not be read never
    // passes for a cleared slot.
    return raw.size() >= (nSlot + 1) * kSlotBytes && memcmp(&raw[nSlot * kSlotBytes], zero.data(), kSlotBytes) == 0;
}

// The slot must lie within raw; nothing is checked here. Reading stops after 33 bytes even when no
// terminator is found, so an overlong name shows up as 33 characters and does not run into the
// padding.
std::string RawName(const std::vector<uint8_t>& raw, size_t nSlot)
{
    const char* p = reinterpret_cast<const char*>(&raw[nSlot * kSlotBytes]);
    return std::string(p, strnlen(p, 33));
}

class InstanceTableTest : public ::testing::Test {
protected:
    // COM is needed before any test registers a class object or looks a client up, since the walk
    // calls other processes' objects.
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(m_table.OpenInstanceTable());
    }
    void TearDown() override
    {
        // Closed by hand because the member itself is destroyed only after TearDown, when COM is
        // already shut down for this thread.
        m_table.CloseInstanceTable();
        CoUninitialize();
    }

    // A table of this test's own, out of the way of running clients.
    static std::wstring TestTableName()
    {
        // The process id separates test runs going on at once, and the test's name separates the
        // tests within one run, so each starts with an empty table.
        return L"Local\\Vorna instance table test " + std::to_wstring(GetCurrentProcessId()) + L" " +
               appAnsiToWide(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Must stay declared before m_table, which is constructed from it.
    const std::wstring m_name = TestTableName();
    CInstanceTable m_table{m_name};
};

TEST_F(InstanceTableTest, AnotherClientsSlotLiesAtTheBytesReadersUse)
{
    CClientChild alice(m_name, "Alice", 0x01020304, 1);
    ASSERT_TRUE(alice.WaitStarted());
    EXPECT_TRUE(alice.InfoSet());
    EXPECT_TRUE(alice.ReadySet());

    const std::vector<uint8_t> raw = RawTable(m_name);
    ASSERT_EQ(kInstanceTableSize, raw.size());
    // The fixture opened the table but took no slot, so the first client lands in slot 0.
    ASSERT_EQ(0, RawSlotOf(raw, alice.Guid()));
    // Six bytes, so the terminator after the five letters is compared as well.
    EXPECT_EQ(0, memcmp(raw.data(), "Alice", 6));
    for (size_t i = 6; i < 36; ++i)
        EXPECT_EQ(0, raw[i]) << "name field and padding, byte " << i;
    // The user id lies low byte first: 0x01020304 is stored as 04 03 02 01.
    EXPECT_EQ((std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}), std::vector<uint8_t>(&raw[52], &raw[56]));
    EXPECT_EQ(1, raw[56]);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0}), std::vector<uint8_t>(&raw[57], &raw[60]));
    for (size_t i = kSlotBytes; i < raw.size(); ++i)
        ASSERT_EQ(0, raw[i]) << "byte " << i << " beyond the first slot";

    // An orderly end gives the slot back whole.
    EXPECT_EQ(0, alice.Quit());
    // The fixture's open table keeps the mapping alive here; otherwise it would vanish with the
    // child and the raw read would come back empty.
    EXPECT_TRUE(RawSlotIsZero(RawTable(m_name), 0));
}

TEST_F(InstanceTableTest, FindsLiveClientsByNameIgnoringCase)
{
    CClientChild alice(m_name, "Alice", 11, 1);
    CClientChild bob(m_name, "Bob", 12, 0);
    ASSERT_TRUE(alice.WaitStarted());
    ASSERT_TRUE(bob.WaitStarted());

    struct Case {
        const char* name;
        const CClientChild* owner;
        BYTE byReady;
    };
    // A name must match over its full length apart from case, so one letter less or a trailing
    // blank finds nobody. Bob has ready flag 0 and is still found: the flag is reported to the
    // caller, not used as a filter.
    const Case kCases[] = {
        {"ALICE", &alice, 1},
        {"alice", &alice, 1},
        {"bOB", &bob, 0},
        {"Alic", nullptr, 0},
        {"Alice ", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const Case& c : kCases) {
        GUID guid = GUID_NULL;
        // Starts at a value no child here uses, so Bob's 0 proves that the lookup wrote the flag.
        BYTE byReady = 0xFF;
        const bool bFound = m_table.FindInstanceGUIDByName(c.name, &guid, &byReady);
        EXPECT_EQ(c.owner != nullptr, bFound) << '"' << c.name << '"';
        if (!bFound || !c.owner)
            continue;
        EXPECT_EQ(GuidText(c.owner->Guid()), GuidText(guid)) << c.name;
        EXPECT_EQ(c.byReady, byReady) << c.name;
    }
}

TEST_F(InstanceTableTest, LookupThatMeetsAKilledClientClearsItsSlot)
{
    CClientChild carol(m_name, "Carol");
    ASSERT_TRUE(carol.WaitStarted());
    carol.Kill();
    // Nothing clears the slot of a client that crashed until a walk comes by.
    ASSERT_EQ(0, RawSlotOf(RawTable(m_name), carol.Guid()));

    GUID guid = GUID_NULL;
    BYTE byReady = 0;
    // The name differs only in case from the stored one, so the miss comes from the client being
    // dead and not from the spelling.
    EXPECT_FALSE(m_table.FindInstanceGUIDByName("carol", &guid, &byReady));
    EXPECT_TRUE(RawSlotIsZero(RawTable(m_name), 0));
}

TEST_F(InstanceTableTest, NextClientTakesTheNextFreeSlotAndClearsTheDeadOneOnItsWalk)
{
    CClientChild carol(m_name, "Carol");
    ASSERT_TRUE(carol.WaitStarted());
    carol.Kill();

    CClientChild dave(m_name, "Dave", 7, 1);
    ASSERT_TRUE(dave.WaitStarted());
    EXPECT_TRUE(dave.InfoSet());
    const std::vector<uint8_t> raw = RawTable(m_name);
    // Carol's dead entry still held slot 0 when Dave took his place, so he is in slot 1. Slot 0 is
    // zero by the time he reports, since his own walk cleared it.
    EXPECT_EQ(1, RawSlotOf(raw, dave.Guid()));
    EXPECT_EQ("Dave", RawName(raw, 1));
    EXPECT_TRUE(RawSlotIsZero(raw, 0));
}

TEST_F(InstanceTableTest, FortyFirstClientIsNotListedAndStillRuns)
{
    // The objects must stay alive for the whole test: a walk asks them whether they live, and one
    // destroyed early would lose its slot and make room for Eve.
    std::vector<std::unique_ptr<CLocalClassObject>> listed;
    for (int i = 0; i < kInstanceSlotCount; ++i) {
        listed.push_back(std::make_unique<CLocalClassObject>());
        ASSERT_TRUE(listed.back()->IsRegistered());
        m_table.RegisterInstanceSlot("", listed.back()->Guid());
    }

    CClientChild eve(m_name, "Eve");
    // Eve reports "0 0", which WaitStarted accepts. While she walks the full table her questions
    // are answered by the pumping in this call.
    ASSERT_TRUE(eve.WaitStarted());
    EXPECT_FALSE(eve.InfoSet());
    EXPECT_FALSE(eve.ReadySet());
    const std::vector<uint8_t> raw = RawTable(m_name);
    EXPECT_EQ(-1, RawSlotOf(raw, eve.Guid()));
    // Being turned away must not disturb the table: each earlier client still has the slot it was
    // given, in order of registration.
    for (int i = 0; i < kInstanceSlotCount; ++i)
        EXPECT_EQ(i, RawSlotOf(raw, listed[i]->Guid()));
    GUID guid = GUID_NULL;
    BYTE byReady = 0;
    EXPECT_FALSE(m_table.FindInstanceGUIDByName("Eve", &guid, &byReady));
    // A client without a slot ends normally too; clearing a slot it never had does not spoil its
    // exit code.
    EXPECT_EQ(0, eve.Quit());
}

TEST_F(InstanceTableTest, ClientsStartingTogetherTakeDistinctSlots)
{
    const int kClients = 8;
    std::vector<std::unique_ptr<CClientChild>> clients;
    // No waiting between the starts, so the children compete for slots while registering.
    for (int i = 0; i < kClients; ++i)
        clients.push_back(std::make_unique<CClientChild>(m_name, "Client" + std::to_string(i), 100 + i));
    std::vector<bool> taken(kInstanceSlotCount, false);
    for (auto& client : clients) {
        ASSERT_TRUE(client->WaitStarted());
        EXPECT_TRUE(client->InfoSet());
    }
    const std::vector<uint8_t> raw = RawTable(m_name);
    for (int i = 0; i < kClients; ++i) {
        const int nSlot = RawSlotOf(raw, clients[i]->Guid());
        ASSERT_GE(nSlot, 0) << "client " << i;
        // Eight clients must fill slots 0 to 7 without gaps, in whatever order they arrive.
        EXPECT_LT(nSlot, kClients);
        EXPECT_FALSE(taken[nSlot]) << "slot " << nSlot << " taken twice";
        taken[nSlot] = true;
        // The name must sit beside its own class id; two clients writing over each other would mix
        // them up.
        EXPECT_EQ("Client" + std::to_string(i), RawName(raw, nSlot));
    }
}

TEST_F(InstanceTableTest, NamesAreCutAndComparedAsCharacters)
{
    CLocalClassObject own;
    ASSERT_TRUE(own.IsRegistered());
    m_table.RegisterInstanceSlot("", own.Guid());
    GUID guid = GUID_NULL;
    BYTE byReady = 0;

    // Two characters whose trail bytes are "A" and "a": different names.
    ASSERT_TRUE(m_table.SetInstanceSlotInfo("\x81\x41", 5, own.Guid()));
    // Folding case byte by byte would turn 0x41 and 0x61 into the same letter and make the second
    // lookup succeed. Each pair has to be compared as one double-byte character.
    EXPECT_TRUE(m_table.FindInstanceGUIDByName("\x81\x41", &guid, &byReady));
    EXPECT_FALSE(m_table.FindInstanceGUIDByName("\x81\x61", &guid, &byReady));

    struct Case {
        const char* what;
        std::string name;
        std::string stored;
    };
    // The last name is 31 + 2 = 33 bytes. Cutting at 32 would leave a lone lead byte, so the whole
    // character goes and 31 bytes remain. It also follows a 32-byte name in the same slot, so an
    // old byte 31 left behind would show as an extra letter.
    const Case kCases[] = {
        {"32 bytes fit", std::string(32, 'n'), std::string(32, 'n')},
        {"longer is cut to 32", std::string(40, 'n'), std::string(32, 'n')},
        {"a character is never split", std::string(31, 'n') + "\xB0\xA1", std::string(31, 'n')},
    };
    for (const Case& c : kCases) {
        ASSERT_TRUE(m_table.SetInstanceSlotInfo(c.name.c_str(), 5, own.Guid())) << c.what;
        const std::vector<uint8_t> raw = RawTable(m_name);
        EXPECT_EQ(c.stored, RawName(raw, 0)) << c.what;
        // Byte 32 is the last of the name field and must remain the terminator even when the name
        // fills the 32 before it.
        EXPECT_EQ(0, raw[32]) << c.what;
        EXPECT_EQ(5u, raw[52]) << c.what;
    }
}

TEST_F(InstanceTableTest, OwnSlotTakesReadyAndEmptiesOnClear)
{
    CLocalClassObject own;
    CLocalClassObject unlisted;
    ASSERT_TRUE(own.IsRegistered());
    m_table.RegisterInstanceSlot("", own.Guid());

    // A registered class object without a slot is refused, and no slot is taken for it on the way.
    EXPECT_FALSE(m_table.SetInstanceSlotReady(1, unlisted.Guid()));
    EXPECT_FALSE(m_table.SetInstanceSlotInfo("Own", 9, unlisted.Guid()));
    ASSERT_TRUE(m_table.SetInstanceSlotInfo("Own", 9, own.Guid()));
    ASSERT_TRUE(m_table.SetInstanceSlotReady(1, own.Guid()));
    GUID guid = GUID_NULL;
    BYTE byReady = 0;
    ASSERT_TRUE(m_table.FindInstanceGUIDByName("own", &guid, &byReady));
    EXPECT_EQ(1, byReady);
    ASSERT_TRUE(m_table.SetInstanceSlotReady(0, own.Guid()));
    EXPECT_EQ(0, RawTable(m_name)[56]);

    m_table.ClearInstanceSlot(own.Guid());
    EXPECT_TRUE(RawSlotIsZero(RawTable(m_name), 0));
    // After clearing, the class id is no longer in the table, so setting the flag fails and the
    // slot does not come back.
    EXPECT_FALSE(m_table.SetInstanceSlotReady(1, own.Guid()));
}

TEST(InstanceTableClosed, EveryOperationDoesNothing)
{
    CInstanceTable table(L"Local\\Vorna instance table never opened");
    const GUID guid = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    table.RegisterInstanceSlot("x", guid);
    GUID found = GUID_NULL;
    BYTE byReady = 0;
    EXPECT_FALSE(table.FindInstanceGUIDByName("x", &found, &byReady));
    EXPECT_FALSE(table.SetInstanceSlotInfo("x", 1, guid));
    EXPECT_FALSE(table.SetInstanceSlotReady(1, guid));
    // Opening the mapping by name fails, so none of the calls above created it.
    EXPECT_TRUE(RawTable(L"Local\\Vorna instance table never opened").empty());
}

// The logged-on user's SID, found by name: another road than the token
// the code under test reads.
std::vector<BYTE> CurrentUserSid()
{
    wchar_t szUser[256] = {};
    DWORD nUser = 256;
    if (!GetUserNameW(szUser, &nUser))
        return {};
    // Large enough for any SID. The vector keeps its full size on return, which does no harm as
    // EqualSid takes the length from the SID itself.
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD nSid = static_cast<DWORD>(sid.size());
    wchar_t szDomain[256] = {};
    DWORD nDomain = 256;
    SID_NAME_USE use = SidTypeUnknown;
    if (!LookupAccountNameW(nullptr, szUser, sid.data(), &nSid, szDomain, &nDomain, &use))
        return {};
    return sid;
}

// The one entry of the object's DACL allows everything to pSid alone.
void ExpectOnlyUserAdmitted(HANDLE hObject, PSID pSid, DWORD dwAllAccess, const char* what)
{
    PACL pDacl = nullptr;
    PSECURITY_DESCRIPTOR pSD = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              GetSecurityInfo(hObject, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &pDacl, nullptr, &pSD))
        << what;
    // pDacl points into this descriptor, so it must live until the last check below.
    std::unique_ptr<void, decltype(&LocalFree)> sd(pSD, &LocalFree);
    ASSERT_NE(nullptr, pDacl) << what << ": a null DACL admits everyone";
    ASSERT_EQ(1, pDacl->AceCount) << what;
    void* pAce = nullptr;
    ASSERT_TRUE(GetAce(pDacl, 0, &pAce));
    const ACCESS_ALLOWED_ACE* pAllowed = static_cast<const ACCESS_ALLOWED_ACE*>(pAce);
    EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, pAllowed->Header.AceType) << what;
    // SidStart is the first DWORD of the SID stored inside the entry, so its address serves as the
    // PSID.
    EXPECT_TRUE(EqualSid(const_cast<DWORD*>(&pAllowed->SidStart), pSid)) << what;
    // The mask may still read GENERIC_ALL or already be mapped to the object's specific rights;
    // both mean full access.
    EXPECT_TRUE(pAllowed->Mask == GENERIC_ALL || (pAllowed->Mask & dwAllAccess) == dwAllAccess)
        << what << std::hex << " mask " << pAllowed->Mask;
}

TEST(InstanceTableSecurity, MappingAndMutexAdmitOnlyTheCurrentUser)
{
    // Uses the default name, the one real clients share, and has to stay open while the two
    // objects are opened by name below.
    CInstanceTable table;
    ASSERT_TRUE(table.OpenInstanceTable());
    std::vector<BYTE> sid = CurrentUserSid();
    ASSERT_FALSE(sid.empty());
    PSID pSid = sid.data();

    // READ_CONTROL is the right needed to read an object's security descriptor; nothing more is
    // asked for.
    CKernelHandle mapping(OpenFileMappingW(READ_CONTROL, FALSE, kInstanceTableName));
    ASSERT_TRUE(mapping.IsValid()) << "the table is Local\\Kestrin Mini Vorna";
    ExpectOnlyUserAdmitted(mapping.Get(), pSid, SECTION_ALL_ACCESS, "mapping");
    CKernelHandle mutex(OpenMutexW(READ_CONTROL, FALSE, (std::wstring(kInstanceTableName) + L" Lock").c_str()));
    ASSERT_TRUE(mutex.IsValid());
    ExpectOnlyUserAdmitted(mutex.Get(), pSid, MUTEX_ALL_ACCESS, "mutex");
}

// Another account made the object first, with himself as its owner and
// the door open to everyone.
TEST(InstanceTableSecurity, ATableOrMutexSomeoneElseOwnsIsRefused)
{
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID pOther = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 5, SECURITY_NT_NON_UNIQUE, 1, 2, 3, 1234, 0, 0, 0, &pOther));
    // The descriptor below only points at this SID, so it must outlive every object created from
    // sd.
    std::unique_ptr<void, decltype(&FreeSid)> other(pOther, &FreeSid);
    SECURITY_DESCRIPTOR sd;
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorOwner(&sd, pOther, FALSE));
    // A DACL that is present but null grants everyone access. The refusal expected below can
    // therefore come only from a check of the owner, not from a denied open.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE));
    SECURITY_ATTRIBUTES sa = {sizeof(sa), &sd, FALSE};
    struct Case {
        const char* name;
        bool bMapping;
    };
    for (const Case& c : {Case{"a squatted mapping", true}, Case{"a squatted mutex", false}}) {
        const std::wstring name = L"Local\Vorna squatted instance table " + std::to_wstring(c.bMapping);
        CKernelHandle squatter(c.bMapping ? CreateFileMappingW(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE, 0, kInstanceTableSize, name.c_str())
                                          : CreateMutexW(&sa, FALSE, (name + L" Lock").c_str()));
        ASSERT_TRUE(squatter.IsValid()) << c.name;
        PSID pOwner = nullptr;
        PSECURITY_DESCRIPTOR pSD = nullptr;
        ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetSecurityInfo(squatter.Get(), SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION,
                                                                     &pOwner, nullptr, nullptr, nullptr, &pSD));
        // pOwner points into pSD, so the comparison has to come before LocalFree.
        const bool bOtherOwner = pOwner && EqualSid(pOwner, pOther);
        LocalFree(pSD);
        // Windows may not let an ordinary account name a foreign owner. Without one there is
        // nothing to refuse, so the test is skipped and not failed.
        if (!bOtherOwner)
            GTEST_SKIP() << "the system gave the object another owner than the one asked";
        CInstanceTable table(name);
        EXPECT_FALSE(table.OpenInstanceTable()) << c.name;
        EXPECT_FALSE(table.IsOpen()) << c.name;
        // After a refused open the table behaves as closed, so this call must leave the other
        // owner's memory untouched.
        table.RegisterInstanceSlot("x", GUID{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}});
        if (c.bMapping)
            EXPECT_TRUE(RawSlotIsZero(RawTable(name), 0)) << c.name << ": nothing written into it";
    }
    // A table of this user's own making is opened again.
    CInstanceTable first(L"Local\Vorna own instance table");
    ASSERT_TRUE(first.OpenInstanceTable());
    CInstanceTable second(L"Local\Vorna own instance table");
    // The first table is still open, so this one meets existing objects, and the owner check must
    // let them through.
    EXPECT_TRUE(second.OpenInstanceTable());
}

} // namespace
