#pragma once

#include <string>

// A new mail with a file attached, opened in the user's mail program through the simple mail
// interface (Simple MAPI) that Outlook, Thunderbird and the other mail programs of Windows offer.
namespace win32 {

// Opens the mail program's window for a new mail with `file` attached and the given subject, and
// returns once the user has sent or closed it. 0 when the mail program took it (or the user
// closed its window), otherwise the interface's error (MAPI_E_*) or, when there is no mail
// program at all, ERROR_NOT_SUPPORTED.
unsigned long sendMailWithAttachment(const std::wstring &file, const std::wstring &subject);

// The ANSI form of a text in the system's code page, as the interface takes it; the file name is
// given by its short form when its long one does not fit the code page. Empty when it cannot be.
std::string ansiPath(const std::wstring &path);

}  // namespace win32
