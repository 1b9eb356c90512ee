// The link handler reads the instance table only when the current user
// owns it and its lock, as the clients open it only then: a table another
// account made first under the name would hand the handler its class ids.
#include "Warden/ClientOffer.h"

#include "IM/Shell/UserOnlySecurity.h"
#include "WySystem/ScopedHandle.h"

#include <gtest/gtest.h>

#include <aclapi.h>

#include <memory>
#include <string>

namespace {
const GUID kClient = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

// Objects made with another account as their owner, open to everyone.
class CForeignOwner {
public:
    CForeignOwner()
    {
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        PSID pOther = nullptr;
        AllocateAndInitializeSid(&nt, 5, SECURITY_NT_NON_UNIQUE, 1, 2, 3, 1234, 0, 0, 0, &pOther);
        m_other.reset(pOther);
        InitializeSecurityDescriptor(&m_sd, SECURITY_DESCRIPTOR_REVISION);
        SetSecurityDescriptorOwner(&m_sd, pOther, FALSE);
        SetSecurityDescriptorDacl(&m_sd, TRUE, nullptr, FALSE);
        m_sa = {sizeof(m_sa), &m_sd, FALSE};
    }
    SECURITY_ATTRIBUTES* Get() { return &m_sa; }
    // Whether the system gave the object the owner asked for.
    bool Owns(HANDLE hObject) const
    {
        PSID pOwner = nullptr;
        PSECURITY_DESCRIPTOR pSD = nullptr;
        if (GetSecurityInfo(hObject, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &pOwner, nullptr, nullptr, nullptr, &pSD) !=
            ERROR_SUCCESS)
            return false;
        const bool bOwns = pOwner && EqualSid(pOwner, m_other.get());
        LocalFree(pSD);
        return bOwns;
    }

private:
    struct stFreeSid {
        void operator()(PSID pSid) const { FreeSid(pSid); }
    };
    std::unique_ptr<void, stFreeSid> m_other;
    SECURITY_DESCRIPTOR m_sd = {};
    SECURITY_ATTRIBUTES m_sa = {};
};

TEST(ClientOffer, OnlyATableTheUserOwnsIsRead)
{
    struct Case {
        const char* name;
        bool bForeignMapping;
        bool bForeignLock;
        bool bRead;
    };
    const Case kCases[] = {
        {"the user's own", false, false, true},
        {"a squatted table", true, false, false},
        {"a squatted lock", false, true, false},
    };
    int nCase = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::wstring name = L"Local\\Vorna link handler table " + std::to_wstring(++nCase);
        CForeignOwner other;
        // The user's own objects as a client makes them.
        CUserOnlySecurity own;
        CKernelHandle mutex(::CreateMutexW(c.bForeignLock ? other.Get() : own.Get(), FALSE, (name + L" Lock").c_str()));
        CKernelHandle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, c.bForeignMapping ? other.Get() : own.Get(), PAGE_READWRITE,
                                                   0, kInstanceTableSize, name.c_str()));
        ASSERT_TRUE(mutex.IsValid() && mapping.IsValid());
        if ((c.bForeignLock && !other.Owns(mutex.Get())) || (c.bForeignMapping && !other.Owns(mapping.Get())))
            GTEST_SKIP() << "the system gave the object another owner than the one asked";
        void* pView = ::MapViewOfFile(mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, kInstanceTableSize);
        ASSERT_NE(nullptr, pView);
        static_cast<stInstanceSlot*>(pView)->guid = kClient;
        static_cast<stInstanceSlot*>(pView)->byReady = 1;
        ::UnmapViewOfFile(pView);

        const std::vector<stInstanceSlot> slots = CopyInstanceSlots(name);
        EXPECT_EQ(c.bRead, !slots.empty());
        if (!slots.empty()) {
            EXPECT_TRUE(slots[0].guid == kClient);
        }
    }
}

TEST(ClientOffer, NoTableNoSlots)
{
    EXPECT_TRUE(CopyInstanceSlots(L"Local\\Vorna link handler table nobody made").empty());
}
} // namespace
