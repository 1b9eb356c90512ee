#pragma once
// A deflate bomb for the tests of every unpacker: a small packed stream
// that stands for far more bytes than any legitimate file.
#include <cstdint>
#include <string>

// Raw DEFLATE (no header or trailer, window bits -15) of nBytes zero bytes,
// made in pieces so that nothing near nBytes is ever held: about a
// thousandth of nBytes.
std::string DeflatedZeros(uint64_t nBytes);
// The same with the zlib header and trailer, as uncompress() reads it.
std::string ZlibZeros(uint64_t nBytes);
