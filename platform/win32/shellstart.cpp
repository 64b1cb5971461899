#include "shellstart.h"

// windows.h comes first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

namespace win32 {

unsigned long startWithShell(const std::wstring &file, const std::wstring &workingDirectory) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // NOASYNC: the caller may quit right after (the self-update does), so the start must be done
    // when this returns.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpDirectory = workingDirectory.empty() ? nullptr : workingDirectory.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        const DWORD error = GetLastError();
        return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
    }
    return ERROR_SUCCESS;
}

}  // namespace win32

namespace win32 {

unsigned long selectInExplorer(const std::wstring &file) {
    PIDLIST_ABSOLUTE item = ILCreateFromPathW(file.c_str());
    if (!item) {
        return ERROR_FILE_NOT_FOUND;
    }
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const HRESULT result = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    if (SUCCEEDED(initialised)) {
        CoUninitialize();
    }
    ILFree(item);
    return SUCCEEDED(result) ? ERROR_SUCCESS
                             : (HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : ERROR_GEN_FAILURE);
}

}  // namespace win32
