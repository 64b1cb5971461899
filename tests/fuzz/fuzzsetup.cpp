/*
 * Builds the process-wide surroundings of a harness: initialise() runs once, before any input, and
 * writeFile() then puts files into the folder it made. The steps depend on each other, since the
 * folder functions are used only after the working directory has changed, and the deployment is
 * reloaded only after its file and environment variable exist.
 */
#include "fuzzsetup.h"

#include "app/deployment.h"
#include "app/paths.h"
#include "sync/reachability.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt calls this for each message. Only a fatal one is printed, and the abort makes it count as a
// crash for libFuzzer.
void dropMessage(QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::abort();
    }
}

}  // namespace

namespace FuzzSetup {

void initialise() {
    // QCoreApplication keeps references to argc and argv, so both must live as long as the
    // application object.
    static int argc = 1;
    static char name[] = "nevk-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    qInstallMessageHandler(dropMessage);
    QCoreApplication::setOrganizationName(QStringLiteral("NEVK"));
    QCoreApplication::setApplicationName(QStringLiteral("NEVK app"));

    // Static, so the folder outlasts this call and is removed at a normal exit.
    static QTemporaryDir root;
    QDir().mkpath(root.path() + "/Win32");
    QDir().mkpath(root.path() + "/home");
    qputenv("HOME", QFile::encodeName(root.path() + "/home"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + "/home/.config"));
    QDir::setCurrent(root.path() + "/Win32");
    QDir().mkpath(logsDirectory());
    QDir().mkpath(databasesDirectory());
    QDir().mkpath(filesDirectory());

    const QString deployment = writeFile(QStringLiteral("deployment.ini"),
                                         "[server]\norigin=http://127.0.0.1:9\nreachabilityUrl=http://127.0.0.1:9/\n"
                                         "reachabilityTimeoutMs=200\nreachabilityCacheMs=60000\n");
    qputenv("NEVK_DEPLOYMENT", QFile::encodeName(deployment));
    DeploymentSettings::reload();
}

QString writeFile(const QString &relativePath, const QByteArray &bytes) {
    const QString path = appDirectory() + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too, so no run goes on with a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

}  // namespace FuzzSetup
