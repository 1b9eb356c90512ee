#pragma once
// Records of the games' tests written as hex: bytes, little-endian numbers
// and runs of zeros, so an expected record reads field by field.
#include <cstddef>
#include <cstdint>
#include <string>

inline std::string Bytes(const void* p, size_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = static_cast<const uint8_t*>(p)[i];
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

template <class T>
std::string Le(T value)
{
    return Bytes(&value, sizeof(T));
}

inline std::string Z(size_t n)
{
    return std::string(2 * n, '0');
}
