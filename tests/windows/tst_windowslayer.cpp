// The Windows calls of the platform layer, run for real (under Wine on the build machine): each
// group is a table of cases; every case prints PASS or FAIL and the run ends with the counts.
// Started as data\f\rest\nevk-app.exe (the self-update case copies it there) the program only
// leaves a mark beside itself, standing in for the installer that updater.bat starts.

#include "platform/win32/authenticode.h"
#include "platform/win32/autoproxy.h"
#include "platform/win32/dpapi.h"
#include "platform/win32/insidedirectory.h"
#include "platform/win32/replacefile.h"
#include "platform/win32/shellstart.h"
#include "platform/win32/simplemail.h"
#include "platform/win32/utf8path.h"

// windows.h comes first.
// clang-format off
#include <windows.h>
#include <wintrust.h>
#include <objbase.h>
// clang-format on

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// An empty text is a pass; anything else says what went wrong.
using Check = std::function<std::string()>;

// A group function only builds its list; nothing in check runs until main walks the groups. A
// check may therefore use g_work and g_root, which main sets before that walk, and makes its own
// files when it runs.
struct Case {
    std::string name;
    Check check;
};

// Holds no trailing backslash; workPath and the mail cases add the separator themselves.
std::wstring g_work;  // a fresh folder for this run, with Cyrillic letters in its name
std::wstring g_root;  // an installation folder: ROOT\Win32\updater.bat

// The result of the conversion is not looked at, so this serves for case names and messages. A
// check that tests the conversion calls utf8FromWide itself.
std::string narrow(const std::wstring &wide) {
    std::string utf8;
    win32::utf8FromWide(wide, &utf8);
    return utf8;
}

// Pads to eight digits, so an access-denied error, 5, reads 0x00000005. With the NUL that takes 11
// of the 16 characters.
std::string hex(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08lx", value);
    return text;
}

std::wstring workPath(const std::wstring &name) {
    return g_work + L"\\" + name;
}

// CREATE_ALWAYS empties a file left under the same name. Share mode 0 makes the open fail while
// another handle is open on the path. An empty text is a valid content: nothing is written and 0
// == 0 counts as success.
bool writeFile(const std::wstring &path, const std::string &bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return ok;
}

// When the file cannot be opened, *bytes keeps what it held before, because it is cleared only
// after the open. The wide sharing flags let the read go ahead beside handles that write to the
// file or may delete it.
bool readFile(const std::wstring &path, std::string *bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bytes->clear();
    char buffer[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with a count of 0, so the count has to be tested as
    // well as the result.
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        bytes->append(buffer, got);
    }
    CloseHandle(file);
    return true;
}

bool exists(const std::wstring &path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring ownPath() {
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW returns the length without the closing NUL, so the resize leaves exactly
    // the path and later appends join straight onto it.
    path.resize(GetModuleFileNameW(nullptr, &path[0], DWORD(path.size())));
    return path;
}

// ---- the token vault: DPAPI ----

std::vector<Case> dpapiCases() {
    struct Row {
        std::string name;
        std::string plain;
    };
    // The row with a NUL passes its length, 6 + 1 + 5 = 12; without it the string would stop after
    // "before" and the case would test nothing special. The 4 KB row goes far beyond the size of a
    // token.
    const std::vector<Row> roundTrips = {
        {"device token", "c2VydmVyLWlzc3VlZC10b2tlbi0xMjM0NTY3ODkw"},
        {"bytes with a NUL inside", std::string("before\0after", 12)},
        {"UTF-8 text", u8"токен устройства"},
        {"4 KB", std::string(4096, 'x')},
    };
    std::vector<Case> cases;
    for (const Row &row : roundTrips) {
        // The row is captured by value because main runs the check after this function has
        // returned and its table is gone. The return type is deduced, so every return must give a
        // std::string; that is why plain literals are wrapped.
        cases.push_back({"round trip: " + row.name, [row] {
                             std::string sealed;
                             std::string opened;
                             unsigned long error = 0;
                             if (!win32::protectForUser(row.plain, L"NEVK app token", &sealed, &error)) {
                                 return "sealing failed " + hex(error);
                             }
                             // std::string::find goes by length and not by a closing NUL, so the
                             // row with a NUL inside is searched for in full.
                             if (sealed.find(row.plain) != std::string::npos) {
                                 return std::string("the sealed blob holds the plain bytes");
                             }
                             if (!win32::unprotectForUser(sealed, &opened, &error)) {
                                 return "opening failed " + hex(error);
                             }
                             return opened == row.plain ? std::string() : "opened bytes differ: " + opened;
                         }});
    }
    // Each way of damaging a sealed blob must be refused rather than yield some bytes.
    struct Damage {
        std::string name;
        // Edits a freshly sealed blob in place, so each case starts from a good blob and differs
        // from it by this one damage.
        std::function<void(std::string *)> apply;
    };
    // The byte changes use XOR with a single bit, which alters the byte whatever its value;
    // writing a fixed value could happen to match and leave the blob intact. The offset of 40 from
    // the end relies on the sealed blob being at least that long.
    const std::vector<Damage> damages = {
        {"first byte changed", [](std::string *b) { (*b)[0] ^= 0x01; }},
        // The encrypted token lies near the end, before the signature. (Wine leaves the header
        // between version and salt unauthenticated, so a change there is not a test it can run.)
        {"a byte of the encrypted token changed", [](std::string *b) { (*b)[b->size() - 40] ^= 0x40; }},
        {"last byte changed", [](std::string *b) { b->back() ^= 0x80; }},
        {"cut by one byte", [](std::string *b) { b->pop_back(); }},
        {"cut to half", [](std::string *b) { b->resize(b->size() / 2); }},
        {"empty", [](std::string *b) { b->clear(); }},
        {"not a sealed blob", [](std::string *b) { *b = "v1:not a blob at all"; }},
    };
    for (const Damage &damage : damages) {
        cases.push_back({"tampered blob refused: " + damage.name, [damage] {
                             std::string sealed;
                             if (!win32::protectForUser("device token", L"NEVK app token", &sealed)) {
                                 return std::string("sealing failed");
                             }
                             damage.apply(&sealed);
                             // Filled beforehand so that the message tells two failures apart:
                             // "untouched" means the call claimed success without giving any
                             // bytes, anything else is what it took out of the damaged blob.
                             std::string opened = "untouched";
                             if (win32::unprotectForUser(sealed, &opened)) {
                                 return "a damaged blob was opened as: " + opened;
                             }
                             return std::string();
                         }});
    }
    return cases;
}

// ---- downloads: replace-by-rename ----

std::vector<Case> replaceCases() {
    struct Row {
        std::string name;
        std::wstring target;
        bool targetExists;
        DWORD holdMs;  // 0: not held; INFINITE: held for the whole rename
        // The expected outcome. It selects which half of the check below applies: new content and
        // no part file, or both files as they were.
        bool replaced;
    };
    // Each row has a target name of its own, so no case sees another's leftovers, and new.pdf is
    // truly absent because the work folder is fresh. The 100 ms row passes only if replaceByRename
    // outlasts the short hold instead of giving up at the first refusal.
    const std::vector<Row> rows = {
        {"no target yet", L"new.pdf", false, 0, true},
        {"over an existing file", L"existing.pdf", true, 0, true},
        {"over an existing file, Cyrillic name", L"паспорт изделия.pdf", true, 0, true},
        {"over a file held open", L"held.pdf", true, INFINITE, false},
        {"over a file held open for a moment", L"briefly.pdf", true, 100, true},
    };
    std::vector<Case> cases;
    for (const Row &row : rows) {
        cases.push_back({row.name, [row] {
                             const std::wstring target = workPath(row.target);
                             // The part file lies beside its target, for example
                             // .held.pdf.Ab12Cd.part next to held.pdf, so the rename stays inside
                             // one folder.
                             const std::wstring part = workPath(L"." + row.target + L".Ab12Cd.part");
                             // The two contents differ so that reading the target later shows
                             // which file is there. The target is written only for rows that ask
                             // for it.
                             if (!writeFile(part, "new bytes") || (row.targetExists && !writeFile(target, "old"))) {
                                 return std::string("fixture cannot be written");
                             }
                             HANDLE holder = INVALID_HANDLE_VALUE;
                             if (row.holdMs != 0) {
                                 // As a viewer holds a document: shared for reading and writing,
                                 // not for deleting or renaming over.
                                 holder = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                                 if (holder == INVALID_HANDLE_VALUE) {
                                     return std::string("the target cannot be held open");
                                 }
                             }
                             std::thread release;
                             // INFINITE is also non-zero, so it needs its own test: with it no
                             // thread is started and the handle stays open until the rename has
                             // returned.
                             if (row.holdMs != 0 && row.holdMs != INFINITE) {
                                 release = std::thread([holder, row] {
                                     Sleep(row.holdMs);
                                     CloseHandle(holder);
                                 });
                             }
                             // Runs on this thread while the other one may still be sleeping, so
                             // in the 100 ms row the rename begins against a held target.
                             const unsigned long error = win32::replaceByRename(part, target);
                             // The holder is closed exactly once: by the thread if there is one,
                             // otherwise here. The join also matters by itself, since destroying a
                             // joinable std::thread ends the program, and the checks below should
                             // find the handle closed.
                             if (release.joinable()) {
                                 release.join();
                             } else if (holder != INVALID_HANDLE_VALUE) {
                                 CloseHandle(holder);
                             }
                             std::string content;
                             readFile(target, &content);
                             if (row.replaced) {
                                 if (error != 0) {
                                     return "rename failed " + hex(error);
                                 }
                                 // The part file must be gone too; a copy would give the right
                                 // content but leave it behind.
                                 if (content != "new bytes" || exists(part)) {
                                     return "after the rename the target holds '" + content + "'" +
                                            (exists(part) ? " and the part file is still there" : "");
                                 }
                                 return std::string();
                             }
                             // Either code counts as a refusal by Windows. Any other one means the
                             // rename failed for a reason this case did not set up.
                             if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) {
                                 return "expected a sharing violation or access denied, got " + hex(error);
                             }
                             // A refused rename must lose nothing: the old document is still whole
                             // and the downloaded bytes are still in the part file, ready for
                             // another try.
                             if (content != "old" || !exists(part)) {
                                 return "a failed rename changed the files: target '" + content + "'" +
                                        (exists(part) ? "" : ", part file gone");
                             }
                             return std::string();
                         }});
    }
    return cases;
}

// ---- the installer: WinVerifyTrust ----

std::vector<Case> trustCases() {
    struct Row {
        std::string name;
        // Called from within the check, as it writes into the work folder. It returns the path to
        // verify, which in the last row names a file that is never made.
        std::function<std::wstring()> makeFile;
        long expected;  // the status Windows gives; any non-zero one means "not trusted"
    };
    // The first two rows use this test program as their sample, so they hold only while the
    // program itself carries no Authenticode signature; signing it would change the status they
    // get.
    const std::vector<Row> rows = {
        {"unsigned program",
         [] {
             const std::wstring copy = workPath(L"unsigned-installer.exe");
             CopyFileW(ownPath().c_str(), copy.c_str(), FALSE);
             return copy;
         },
         long(TRUST_E_NOSIGNATURE)},
        {"unsigned program with the portable signature trailer",
         [] {
             std::string bytes;
             readFile(ownPath(), &bytes);
             // Appends 64 + 8 = 72 bytes after the end of the program. They are not an
             // Authenticode signature, so Windows must give the same status as for the plain copy.
             bytes += std::string(64, '\x5a') + "NEVKSIG1";
             const std::wstring path = workPath(L"trailer-installer.exe");
             writeFile(path, bytes);
             return path;
         },
         long(TRUST_E_NOSIGNATURE)},
        {"not a program",
         [] {
             const std::wstring path = workPath(L"установщик.exe");
             writeFile(path, "this is a text file, not a program\r\n");
             return path;
         },
         long(TRUST_E_SUBJECT_FORM_UNKNOWN)},
        {"empty file",
         [] {
             const std::wstring path = workPath(L"empty.exe");
             writeFile(path, "");
             return path;
         },
         0},
        {"no such file", [] { return workPath(L"missing.exe"); }, 0},
    };
    std::vector<Case> cases;
    for (const Row &row : rows) {
        cases.push_back({row.name + " is not trusted", [row] {
                             const std::wstring path = row.makeFile();
                             const long status = win32::verifyAuthenticode(path);
                             if (status == 0) {
                                 return std::string("reported as trusted");
                             }
                             // An expected value of 0 accepts any refusal, for rows where the
                             // exact status is not pinned down. A status is negative as a long,
                             // hence the casts: TRUST_E_NOSIGNATURE prints as 0x800b0100.
                             if (row.expected != 0 && status != row.expected) {
                                 return "status " + hex((unsigned long)status) + ", expected " +
                                        hex((unsigned long)row.expected);
                             }
                             return std::string();
                         }});
    }
    return cases;
}

// ---- UTF-8 paths ----

std::vector<Case> utf8Cases() {
    struct Row {
        std::string name;
        std::wstring wide;
        std::string utf8;
    };
    // U+1F4C1 is a surrogate pair in the wide text, D83D DCC1, and four bytes in UTF-8, F0 9F 93
    // 81, so that row catches a conversion that treats each wchar_t alone. The empty row demands
    // success with an empty result, not an error.
    const std::vector<Row> rows = {
        {"Cyrillic data folder", L"C:\\Users\\Иван\\NEVK\\data\\f\\rest\\каталог.zip",
         u8"C:\\Users\\Иван\\NEVK\\data\\f\\rest\\каталог.zip"},
        {"Latin path", L"C:\\NEVK\\data\\Documents\\21.12.2026-spec.xlsx",
         "C:\\NEVK\\data\\Documents\\21.12.2026-spec.xlsx"},
        {"letters outside the Basic Plane", L"C:\\\U0001F4C1\\файл", u8"C:\\\U0001F4C1\\файл"},
        {"empty", L"", ""},
    };
    std::vector<Case> cases;
    for (const Row &row : rows) {
        cases.push_back({"round trip: " + row.name, [row] {
                             std::string utf8;
                             std::wstring back;
                             // The UTF-8 form is compared with a fixed expectation before going
                             // back; two conversions wrong in matching ways would otherwise cancel
                             // out and pass.
                             if (!win32::utf8FromWide(row.wide, &utf8) || utf8 != row.utf8) {
                                 return "UTF-8 form differs: " + utf8;
                             }
                             if (!win32::wideFromUtf8(utf8, &back) || back != row.wide) {
                                 return std::string("the wide name came back changed");
                             }
                             return std::string();
                         }});
    }
    cases.push_back({"a lone surrogate is refused", [] {
                         std::string utf8 = "untouched";
                         // D800 is the first half of a pair and "x" cannot be the second, so no
                         // UTF-8 form exists. The unit is added as a number because a literal may
                         // not name a surrogate. Here a true result is the failure.
                         return win32::utf8FromWide(std::wstring(L"C:\\") + wchar_t(0xD800) + L"x", &utf8)
                                    ? "converted to: " + utf8
                                    : std::string();
                     }});
    cases.push_back({"bytes that are not UTF-8 are refused", [] {
                         std::wstring wide;
                         // "Иван" in the Cyrillic code page 1251, as QFile::encodeName gives it there.
                         return win32::wideFromUtf8("C:\\Users\\\xc8\xe2\xe0\xed", &wide) ? std::string("converted")
                                                                                          : std::string();
                     }});
    cases.push_back({"the UTF-8 name reaches the file made under the wide name", [] {
                         const std::wstring folder = workPath(L"Иван");
                         // The result can be ignored: if the folder is missing afterwards,
                         // writeFile below fails and the case says so.
                         CreateDirectoryW(folder.c_str(), nullptr);
                         const std::wstring file = folder + L"\\каталог.zip";
                         if (!writeFile(file, "PK")) {
                             return std::string("fixture cannot be written");
                         }
                         std::string utf8;
                         std::wstring reopened;
                         std::string content;
                         // The steps run left to right and stop at the first failure, so the file
                         // is opened only by a name that went through both conversions. Reading
                         // back "PK" proves that it is the same file.
                         if (!win32::utf8FromWide(file, &utf8) || !win32::wideFromUtf8(utf8, &reopened) ||
                             !readFile(reopened, &content) || content != "PK") {
                             return "cannot open " + utf8;
                         }
                         return std::string();
                     }});
    return cases;
}

// ---- the desktop door: paths inside the data folder ----

std::vector<Case> insideCases() {
    struct Row {
        std::wstring path;
        std::wstring directory;
        bool inside;
    };
    // The rows fix these rules: either slash, an optional closing backslash, letter case ignored
    // for Cyrillic too, and the folder itself counts as inside. The ".." row resolves to
    // C:\NEVK\Win32\nevk-app.exe and so leaves the folder. "database" begins with "data", so a
    // bare prefix comparison would judge it wrongly; an empty path is outside.
    const std::vector<Row> rows = {
        {L"C:\\NEVK\\data\\f\\1\\passport.pdf", L"C:\\NEVK\\data", true},
        {L"C:\\NEVK\\data\\f\\1\\passport.pdf", L"C:\\NEVK\\data\\", true},
        {L"C:/NEVK/data/f/1/passport.pdf", L"C:\\NEVK\\data", true},
        {L"c:\\nevk\\DATA\\Documents", L"C:\\NEVK\\data", true},
        {L"C:\\Users\\ИВАН\\NEVK\\data\\f\\x.pdf", L"C:\\Users\\Иван\\NEVK\\data", true},
        {L"C:\\NEVK\\data", L"C:\\NEVK\\data", true},
        {L"C:\\NEVK\\data\\f\\..\\..\\Win32\\nevk-app.exe", L"C:\\NEVK\\data", false},
        {L"C:\\NEVK\\database\\x.pdf", L"C:\\NEVK\\data", false},
        {L"C:\\NEVK", L"C:\\NEVK\\data", false},
        {L"D:\\NEVK\\data\\f\\x.pdf", L"C:\\NEVK\\data", false},
        {L"C:\\Users\\Пётр\\NEVK\\data\\x.pdf", L"C:\\Users\\Иван\\NEVK\\data", false},
        {L"", L"C:\\NEVK\\data", false},
    };
    std::vector<Case> cases;
    for (const Row &row : rows) {
        cases.push_back(
            {narrow(row.path) + (row.inside ? " is inside " : " is outside ") + narrow(row.directory), [row] {
                 return win32::isInsideDirectory(row.path, row.directory) == row.inside
                            ? std::string()
                            : std::string("judged the other way");
             }});
    }
    return cases;
}

// ---- the self-update: updater.bat ----

std::vector<Case> selfUpdateCases() {
    std::vector<Case> cases;
    cases.push_back({"updater.bat starts the downloaded installer", [] {
                         const std::wstring rest = g_root + L"\\data\\f\\rest";
                         const std::wstring mark = rest + L"\\installer-started.txt";
                         // CreateDirectoryW makes one level at a time, so the parents come first.
                         // Folders that already exist make it fail harmlessly, and a folder that
                         // is really missing shows up in the copy below.
                         CreateDirectoryW((g_root + L"\\data").c_str(), nullptr);
                         CreateDirectoryW((g_root + L"\\data\\f").c_str(), nullptr);
                         CreateDirectoryW(rest.c_str(), nullptr);
                         // The installation folder comes from the command line and may have served
                         // an earlier run. An old mark there would satisfy the wait below at once,
                         // whether or not the script started anything.
                         DeleteFileW(mark.c_str());
                         // The file name matters: runAsInstaller recognises the copy by it. FALSE
                         // lets the copy overwrite one from an earlier run.
                         if (!CopyFileW(ownPath().c_str(), (rest + L"\\nevk-app.exe").c_str(), FALSE)) {
                             return std::string("the stand-in installer cannot be copied");
                         }
                         const unsigned long error =
                             win32::startWithShell(g_root + L"\\Win32\\updater.bat", g_root + L"\\Win32");
                         if (error != 0) {
                             return "start failed " + hex(error);
                         }
                         // A successful start says nothing yet about the installer, which the
                         // script launches in its own time, so the mark is polled: 300 rounds of
                         // 100 ms make 30 s. The loop ends as soon as the mark appears.
                         for (int i = 0; i < 300 && !exists(mark); ++i) {
                             Sleep(100);
                         }
                         return exists(mark) ? std::string() : std::string("the installer was not started within 30 s");
                     }});
    cases.push_back({"a missing script is an error, not a dialog", [] {
                         const unsigned long error =
                             win32::startWithShell(g_root + L"\\Win32\\no-such-updater.bat", g_root + L"\\Win32");
                         return error != 0 ? std::string() : std::string("reported as started");
                     }});
    return cases;
}

// ---- a quote by mail: the simple mail interface ----

std::vector<Case> mailCases() {
    std::vector<Case> cases;
    cases.push_back({"a missing attachment is refused before the mail program is asked", [] {
                         const unsigned long error =
                             win32::sendMailWithAttachment(g_work + L"\\нет такого.pdf", L"Коммерческое предложение");
                         // The exact code is required. Another error would suggest that the call
                         // got past the check of the file and failed later, for instance for want
                         // of a mail program.
                         return error == ERROR_FILE_NOT_FOUND ? std::string() : "answered " + hex(error);
                     }});
    cases.push_back({"a Cyrillic file name reaches the ANSI interface as a path that opens", [] {
                         const std::wstring file = g_work + L"\\КП ООО «Ромашка» 21.12.2026.pdf";
                         writeFile(file, "%PDF-1.4");
                         const std::string ansi = win32::ansiPath(file);
                         if (ansi.empty()) {
                             return std::string("no ANSI path");
                         }
                         // A Windows file name cannot contain '?', the usual substitute for a
                         // letter the ANSI code page lacks, so finding one means the name was
                         // damaged on the way.
                         if (ansi.find('?') != std::string::npos) {
                             return "characters lost: " + ansi;
                         }
                         // The ANSI text need not resemble the original name; what counts is that
                         // the ANSI call finds the file through it.
                         return GetFileAttributesA(ansi.c_str()) != INVALID_FILE_ATTRIBUTES
                                    ? std::string()
                                    : "the ANSI path does not name the file: " + ansi;
                     }});
    return cases;
}

// The stand-in installer: leaves its mark and quits.
bool runAsInstaller() {
    const std::wstring self = ownPath();
    const size_t slash = self.find_last_of(L'\\');
    const std::wstring name = self.substr(slash + 1);
    // An ordinal comparison that ignores case, as file names do, and does not depend on the user's
    // language. The -1 lengths mean that both texts end at their NUL.
    if (CompareStringOrdinal(name.c_str(), -1, L"nevk-app.exe", -1, TRUE) != CSTR_EQUAL) {
        return false;
    }
    // Must be the same name and folder that the self-update case polls for; if one changes, so
    // must the other.
    writeFile(self.substr(0, slash) + L"\\installer-started.txt", "started");
    return true;
}

// ---- the automatic proxy configuration: why it fails ----

std::vector<Case> autoProxyCases() {
    struct Row {
        std::string name;
        win32::AutoProxySettings settings;
        std::string expected;  // a part of the problem text; empty: no problem
    };
    // The loopback addresses keep these rows independent of any network. Nothing is expected to
    // listen on port 9, so that download fails, while the ftp address fails earlier because
    // WinHTTP speaks only HTTP and HTTPS. The first row has neither the flag nor an address set.
    const std::vector<Row> rows = {
        {"not in use", {false, L""}, ""},
        {"a PAC file nobody serves", {false, L"http://127.0.0.1:9/proxy.pac"}, "could not be downloaded"},
        {"a PAC file's address WinHTTP does not take", {false, L"ftp://127.0.0.1/proxy.pac"}, "WinHTTP error"},
    };
    std::vector<Case> cases;
    // Only the reading is judged. The values depend on the machine and the user, so they are not
    // compared with anything.
    cases.push_back({"the user's settings can be read", [] {
                         win32::AutoProxySettings settings;
                         unsigned long error = 0;
                         return win32::userAutoProxySettings(&settings, &error) ? std::string()
                                                                                : "failed " + hex(error);
                     }});
    for (const Row &row : rows) {
        cases.push_back({row.name, [row] {
                             const std::string problem =
                                 win32::autoProxyProblem(row.settings, L"https://catalog.nevk.example/");
                             // The empty expectation needs its own branch: searching for an empty
                             // text succeeds in any string, so the test below would pass whatever
                             // problem was reported.
                             if (row.expected.empty()) {
                                 return problem.empty() ? std::string() : "a problem reported: " + problem;
                             }
                             return problem.find(row.expected) != std::string::npos
                                        ? std::string()
                                        : "expected a problem with \"" + row.expected + "\", got \"" + problem + "\"";
                         }});
    }
    return cases;
}

}  // namespace

// Exit codes: 0 when every case passed or when running as the installer, 1 when some case failed,
// 2 when the run could not be set up.
int main(int argc, char **argv) {
    // Has to come before the arguments are looked at. The copy started by updater.bat would
    // otherwise stop at the usage text, or run the whole suite again, and leave no mark.
    if (runAsInstaller()) {
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s INSTALLATION-ROOT (a Windows path holding Win32\\updater.bat)\n", argv[0]);
        return 2;
    }
    std::wstring root;
    win32::wideFromUtf8(argv[1], &root);
    g_root = root;
    // Shell calls may hand work to extensions that need COM, so it is set up on this thread before
    // any case runs there and released after the last one.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its result with a backslash, so none is added. The process id keeps runs
    // going on at the same time apart.
    g_work = std::wstring(temp) + L"nevk-тест-" + std::to_wstring(GetCurrentProcessId());
    // Also fails when the folder already exists, which keeps the promise of a fresh folder: the
    // run stops rather than work among old files.
    if (!CreateDirectoryW(g_work.c_str(), nullptr)) {
        std::fprintf(stderr, "cannot make the work folder %s\n", narrow(g_work).c_str());
        return 2;
    }

    // Groups run in this order, and so do the cases inside them. A new group function takes effect
    // only once it is listed here.
    const std::vector<std::pair<std::string, std::vector<Case>>> groups = {
        {"token vault", dpapiCases()}, {"replace by rename", replaceCases()}, {"installer signature", trustCases()},
        {"UTF-8 paths", utf8Cases()},  {"desktop door", insideCases()},       {"self-update", selfUpdateCases()},
        {"mail", mailCases()},
        {"automatic proxy", autoProxyCases()},
    };
    int passed = 0;
    int failed = 0;
    for (const auto &group : groups) {
        for (const Case &c : group.second) {
            const std::string problem = c.check();
            if (problem.empty()) {
                ++passed;
                std::printf("PASS   %s: %s\n", group.first.c_str(), c.name.c_str());
            } else {
                ++failed;
                std::printf("FAIL!  %s: %s: %s\n", group.first.c_str(), c.name.c_str(), problem.c_str());
            }
            // Pushes each line out at once, so if a later case hangs or crashes the output still
            // shows how far the run got.
            std::fflush(stdout);
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    CoUninitialize();
    return failed == 0 ? 0 : 1;
}
