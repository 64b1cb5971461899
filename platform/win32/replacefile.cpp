#include "replacefile.h"

#include <windows.h>

namespace win32 {

namespace {

constexpr int kAttempts = 6;
constexpr DWORD kPauseMs = 50;

bool isHeldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

}  // namespace

unsigned long replaceByRename(const std::wstring &from, const std::wstring &to) {
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) {
            Sleep(kPauseMs);
        }
        // No MOVEFILE_WRITE_THROUGH: a download can be fetched again, so the rename need not wait
        // for the disk. No MOVEFILE_COPY_ALLOWED: the part file lies beside its target.
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            return ERROR_SUCCESS;
        }
        error = GetLastError();
        if (!isHeldByAnother(error)) {
            break;
        }
    }
    return error;
}

}  // namespace win32
