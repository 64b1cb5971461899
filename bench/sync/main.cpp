// bench-sync: the synchronisation figures of the benchmark table.
//
//   bench-sync make-archive DIR MEGABYTES   DIR/catalogue.zip holding a catalogue of about that size
//   bench-sync install ARCHIVE              seconds and peak memory growth of installing it
//   bench-sync download URL                 the same for one download through the worker
//   bench-sync queue LISTFILE               files per second of a bulk download through the queue
//   bench-sync progress PATH RUNS           PATH downloaded RUNS times each way, in turn: plainly
//                                           through the worker, as the installer through the queue
//                                           (resumable), and so with the status bar's progress figures
//
// Every mode but make-archive runs in the current directory's installation folder (cwd = ROOT/Win32)
// with the deployment of $NEVK_DEPLOYMENT. Output: one line "seconds peak-growth-MB [files]".
#include "../common/harness.h"
#include "app/paths.h"
#include "app/settings.h"
#include "download/downloadprogress.h"
#include "download/downloadqueue.h"
#include "download/filedownloader.h"
#include "download/serverpath.h"
#include "storage/offlinestorage.h"
#include "sync/filemanager.h"
#include "sync/sync.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>
#include <QVariant>

#include <cstdio>
#include <memory>
#include <zip.h>

namespace {

// Resident and peak resident memory of this process, in kB.
qint64 statusValue(const char *key) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
        }
    }
    return 0;
}

// Measures from construction: elapsed seconds and the growth of the peak above the start.
class Measure {
public:
    Measure() : m_startKb(statusValue("VmRSS:")) {
        resetPeak();
        m_timer.start();
    }
    void print(const QString &extra = QString()) const {
        const double seconds = m_timer.nsecsElapsed() / 1e9;
        const double growthMb = qMax<qint64>(0, statusValue("VmHWM:") - m_startKb) / 1024.0;
        std::printf("%.3f %.1f%s\n", seconds, growthMb, extra.isEmpty() ? "" : qPrintable(" " + extra));
    }

private:
    static void resetPeak() {
        QFile clear("/proc/self/clear_refs");
        if (clear.open(QIODevice::WriteOnly)) {
            clear.write("5");  // resets the peak resident size to the current one
        }
    }
    qint64 m_startKb;
    QElapsedTimer m_timer;
};

int makeArchive(const QString &dir, int megabytes) {
    QDir().mkpath(dir);
    const QString database = dir + "/catalogue.sqlite";
    QFile::remove(database);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
        db.setDatabaseName(database);
        if (!db.open()) {
            return 1;
        }
        QSqlQuery query(db);
        query.exec("PRAGMA journal_mode=OFF");
        query.exec("CREATE TABLE info (date TEXT)");
        query.exec("INSERT INTO info VALUES ('01.03.2016')");
        query.exec("CREATE TABLE files (file_id INTEGER, url TEXT, filename TEXT, size INTEGER)");
        query.exec("CREATE TABLE product (product_id INTEGER PRIMARY KEY, title TEXT, description TEXT)");
        db.transaction();
        query.prepare("INSERT INTO product (title, description) VALUES (?, ?)");
        QRandomGenerator random(7);
        const QStringList words = {"автомат", "выключатель", "модульный",      "щит", "кабель-канал", "IP65",
                                   "400 В",   "16 А",        "характеристика", "C",   "2P",           "ВА-101"};
        const qint64 target = qint64(megabytes) * 1024 * 1024;
        for (qint64 written = 0; written < target;) {
            QString description;
            for (int w = 0; w < 60; ++w) {
                description +=
                    words.at(int(random.bounded(words.size()))) + ' ' + QString::number(random.bounded(100000)) + ' ';
            }
            query.addBindValue("Изделие " + QString::number(written));
            query.addBindValue(description);
            query.exec();
            written += description.toUtf8().size() + 40;
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("make");
    const QString archive = dir + "/catalogue.zip";
    QFile::remove(archive);
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_t *source = zip_source_file(zip, QFile::encodeName(database).constData(), 0, -1);
    const zip_int64_t index = zip_file_add(zip, "catalogue.sqlite", source, 0);
    zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    return zip_close(zip) == 0 ? 0 : 1;
}

int install(const QString &archive) {
    QDir().mkpath(databasesDirectory());
    const QString local = dataDirectory() + "f/rest/catalogue.zip";
    QDir().mkpath(dataDirectory() + "f/rest");
    QFile::remove(local);
    if (!QFile::copy(archive, local)) {
        return 1;
    }
    FileManager manager;
    Measure measure;
    const bool ok = manager.sync()->installDownloadedArchive(local);
    measure.print();
    return ok ? 0 : 1;
}

int download(const QString &url) {
    FileDownloader downloader;
    downloader.saveFilePath = dataDirectory();
    QSignalSpy finished(&downloader, &FileDownloader::downloadFinish);
    Measure measure;
    downloader.downloadList << url;
    downloader.execute();
    if (!finished.wait(600000) || !downloader.lastSucceeded()) {
        return 1;
    }
    measure.print();
    return 0;
}

int queue(const QString &listFile) {
    QFile list(listFile);
    if (!list.open(QIODevice::ReadOnly)) {
        return 1;
    }
    const QStringList paths = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    FileManager manager;
    QSignalSpy finished(&manager, &FileManager::loadCustomFilesFinished);
    Measure measure;
    for (int i = 0; i < paths.size(); ++i) {
        manager.addToQueue(QString::number(100000 + i), paths.at(i));
    }
    manager.checkExecute();
    if (!finished.wait(600000)) {
        return 1;
    }
    measure.print(QString::number(paths.size()));
    return 0;
}

// One download of `path`: as the program installer through a queue of its own (resumable), or
// through a bare worker as a plain file. Seconds, or -1; `inProgressNs` gains the time spent in
// the progress figures' handler of the received bytes (where the figures are also published).
double timedDownload(const QString &path, bool queued, bool withProgress, qint64 *inProgressNs, int *publications) {
    FileDownloader downloader;
    downloader.saveFilePath = dataDirectory();
    DownloadQueue queue(&downloader);
    QElapsedTimer handler;
    std::unique_ptr<DownloadProgress> progress;
    if (withProgress) {
        // Slots run in the order they were connected: these two bracket the progress object's.
        QObject::connect(&downloader, &FileDownloader::received, [&handler] { handler.start(); });
        progress = std::make_unique<DownloadProgress>(&queue, &downloader);
        QObject::connect(&downloader, &FileDownloader::received,
                         [&handler, inProgressNs] { *inProgressNs += handler.nsecsElapsed(); });
    }
    QSignalSpy queueFinished(&queue, &DownloadQueue::loadCustomFilesFinished);
    QSignalSpy workerFinished(&downloader, &FileDownloader::downloadFinish);
    QElapsedTimer timer;
    if (queued) {
        queue.addToQueue("0", path, DownloadQueue::typeProgram);
        timer.start();
        queue.checkExecute();
    } else {
        downloader.downloadList << ServerPath::checkedServerUrl(path).toString(QUrl::FullyEncoded);
        timer.start();
        downloader.execute();
    }
    QSignalSpy &finished = queued ? queueFinished : workerFinished;
    if ((finished.isEmpty() && !finished.wait(600000)) || !QFileInfo::exists(dataDirectory() + path.mid(1))) {
        return -1;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (progress) {
        *publications = progress->publications();
    }
    QFile::remove(dataDirectory() + path.mid(1));
    return seconds;
}

// The fastest of RUNS downloads each way, and the largest share of a download's time spent in the
// progress figures: "plain-s resumable-s with-progress-s share-% publications".
int progressCost(const QString &path, int runs) {
    double plain = 1e9;
    double resumable = 1e9;
    double with = 1e9;
    double share = 0;
    int publications = 0;
    qint64 unused = 0;
    timedDownload(path, true, false, &unused, &publications);  // warms the connection and the caches
    for (int i = 0; i < runs; ++i) {
        qint64 inProgress = 0;
        const double a = timedDownload(path, false, false, &unused, &publications);
        const double b = timedDownload(path, true, false, &unused, &publications);
        const double c = timedDownload(path, true, true, &inProgress, &publications);
        if (a < 0 || b < 0 || c < 0) {
            return 1;
        }
        std::fprintf(stderr, "run %d: %.3f s plain, %.3f s resumable, %.3f s with progress (%.2f ms in it)\n", i + 1, a,
                     b, c, inProgress / 1e6);
        plain = std::min(plain, a);
        resumable = std::min(resumable, b);
        with = std::min(with, c);
        share = std::max(share, inProgress / 1e9 / c * 100);
    }
    std::printf("%.3f %.3f %.3f %.3f %d\n", plain, resumable, with, share, publications);
    return 0;
}

}  // namespace

// "Загрузить все файлы" on a catalogue: the longest the event loop stood still (a 5 ms timer's
// longest gap) from the call until DOWNLOADS files have been fetched, the peak memory growth, the
// files queued, whether the downloads started in the queue's order and the most at once:
// "stall-ms growth-MB queued queueing-s in-order most-at-once".
int bulkStall(const QString &catalogue, int downloads) {
    const QString name = QStringLiteral("0database01.03.2016");
    const QString base = OfflineStorage::baseName(name);
    QDir().mkpath(databasesDirectory());
    QFile::remove(OfflineStorage::databasePath(base));
    if (!QFile::copy(catalogue, OfflineStorage::databasePath(base)) ||
        !OfflineStorage::writeCatalogueDescriptor(base)) {
        return 1;
    }
    {
        QSettings ini(Settings::filePath(), QSettings::IniFormat);
        ini.setValue("dbHash", base);
        ini.setValue("dbName", name);
    }
    FileManager manager;
    QElapsedTimer sinceTick;
    double longestMs = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestMs = qMax(longestMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    QTimer loader;  // the main form's file loader timer
    loader.setInterval(2000);
    QObject::connect(&loader, &QTimer::timeout, &manager, [&] { manager.checkExecute(); });
    // The order downloads start in: the URLs of the worker's replies, each when first seen there
    // (at every completion and every watch tick; the replies are kept in the order they started).
    QStringList fetched;
    QSet<QString> seen;
    int finished = 0;
    int mostAtOnce = 0;
    const auto note = [&] {
        const QList<QNetworkReply *> &active = manager.downloader()->activeReplies;
        mostAtOnce = std::max(mostAtOnce, int(active.size()));
        for (QNetworkReply *reply : active) {
            const QString fid = reply->url().path().section('/', 2, 2);
            if (!seen.contains(fid)) {
                seen.insert(fid);
                fetched << fid;
            }
        }
    };
    QObject::connect(manager.downloader(), &FileDownloader::downloadFinish, [&] {
        ++finished;
        note();
    });
    Measure measure;
    QElapsedTimer queueing;
    queueing.start();
    sinceTick.start();
    ticker.start();
    manager.loadAllFiles();
    loader.start();
    int queued = 0;
    double queueingSeconds = 0;
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (queueingSeconds == 0 && !manager.isQueueingAllFiles()) {
            queueingSeconds = queueing.nsecsElapsed() / 1e9;
            queued = manager.queueSize() + finished;
        }
        note();
        if (queueingSeconds > 0 && (finished >= downloads || manager.queueSize() == 0)) {
            loop.quit();
        }
    });
    watch.start(10);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    ticker.stop();
    manager.stopLoadFiles();
    QStringList sorted = fetched;
    std::sort(sorted.begin(), sorted.end());
    const bool inOrder = !fetched.isEmpty() && fetched == sorted;
    measure.print(QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(longestMs, 0, 'f', 1)
                      .arg(queued)
                      .arg(queueingSeconds, 0, 'f', 2)
                      .arg(inOrder ? "yes" : "no")
                      .arg(mostAtOnce));
    return 0;
}

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    bench::nameAsTheProgramQuietly();
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == "make-archive" && args.size() == 4) {
        return makeArchive(args.at(2), args.at(3).toInt());
    }
    if (mode == "install" && args.size() == 3) {
        return install(args.at(2));
    }
    if (mode == "download" && args.size() == 3) {
        return download(args.at(2));
    }
    if (mode == "bulk-stall" && args.size() == 4) {
        return bulkStall(args.at(2), args.at(3).toInt());
    }
    if (mode == "queue" && args.size() == 3) {
        return queue(args.at(2));
    }
    if (mode == "progress" && args.size() == 4) {
        return progressCost(args.at(2), args.at(3).toInt());
    }
    std::fprintf(stderr,
                 "usage: bench-sync make-archive DIR MB | install ARCHIVE | download URL | queue LIST | progress "
                 "PATH RUNS\n");
    return 2;
}
