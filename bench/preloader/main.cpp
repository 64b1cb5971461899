// bench-preloader CATALOGUE [SCRIPT]
// Installs CATALOGUE as the current catalogue of the installation in the working directory,
// builds the specification index three times and prints the median build time in ms. With
// SCRIPT it also writes there the statements a build runs, parameters filled in, for sqlite3.
#include "app/paths.h"
#include "app/settings.h"
#include "preloader/preloadermanager.h"
#include "preloader/preloaderthread.h"
#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Installed only once setup is over, so Qt warnings from the install and script steps still show,
// while the timed builds stay silent.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// The fixed name "bench" makes each run replace the same file. QFile::copy refuses to overwrite,
// so the old copy has to go first.
bool install(const QString &catalogue) {
    QDir().mkpath(databasesDirectory());
    const QString base = OfflineStorage::baseName("bench");
    const QString target = OfflineStorage::databasePath(base);
    QFile::remove(target);
    if (!QFile::copy(catalogue, target)) {
        return false;
    }
    // The temporary QSettings is destroyed at the end of this statement, which writes the value
    // out before the function returns.
    QSettings(Settings::filePath(), QSettings::IniFormat).setValue("dbHash", base);
    return true;
}

// The statements of one build, in the order the worker runs them.
bool writeScript(const QString &catalogue, const QString &scriptFile) {
    QFile file(scriptFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // Declared after the file, so it is destroyed first and flushes its buffer while the file is
    // still open.
    QTextStream out(&file);
    out << "SELECT * FROM product_category WHERE parent_id = 1;\n"
        << "SELECT * FROM spec;\n"
        << "SELECT * FROM spec_group WHERE is_published = 1 ORDER BY sort_order ASC;\n";
    BackendConnection connection(catalogue);
    QSqlQuery query(connection.database());
    if (!query.exec("SELECT product_category_id FROM product_category WHERE parent_id = 1")) {
        return false;
    }
    while (query.next()) {
        QString statement = PreLoaderThread::valueStatement(true);
        const QString id = QString::number(query.value(0).toLongLong());
        // The first replacement consumes the first placeholder, so the same search then finds the
        // second. For id 7, "? ... ?" becomes "7 ... ?" and then "7 ... 7".
        statement.replace(statement.indexOf('?'), 1, id);
        statement.replace(statement.indexOf('?'), 1, id);
        out << statement << ";\n";
    }
    return true;
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-preloader CATALOGUE [SCRIPT]\n");
        return 2;
    }
    const QString catalogue = QString::fromLocal8Bit(argv[1]);
    if (!install(catalogue)) {
        std::fprintf(stderr, "cannot install %s\n", argv[1]);
        return 2;
    }
    if (argc > 2 && !writeScript(catalogue, QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write the script\n");
        return 2;
    }
    qInstallMessageHandler(quiet);

    QVector<double> times;
    int categories = 0;
    for (int i = 0; i < 3; ++i) {
        // A new manager each round, so no build starts with results held by the previous object.
        PreLoaderManager manager;
        QSignalSpy finished(&manager, &PreLoaderManager::specFinish);
        QElapsedTimer timer;
        timer.start();
        manager.start();
        // Runs the event loop while waiting, for at most ten minutes.
        if (!finished.wait(600000)) {
            std::fprintf(stderr, "the build did not finish\n");
            return 1;
        }
        times.append(timer.nsecsElapsed() / 1e6);
        categories = manager.specs().size();
    }
    std::sort(times.begin(), times.end());
    std::fprintf(stderr, "%d top categories\n", categories);
    // Three sorted times give index 3 / 2 = 1: 120, 95 and 101 print 101.0. Only this figure goes
    // to stdout; the category count goes to stderr.
    std::printf("%.1f\n", times.at(times.size() / 2));
    return 0;
}
