/*
 * Drives a file manager until its work has ended, then judges the installation folder by what lies
 * on the disk. runToEnd() spins the event loop and watches the status text and the queue. A caller
 * takes userFiles() before and after and hands both maps to userFileChanges(), which leaves
 * app.ini and the catalogues to the two checks that start from app.ini's dbHash. Those checks
 * report problems as text or file names, so an empty result means that nothing was found.
 */
#include "updateroad.h"

#include "app/paths.h"
#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"
#include "sync/filemanager.h"
#include "workspace/specificationstore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>

namespace UpdateRoad {

namespace {

// An offline storage database or descriptor: the MD5 of a logical name, ".sqlite" or ".ini".
bool isCatalogueFileName(const QString &name) {
    // Anchored at both ends and lower case only, so a name with a further suffix, such as
    // ".sqlite.part", does not match.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}\\.(sqlite|ini)$"));
    return pattern.match(name).hasMatch();
}

// Texts a road ends with: nothing asynchronous is pending after them.
bool isFinalStatus(const QString &status) {
    static const QStringList finals = {"Данные актуальны на ", "Ошибка", "Загрузка файлов завершена",
                                       "Интернет-подключение отсутствует", "Обновление программы"};
    // Compared by prefix because a date or details can follow. A closing text not listed here is
    // still noticed by runToEnd(), but only through its three-second rule.
    for (const QString &prefix : finals) {
        if (status.startsWith(prefix)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool runToEnd(FileManager &manager, const std::function<void()> &start, int limitMs) {
    // The status is cleared first, so that the text of an earlier road does not count as this
    // one's end. A road the program ends without a word (an error number it does not know) has
    // ended when nothing has happened for three seconds.
    manager.setStatus(QString());
    QElapsedTimer sinceChange;
    sinceChange.start();
    const QMetaObject::Connection watch =
        QObject::connect(&manager, &FileManager::statusChanged, [&sinceChange] { sinceChange.restart(); });
    start();
    // Started after start() returns, so time spent inside that call does not count towards
    // limitMs, though it does count for sinceChange.
    QElapsedTimer total;
    total.start();
    bool ended = false;
    while (!ended && total.elapsed() < limitMs) {
        // Processes events while waiting; without it the manager's queued signals and network
        // replies would not be delivered.
        QTest::qWait(20);
        const bool idle = manager.currentItem().isEmpty() && manager.queue().isEmpty();
        // A closing text can appear between two steps, so it must also have stood for 150 ms with
        // nothing queued: set at 1000 ms, it is accepted at the first poll after 1150 ms. An empty
        // or unknown status has to wait out the 3000 ms.
        ended = idle &&
                ((isFinalStatus(manager.getStatus()) && sinceChange.elapsed() > 150) || sinceChange.elapsed() > 3000);
    }
    // The lambda holds a reference to the local timer, so the connection must not outlive this
    // call.
    QObject::disconnect(watch);
    return ended;
}

QString catalogueInUseProblem(const QStringList &dates, QString *date) {
    const QSettings ini(databasesDirectory() + "app.ini", QSettings::IniFormat);
    const QString name = ini.value("dbName").toString();
    const QString hash = ini.value("dbHash").toString();
    // A missing app.ini reads as empty strings and is reported here too.
    if (name.isEmpty() || hash != OfflineStorage::baseName(name)) {
        return "app.ini: dbHash " + hash + " is not the MD5 of dbName " + name;
    }
    BackendConnection connection(OfflineStorage::databasePath(hash));
    if (!connection.isOpen()) {
        return "the catalogue in use does not open: " + connection.errorText();
    }
    QSqlQuery query(connection.database());
    if (!query.exec("PRAGMA quick_check") || !query.next() || query.value(0).toString() != QLatin1String("ok")) {
        return "the catalogue in use fails quick_check";
    }
    const QString found = query.exec("SELECT date FROM info") && query.next() ? query.value(0).toString() : QString();
    // Filled before the date is judged, so the caller also gets a date that was not expected. The
    // earlier returns leave it untouched.
    if (date) {
        *date = found;
    }
    if (found.isEmpty() || (!dates.isEmpty() && !dates.contains(found))) {
        return "the catalogue in use is dated \"" + found + "\", expected one of " + dates.join(", ");
    }
    return QString();
}

QMap<QString, QByteArray> userFiles() {
    QMap<QString, QByteArray> files;
    const QDir root(appDirectory());
    // The closing slash keeps the prefix test to whole folder names: "data/f/" does not match
    // "data/files/x". Both sides go through cleanPath() so that they are spelled alike.
    const QString area = QDir::cleanPath(filesDirectory()) + "/";
    const QString home = root.filePath("home") + "/";
    for (QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = QDir::cleanPath(it.next());
        if (path.startsWith(area) || path.startsWith(home)) {
            continue;
        }
        QFile file(path);
        // An unreadable file still gets an entry, so a file that turns unreadable between two
        // snapshots shows up as changed, not as gone.
        files.insert(root.relativeFilePath(path),
                     file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5)
                                                    : QByteArray("unreadable"));
    }
    return files;
}

QStringList userFileChanges(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after) {
    // In the offline storage the basket is the user's; app.ini and the catalogues belong to the
    // installer (catalogueInUseProblem() and offlineStorageLeftovers() judge them), and the
    // program's own stores there may change on any update. Any new file counts.
    const QString storage = QDir(appDirectory()).relativeFilePath(databasesDirectory()) + "/";
    const QString basket = OfflineStorage::baseName(OfflineStorage::kBasketName);
    // Tells whether a difference is to be ignored. With changedOnly set, other ".sqlite" stores
    // are covered as well: new content in one is accepted, but its appearance or removal is
    // reported. The basket is excluded first because its name has the same MD5 form as a
    // catalogue's.
    const auto installerOwn = [&](const QString &path, bool changedOnly) {
        if (!path.startsWith(storage) || QFileInfo(path).fileName().startsWith(basket + ".")) {
            return false;
        }
        return path == storage + "app.ini" || isCatalogueFileName(QFileInfo(path).fileName()) ||
               (changedOnly && path.endsWith(".sqlite"));
    };
    QStringList changes;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key())) {
            if (installerOwn(it.key(), false)) {
                continue;
            }
            changes << "gone: " + it.key();
        } else if (after.value(it.key()) != it.value() && !installerOwn(it.key(), true)) {
            changes << "changed: " + it.key();
        }
    }
    // The first pass walks the old keys and cannot meet files that exist only in the new snapshot.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()) && !installerOwn(it.key(), false)) {
            changes << "new: " + it.key();
        }
    }
    return changes;
}

QStringList offlineStorageLeftovers() {
    const QSettings ini(databasesDirectory() + "app.ini", QSettings::IniFormat);
    const QString inUse = ini.value("dbHash").toString();
    const QString basket = OfflineStorage::baseName(OfflineStorage::kBasketName);
    const QString emptyName = OfflineStorage::baseName(QString());
    const QString specifications = QFileInfo(SpecificationStore::defaultFile()).completeBaseName();
    QStringList found;
    for (const QString &entry : QDir(databasesDirectory()).entryList(QDir::Files | QDir::Hidden)) {
        // Takes the text before the first dot. A hidden file gives an empty base, and
        // "X.sqlite.part" gives X even when X is in use, which is why half-done files are
        // recognised by the full name and reported whatever their base is.
        const QString base = entry.section('.', 0, 0);
        const bool halfDone = entry.startsWith('.') || entry.endsWith(QLatin1String(".part"));
        const bool programStore = base == basket || base == emptyName || base == specifications;
        if (halfDone || (isCatalogueFileName(entry) && base != inUse && !programStore)) {
            found << entry;
        }
    }
    return found;
}

}  // namespace UpdateRoad
