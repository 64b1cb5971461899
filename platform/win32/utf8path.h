#pragma once

#include <string>

// File names between Windows' wide form and UTF-8, the form libzip, libxlsxwriter and SQLite take
// on Windows (they make the wide name again themselves). The local code page is never involved:
// it cannot hold a name like C:\Users\Иван\ on most systems.
namespace win32 {

// False for a name that is not valid UTF-16 (a lone surrogate).
bool utf8FromWide(const std::wstring &wide, std::string *utf8);
// False for bytes that are not valid UTF-8.
bool wideFromUtf8(const std::string &utf8, std::wstring *wide);

}  // namespace win32
