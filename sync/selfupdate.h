#pragma once

#include <QString>

// The last step of the program's self-update: once the new installer has been downloaded and its
// signature verifies, the update script of the installation is started without arguments, and
// the program keeps running. On Windows the script is Win32/updater.bat, opened through the
// desktop; elsewhere Win32/updater.sh, started as a detached process.
namespace SelfUpdate {

inline constexpr const char *kInstallerServerPath = "/f/rest/nevk-app.exe";

enum class Outcome { Started, NotVerified, NotStarted };

// Checks the installer at `installerPath` and starts the script.
Outcome startUpdate(const QString &installerPath);
// The same; false when nothing started.
bool runUpdateScript(const QString &installerPath);

}  // namespace SelfUpdate
