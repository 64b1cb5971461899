/*
 * Wraps the two DPAPI calls around std::string. The input is lent to Windows as a blob that points
 * into the caller's string, so nothing is copied on the way in; the buffer Windows allocates goes
 * through take, which copies, wipes and frees it. When either direction fails, the output string
 * keeps its former content.
 */
#include "dpapi.h"

// windows.h comes first.
// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

namespace win32 {

namespace {

DATA_BLOB blobOf(const std::string &bytes) {
    return DATA_BLOB{DWORD(bytes.size()), reinterpret_cast<BYTE *>(const_cast<char *>(bytes.data()))};
}

// Must run straight after the refused call, before another one overwrites the thread's last error;
// the constant false lets callers return it directly.
bool failed(unsigned long *error) {
    if (error) {
        *error = GetLastError();
    }
    return false;
}

// Copies the system's output buffer and frees it.
void take(DATA_BLOB *out, std::string *bytes) {
    bytes->assign(reinterpret_cast<const char *>(out->pbData), out->cbData);
    // Wiped before the free, because after unprotecting this buffer holds the plain bytes.
    SecureZeroMemory(out->pbData, out->cbData);
    LocalFree(out->pbData);
}

}  // namespace

bool protectForUser(const std::string &plain, const std::wstring &description, std::string *sealed,
                    unsigned long *error) {
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB out{};
    if (!CryptProtectData(&in, description.c_str(), nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return failed(error);
    }
    take(&out, sealed);
    return true;
}

bool unprotectForUser(const std::string &sealed, std::string *plain, unsigned long *error) {
    if (sealed.empty()) {
        if (error) {
            *error = ERROR_INVALID_DATA;
        }
        return false;
    }
    DATA_BLOB in = blobOf(sealed);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return failed(error);
    }
    take(&out, plain);
    return true;
}

}  // namespace win32
