#pragma once
// The one check of an update list: its bytes must carry the publisher's
// detached Ed25519 signature (64 bytes, a file of its own beside the list).
// The updater checks the lists it downloads and the client the list it
// installs a held-back updater by, both through this class.
#include "WySystem/WySystemDef.h"

#include <array>
#include <string>

const size_t kUpdateKeyBytes = 32;
const size_t kUpdateSignatureBytes = 64;

class WYSYSTEM_API CUpdateVerifier {
public:
    typedef std::array<uint8_t, kUpdateKeyBytes> Key;

    // The publisher's public key: "UpdateKey" of the section [Security] of
    // the setup file (64 hexadecimal digits), else the built-in one.
    explicit CUpdateVerifier(const std::wstring& setupIni);
    explicit CUpdateVerifier(const Key& key);

    // True only when signature is the key's signature of exactly data.
    bool Verify(const std::string& data, const std::string& signature) const;
    // The same for the whole of a file and its signature file; false when
    // either cannot be read or is implausibly large. The bytes read go to
    // pData and pSignature when given, so a caller keeps what it checked.
    bool VerifyFile(const std::wstring& file, const std::wstring& signatureFile, std::string* pData = nullptr,
                    std::string* pSignature = nullptr) const;

    const Key& GetKey() const { return m_key; }
    // The key built into the programs.
    static const Key& BuiltInKey();

private:
    Key m_key;
};
