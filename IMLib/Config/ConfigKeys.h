#pragma once
// The keys that belong to an installation rather than to the wire: settings
// of the setup file "imsetup.ini", section [Security], written as hexadecimal
// digits. A missing or malformed value gives the built-in key, so an
// installation that sets nothing keeps reading the files it wrote before.
#include <cstddef>
#include <cstdint>

namespace config {
const size_t kDataFileKeyBytes = 16;
const size_t kScrambleKeyBytes = 8;

// [Security] DataFileKey, 32 digits: the RC5 key of "data\AutoLogin.dat" and
// "data\ProxyData.dat"; by default the frame cipher's fixed key.
void GetDataFileKey(uint8_t out[kDataFileKeyBytes]);
// [Security] ScrambleKey, 16 digits: the key of the logon field scramblers,
// shared with the servers; the main connection service reads it once.
void GetScrambleKey(uint8_t out[kScrambleKeyBytes]);

// [Security] HistoryKey, 32 digits: the key of the history databases
// (IM.db, Face.db); by default the built-in one, so every database written
// before opens. Read into the history's key (SetDBKey) as the client reads
// its settings at start, before any database opens.
void LoadHistoryKey();

// The built-in values.
extern const uint8_t kDefaultScrambleKey[kScrambleKeyBytes];
} // namespace config
