#pragma once

#include <string>

// The program installer's check on Windows: its Authenticode signature, judged by Windows.
namespace win32 {

// 0 when the file carries a valid signature that chains to a trusted root (revocation checked
// along the whole chain, no user interface); otherwise WinVerifyTrust's status, such as
// TRUST_E_NOSIGNATURE for an unsigned program or TRUST_E_SUBJECT_FORM_UNKNOWN for a file that is
// no program at all.
long verifyAuthenticode(const std::wstring &path);

}  // namespace win32
