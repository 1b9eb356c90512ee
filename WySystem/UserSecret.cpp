/*
 * Seals a secret with DPAPI for the current Windows user and carries it as hexadecimal text; the
 * reverse function decodes that text, unseals it and copies the result out before the system's
 * buffer is wiped.
 */
#include "WySystem/UserSecret.h"

#include "WySystem/HexText.h"

#include <windows.h>
#include <wincrypt.h>

namespace {
// Wipes and frees what the system handed out.
void FreeBlob(DATA_BLOB& blob)
{
    if (!blob.pbData)
        return;
    // LocalFree does not clear memory, so the plain secret has to be wiped first.
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    blob.pbData = nullptr;
}
} // namespace

std::string appProtectForUser(const std::string& secret)
{
    if (secret.empty())
        return std::string();
    DATA_BLOB in = {static_cast<DWORD>(secret.size()), reinterpret_cast<BYTE*>(const_cast<char*>(secret.data()))};
    DATA_BLOB out = {};
    // With this flag a call that would need a prompt fails instead, and the caller gets an empty
    // text.
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::string();
    std::string text = appToHex(out.pbData, out.cbData);
    FreeBlob(out);
    return text;
}

bool appUnprotectForUser(const std::string& text, std::string& secret)
{
    // Emptied first, so no failure path leaves an earlier secret behind.
    secret.clear();
    std::string sealed;
    if (!appFromHex(text, sealed))
        return false;
    DATA_BLOB in = {static_cast<DWORD>(sealed.size()), reinterpret_cast<BYTE*>(&sealed[0])};
    DATA_BLOB out = {};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    secret.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
    FreeBlob(out);
    return true;
}
