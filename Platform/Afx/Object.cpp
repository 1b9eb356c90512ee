/*
 * Keeps the framework's run-time class descriptions in one linked list. Static AFX_CLASSINIT
 * objects link descriptions in as they are built; FromName later searches the list under the same
 * lock, and CreateObject runs the factory of the class it finds. IsDerivedFrom needs no list: it
 * climbs from base to base until CObject, which has none.
 */
#include "Platform/Afx/Object.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {
std::mutex& ClassListLock()
{
    static std::mutex s_lock;
    return s_lock;
}

// Being a function static, the head is ready whatever order the source files' static objects are
// built in.
CRuntimeClass*& ClassListHead()
{
    static CRuntimeClass* s_pHead = nullptr;
    return s_pHead;
}
} // namespace

CRuntimeClass* PASCAL CObject::GetThisClass()
{
    static CRuntimeClass s_class = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};
    return &s_class;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return CObject::GetThisClass();
}

static const AFX_CLASSINIT _init_CObject(CObject::GetThisClass());

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    std::lock_guard<std::mutex> guard(ClassListLock());
    // Linking a listed class again would close the list into a ring, and a search for an absent
    // name would never end.
    for (CRuntimeClass* p = ClassListHead(); p; p = p->m_pNextClass) {
        if (p == pNewClass)
            return;
    }
    pNewClass->m_pNextClass = ClassListHead();
    ClassListHead() = pNewClass;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p; p = p->GetBaseClass()) {
        if (p == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CObject* CRuntimeClass::CreateObject()
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    std::lock_guard<std::mutex> guard(ClassListLock());
    for (CRuntimeClass* p = ClassListHead(); p; p = p->m_pNextClass) {
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    }
    return nullptr;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    // Class names are plain ASCII identifiers.
    std::string name;
    for (const wchar_t* p = lpszClassName; *p; ++p) {
        // The cast below keeps one byte: U+0141 would become 0x41, "A", and could match a wrong
        // class.
        if (*p > 0x7F)
            return nullptr;
        name.push_back(static_cast<char>(*p));
    }
    return FromName(name.c_str());
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass ? pClass->CreateObject() : nullptr;
}
