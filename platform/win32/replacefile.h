#pragma once

#include <string>

// Puts a finished file in place of its target in one rename, the target (if any) replaced.
namespace win32 {

// Returns 0, or the Windows error code with both files left as they were. A target that another
// program holds open for a moment (a virus scanner, the search indexer) is tried again for a
// fraction of a second; one held open for good fails with ERROR_SHARING_VIOLATION or
// ERROR_ACCESS_DENIED.
unsigned long replaceByRename(const std::wstring &from, const std::wstring &to);

}  // namespace win32
