/*
 * Converts strictly in both directions, each with two calls: the first measures, the second fills
 * a string of exactly that size.
 */
#include "utf8path.h"

#include <windows.h>

namespace win32 {

bool utf8FromWide(const std::wstring &wide, std::string *utf8) {
    utf8->clear();
    // Windows treats a zero length as an error, so an empty name is answered here, as a success.
    if (wide.empty()) {
        return true;
    }
    // The length is passed explicitly, so no terminating null is counted: "Иван" gives 8 bytes.
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return false;
    }
    utf8->resize(size_t(size));
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), int(wide.size()), &(*utf8)[0], size, nullptr,
                               nullptr) == size;
}

bool wideFromUtf8(const std::string &utf8, std::wstring *wide) {
    wide->clear();
    if (utf8.empty()) {
        return true;
    }
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (size <= 0) {
        return false;
    }
    wide->resize(size_t(size));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), &(*wide)[0], size) == size;
}

}  // namespace win32
