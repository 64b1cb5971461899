/*
 * Reads the user's automatic proxy settings from Windows and tries them out on one URL, turning a
 * failure into a sentence. The settings filled in by userAutoProxySettings are the input of
 * autoProxyProblem. The proxy found is thrown away, since only success or failure counts here.
 */
#include "autoproxy.h"

// windows.h comes first.
// clang-format off
#include <windows.h>
#include <winhttp.h>
// clang-format on

#include <cstdio>

namespace win32 {

namespace {

std::string codeText(unsigned long code) {
    // The longest text fits: 16 characters, ten digits of a 32-bit code, the bracket and the final
    // NUL make 28.
    char text[32];
    std::snprintf(text, sizeof(text), " (WinHTTP error %lu)", code);
    return text;
}

std::string describe(unsigned long code) {
    switch (code) {
        case ERROR_WINHTTP_AUTODETECTION_FAILED:
            return "WPAD found no configuration script" + codeText(code);
        case ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT:
            return "the PAC file could not be downloaded" + codeText(code);
        case ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT:
            return "the PAC file could not be run" + codeText(code);
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
            return "the PAC file's address has a scheme WinHTTP does not take" + codeText(code);
        case ERROR_WINHTTP_TIMEOUT:
            return "the PAC file did not come in time" + codeText(code);
        default:
            return "the automatic configuration failed" + codeText(code);
    }
}

// WinHTTP hands its strings over to the caller, who must release them with GlobalFree; one that is
// not set comes as null.
void freeText(LPWSTR text) {
    if (text) {
        GlobalFree(text);
    }
}

}  // namespace

bool userAutoProxySettings(AutoProxySettings *settings, unsigned long *error) {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config = {};
    // On failure the caller's settings stay as they were.
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) {
        if (error) {
            *error = GetLastError();
        }
        return false;
    }
    settings->autoDetect = config.fAutoDetect != FALSE;
    // Copied before the string is freed below.
    settings->configUrl = config.lpszAutoConfigUrl ? std::wstring(config.lpszAutoConfigUrl) : std::wstring();
    freeText(config.lpszAutoConfigUrl);
    freeText(config.lpszProxy);
    freeText(config.lpszProxyBypass);
    return true;
}

std::string autoProxyProblem(const AutoProxySettings &settings, const std::wstring &url) {
    if (!settings.autoDetect && settings.configUrl.empty()) {
        return std::string();
    }
    HINTERNET session =
        WinHttpOpen(L"NEVK app", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session) {
        return "WinHTTP could not be opened" + codeText(GetLastError());
    }
    // Both sources may be switched on together. The options only point at the text in settings,
    // which must outlive the call.
    WINHTTP_AUTOPROXY_OPTIONS options = {};
    if (!settings.configUrl.empty()) {
        options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = settings.configUrl.c_str();
    }
    if (settings.autoDetect) {
        options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    // Lets WinHTTP log on with the user's own credentials when the server holding the script asks
    // for them.
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info = {};
    std::string problem;
    if (WinHttpGetProxyForUrl(session, url.c_str(), &options, &info)) {
        freeText(info.lpszProxy);
        freeText(info.lpszProxyBypass);
    } else {
        // The error code is fetched before the session is closed, as a later system call may
        // overwrite it.
        problem = describe(GetLastError());
    }
    WinHttpCloseHandle(session);
    return problem;
}

}  // namespace win32
