#pragma once

#include <string>

// The user's own data protection (DPAPI): bytes sealed here can be read back only by the same
// Windows user, and a sealed blob that was changed is refused.
namespace win32 {

// Seals plain for the current user; false (and the system's error code) when Windows refuses.
bool protectForUser(const std::string &plain, const std::wstring &description, std::string *sealed,
                    unsigned long *error = nullptr);
// Opens what protectForUser sealed; false for a changed, foreign or damaged blob.
bool unprotectForUser(const std::string &sealed, std::string *plain, unsigned long *error = nullptr);

}  // namespace win32
