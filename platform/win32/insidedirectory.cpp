/*
 * Decides containment by comparing text: both paths are made absolute, then the folder is matched
 * against the beginning of the target. Neither path has to exist, and a relative one is resolved
 * against the process's current directory.
 */
#include "insidedirectory.h"

#include <windows.h>

namespace win32 {

namespace {

// The absolute form with "\" separators and without a trailing one (but "C:\" stays a root).
bool fullPath(const std::wstring &path, std::wstring *full) {
    if (path.empty()) {
        return false;
    }
    // Without a buffer the call returns the length including the terminating null; the filling
    // call returns it without, so a good result is below size.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return false;
    }
    full->resize(size);
    const DWORD written = GetFullPathNameW(path.c_str(), size, &(*full)[0], nullptr);
    if (written == 0 || written >= size) {
        return false;
    }
    full->resize(written);
    while (full->size() > 3 && full->back() == L'\\') {
        full->pop_back();
    }
    return true;
}

bool sameIgnoringCase(const wchar_t *a, int aSize, const wchar_t *b, int bSize) {
    return CompareStringOrdinal(a, aSize, b, bSize, TRUE) == CSTR_EQUAL;
}

}  // namespace

bool isInsideDirectory(const std::wstring &path, const std::wstring &directory) {
    std::wstring target;
    std::wstring folder;
    if (!fullPath(path, &target) || !fullPath(directory, &folder)) {
        return false;
    }
    if (target.size() == folder.size()) {
        return sameIgnoringCase(target.data(), int(target.size()), folder.data(), int(folder.size()));
    }
    if (target.size() < folder.size()) {
        return false;
    }
    // The match must end at a name boundary: C:\Data has 7 characters, and C:\Database has "b" at
    // index 7, so it lies outside. A root already ends in its separator.
    const bool folderIsRoot = folder.back() == L'\\';
    if (!folderIsRoot && target[folder.size()] != L'\\') {
        return false;
    }
    return sameIgnoringCase(target.data(), int(folder.size()), folder.data(), int(folder.size()));
}

}  // namespace win32
