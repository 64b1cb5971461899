#pragma once

#include <string>

// Whether a path lies in a folder by Windows' rules: "\" and "/" alike, "." and ".." resolved,
// letters compared without regard to case (C:\NEVK\Data is c:\nevk\data), Cyrillic ones too.
namespace win32 {

// True when path is directory itself or lies below it. Both are made absolute first; false when
// either cannot be.
bool isInsideDirectory(const std::wstring &path, const std::wstring &directory);

}  // namespace win32
