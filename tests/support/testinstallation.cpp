/*
 * Builds the folder tree and then points the environment and the current directory into it, so it
 * has to run before anything resolves a path.
 */
#include "testinstallation.h"

#include <QDir>

TestInstallation::TestInstallation() : m_dir(QDir::tempPath() + "/nevk-test-XXXXXX") {
    QDir(m_dir.path()).mkpath("Win32");
    QDir(m_dir.path()).mkpath("home/.config");
    qputenv("HOME", (m_dir.path() + "/home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/home/.config").toLocal8Bit());
    QDir::setCurrent(win32());
}

QString TestInstallation::artifactsDirectory() {
    // The path compiled in under the same name serves only when the variable is unset.
    QString dir = qEnvironmentVariable("NEVK_TEST_ARTIFACTS_DIR", NEVK_TEST_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    return dir;
}
