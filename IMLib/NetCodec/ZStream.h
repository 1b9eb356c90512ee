#pragma once
// zlib streams that live as long as their codec: each frame resets the
// stream instead of building one, which costs far more than the data.
// The output is byte for byte what compress and uncompress give.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

class CDeflater {
public:
    CDeflater() = default;
    ~CDeflater();
    CDeflater(const CDeflater&) = delete;
    CDeflater& operator=(const CDeflater&) = delete;

    // Z_OK and the compressed size in nOut (at most its value on entry,
    // which should be compressBound of nIn), or a zlib error.
    int Compress(uint8_t* pOut, size_t& nOut, const uint8_t* pIn, size_t nIn);

private:
    z_stream m_z = {};
    bool m_bReady = false;
};

class CInflater {
public:
    CInflater() = default;
    ~CInflater();
    CInflater(const CInflater&) = delete;
    CInflater& operator=(const CInflater&) = delete;

    // Inflates the whole stream to the start of out, which grows as far as
    // the output needs and never past nMax bytes; it never shrinks. Z_OK and
    // the inflated size in nOut; Z_BUF_ERROR when the stream holds more than
    // nMax bytes; Z_DATA_ERROR when it is corrupt or cut short.
    int Uncompress(std::vector<uint8_t>& out, size_t& nOut, const uint8_t* pIn, size_t nIn, size_t nMax);

private:
    z_stream m_z = {};
    bool m_bReady = false;
};
