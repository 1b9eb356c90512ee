/*
 * Ties a Win32 handle to the life of one C++ object, so that it is closed on scope exit or when
 * replaced. The template holds the value and handles moves, while a traits struct supplies the
 * invalid value and the closing call; the typedefs at the end pair them up.
 */
#pragma once
#include <windows.h>

// Owns one Win32 handle and closes it the way its kind needs (Traits gives
// the invalid value and the close call).
template <class Traits>
class CScopedHandle {
public:
    typedef typename Traits::Type T;

    explicit CScopedHandle(T h = Traits::Invalid()) : m_h(h) {}
    ~CScopedHandle() { Reset(); }
    CScopedHandle(const CScopedHandle&) = delete;
    CScopedHandle& operator=(const CScopedHandle&) = delete;
    CScopedHandle(CScopedHandle&& other) noexcept : m_h(other.Release()) {}
    CScopedHandle& operator=(CScopedHandle&& other) noexcept
    {
        // Release empties other before Reset looks at m_h, so moving an object onto itself keeps
        // its handle open.
        Reset(other.Release());
        return *this;
    }

    void Reset(T h = Traits::Invalid())
    {
        if (m_h != Traits::Invalid())
            Traits::Close(m_h);
        m_h = h;
    }
    // Gives up ownership without closing; the caller must close the returned handle.
    T Release()
    {
        T h = m_h;
        m_h = Traits::Invalid();
        return h;
    }
    T Get() const { return m_h; }
    bool IsValid() const { return m_h != Traits::Invalid(); }

private:
    T m_h;
};

struct FileHandleTraits {
    typedef HANDLE Type;
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { CloseHandle(h); }
};

struct FindHandleTraits {
    typedef HANDLE Type;
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { FindClose(h); }
};

// CreateThread and CreateEvent report failure with null but CreateFile with INVALID_HANDLE_VALUE,
// hence separate traits although both close through CloseHandle.
struct KernelHandleTraits {
    typedef HANDLE Type;
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE h) { CloseHandle(h); }
};

struct ModuleHandleTraits {
    typedef HMODULE Type;
    static HMODULE Invalid() { return nullptr; }
    static void Close(HMODULE h) { FreeLibrary(h); }
};

typedef CScopedHandle<FileHandleTraits> CFileHandle;      // CreateFile
typedef CScopedHandle<FindHandleTraits> CFindHandle;      // FindFirstFile
typedef CScopedHandle<KernelHandleTraits> CKernelHandle;  // threads, events, mappings
typedef CScopedHandle<ModuleHandleTraits> CModuleHandle;  // LoadLibrary
