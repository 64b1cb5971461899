#pragma once

#include <string>

// The automatic proxy configuration of the user's Internet Options (WPAD and a PAC file), as
// WinHTTP runs it. The toolkit follows it too, but when it fails the toolkit goes direct without a
// word; these calls say why, for the log.
namespace win32 {

struct AutoProxySettings {
    bool autoDetect = false;  // "Automatically detect settings" (WPAD)
    std::wstring configUrl;   // "Use automatic configuration script" (a PAC file), else empty
};

// The current user's choice; false when Windows cannot say.
bool userAutoProxySettings(AutoProxySettings *settings, unsigned long *error = nullptr);

// Runs the automatic configuration for `url`. Empty when it is not in use or gives an answer;
// else what failed, in words, with the WinHTTP error code.
std::string autoProxyProblem(const AutoProxySettings &settings, const std::wstring &url);

}  // namespace win32
