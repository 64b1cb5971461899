#include "simplemail.h"

// windows.h comes first.
// clang-format off
#include <windows.h>
#include <mapi.h>
// clang-format on

#include <vector>

namespace win32 {

namespace {

// The text in the system's code page; false when a character has no place in it.
bool toAnsi(const std::wstring &text, std::string *out) {
    if (text.empty()) {
        out->clear();
        return true;
    }
    BOOL lost = FALSE;
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), int(text.size()), nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost) {
        return false;
    }
    out->assign(size_t(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), int(text.size()), &(*out)[0], size, nullptr, &lost);
    return !lost;
}

std::wstring fileNameOf(const std::wstring &path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ansiPath(const std::wstring &path) {
    std::string ansi;
    if (toAnsi(path, &ansi)) {
        return ansi;
    }
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) {
        return std::string();
    }
    std::vector<wchar_t> buffer(size);
    if (GetShortPathNameW(path.c_str(), buffer.data(), size) == 0 || !toAnsi(buffer.data(), &ansi)) {
        return std::string();
    }
    return ansi;
}

unsigned long sendMailWithAttachment(const std::wstring &file, const std::wstring &subject) {
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return ERROR_FILE_NOT_FOUND;
    }
    std::string path = ansiPath(file);
    std::string name;
    std::string title;
    if (path.empty()) {
        return ERROR_NO_UNICODE_TRANSLATION;
    }
    if (!toAnsi(fileNameOf(file), &name)) {
        name = path.substr(path.find_last_of('\\') == std::string::npos ? 0 : path.find_last_of('\\') + 1);
    }
    if (!toAnsi(subject, &title)) {
        title.clear();  // a subject the code page cannot hold is left for the user to type
    }
    HMODULE library = LoadLibraryW(L"MAPI32.DLL");
    if (!library) {
        return ERROR_NOT_SUPPORTED;
    }
    auto send = reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void *>(GetProcAddress(library, "MAPISendMail")));
    if (!send) {
        FreeLibrary(library);
        return ERROR_NOT_SUPPORTED;
    }
    MapiFileDesc attachment{};
    attachment.nPosition = ULONG(-1);
    attachment.lpszPathName = &path[0];
    attachment.lpszFileName = &name[0];
    MapiMessage message{};
    message.lpszSubject = title.empty() ? nullptr : &title[0];
    message.nFileCount = 1;
    message.lpFiles = &attachment;
    // The mail program's own window: the user writes the address and sends it there.
    const ULONG result = send(0, 0, &message, MAPI_DIALOG | MAPI_LOGON_UI, 0);
    FreeLibrary(library);
    return result == SUCCESS_SUCCESS || result == MAPI_USER_ABORT ? 0 : result;
}

}  // namespace win32
