#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class FileManager;

// Runs a road of the file manager (a catalogue update, the bulk download) against a server to
// its end, and tells what it left behind: whether the catalogue in use is whole and which of
// the user's files changed. Shared by the hostile-server tests and the soak benchmark.
namespace UpdateRoad {

// Clears the status, calls `start` and waits until the download queue is idle and the status
// is one a road ends with ("Данные актуальны на …", "Ошибка …", …) and has stayed so for 150 ms,
// or has not changed for 3 s. False when that has not happened within `limitMs`.
bool runToEnd(FileManager &manager, const std::function<void()> &start, int limitMs);

// Empty when the catalogue that app.ini names is whole: dbHash is the MD5 of dbName, the file
// opens, passes PRAGMA quick_check and is dated one of `dates` (any date when `dates` is empty);
// else what is wrong. `date` receives the catalogue's date.
QString catalogueInUseProblem(const QStringList &dates = {}, QString *date = nullptr);

// Every file of the installation folder outside the download area (data/f/) and the home
// folder, by its path relative to the installation folder, with its MD5.
QMap<QString, QByteArray> userFiles();

// The differences between two userFiles() snapshots ("changed: P", "new: P", "gone: P"),
// leaving out the offline storage's app.ini and catalogues (the installer's own) and changes
// of the program's own stores there.
QStringList userFileChanges(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after);

// What an update may not leave in the offline storage: catalogues (MD5-named databases and
// descriptors) other than the one in use, the basket and the empty-name database the UI may
// have made, and part or hidden temporary files. The program's named stores stay.
QStringList offlineStorageLeftovers();

}  // namespace UpdateRoad
