#pragma once
// Records written out field by field in the tests, as they travel.
#include <cstddef>
#include <cstdint>
#include <string>

// Little-endian bytes, one field after the other.
class CBytes {
public:
    CBytes& U8(uint8_t v) { return Put(&v, 1); }
    CBytes& U16(uint16_t v) { return Put(&v, 2); }
    CBytes& U32(uint32_t v) { return Put(&v, 4); }
    CBytes& U64(uint64_t v) { return Put(&v, 8); }
    CBytes& Zeros(size_t n) { m_s.append(n, '\0'); return *this; }
    CBytes& Text(const char* psz, size_t nField)
    {
        std::string field(psz);
        field.resize(nField, '\0');
        m_s += field;
        return *this;
    }
    const std::string& Str() const { return m_s; }

private:
    CBytes& Put(const void* p, size_t n)
    {
        m_s.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string m_s;
};
