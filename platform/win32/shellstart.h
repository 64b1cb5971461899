#pragma once

#include <string>

// Starts a file the way Explorer would: its type decides what runs it (cmd.exe for a .bat).
namespace win32 {

// Starts file in workingDirectory without waiting for it; 0, or the Windows error code (such as
// ERROR_FILE_NOT_FOUND). No dialog is ever shown on failure.
unsigned long startWithShell(const std::wstring &file, const std::wstring &workingDirectory);

// Opens Explorer on the folder of `file` with the file selected; 0, or the Windows error code.
unsigned long selectInExplorer(const std::wstring &file);

}  // namespace win32
