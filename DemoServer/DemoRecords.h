#pragma once
// Records of the demo server as bytes: a packed record out and in.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

template <class T>
std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(T));
}

template <class T>
bool ReadAs(const std::string& record, T& out)
{
    if (record.size() < sizeof(T))
        return false;
    memcpy(&out, record.data(), sizeof(T));
    return true;
}

template <class T>
void Append(std::string& record, const T& value)
{
    record.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// A counted text as the flock notices' fields carry it: its length, then it.
inline void FillCounted(uint8_t (&field)[33], const std::string& text)
{
    const size_t n = std::min<size_t>(text.size(), sizeof(field) - 1);
    field[0] = static_cast<uint8_t>(n);
    memcpy(field + 1, text.data(), n);
}
