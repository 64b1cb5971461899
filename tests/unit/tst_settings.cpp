// The preferences in app.ini: first start, setter semantics, and what construction leaves alone.
#include "app/paths.h"
#include "app/settings.h"
#include "testinstallation.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

// Checks the preferences against the ini file on disk as well as through the getters. Before each
// test, init() ensures the directory exists and deletes the file, so a test starts from nothing or
// from text planted with writeIni(). A Settings object is then built, changed or destroyed, and a
// separate QSettings or a second Settings reads back what it left.
class TestSettings : public QObject {
    Q_OBJECT

    static void writeIni(const QByteArray &text) {
        // The file is closed when this local goes out of scope, so the text is on disk before the
        // caller builds a Settings.
        QFile file(Settings::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private Q_SLOTS:
    void init() {
        QDir().mkpath(databasesDirectory());
        QFile::remove(Settings::filePath());
    }

    void firstStartWritesEveryPreference() {
        {
            // The inner scope destroys Settings before the file is read back, so the keys checked
            // are those it left behind with no setter called.
            Settings settings;
            QCOMPARE(settings.x(), 0);
            QCOMPARE(settings.y(), 0);
            QCOMPARE(settings.width(), 0);
            QCOMPARE(settings.height(), 0);
            QCOMPARE(settings.isVat(), false);
            QCOMPARE(settings.autoUpdate(), false);
            QCOMPARE(settings.typeLoadFiles(), 0);
            QCOMPARE(settings.updatePeriod(), 1);
            QCOMPARE(settings.typeFuncView(), false);
        }
        QSettings file(Settings::filePath(), QSettings::IniFormat);
        QStringList keys = file.allKeys();
        keys.sort();
        QCOMPARE(keys, QStringList({"autoUpdate", "height", "typeFuncView", "typeLoadFiles", "updatePeriod", "vat",
                                    "width", "x", "y"}));
        QCOMPARE(file.value("updatePeriod").toInt(), 1);
    }

    void valuesSurviveARestart() {
        {
            Settings settings;
            settings.setIsVat(true);
            settings.setTypeLoadFiles(2);
            settings.setUpdatePeriod(3);
            settings.setTypeFuncView(true);
            settings.setX(12);
        }
        Settings settings;
        QCOMPARE(settings.isVat(), true);
        QCOMPARE(settings.typeLoadFiles(), 2);
        QCOMPARE(settings.updatePeriod(), 3);
        QCOMPARE(settings.typeFuncView(), true);
        QCOMPARE(settings.x(), 12);
    }

    void settingTheSameValueWritesAndEmitsAgain() {
        Settings settings;
        settings.setIsVat(true);
        // With the file gone and the spy attached only now, the single signal and the stored vat
        // must both come from the second call.
        QFile::remove(Settings::filePath());
        QSignalSpy spy(&settings, &Settings::vatChanged);
        QVERIFY(spy.isValid());
        settings.setIsVat(true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(QSettings(Settings::filePath(), QSettings::IniFormat).value("vat").toBool(), true);
    }

    void updatePeriodZeroBecomesOne() {
        Settings settings;
        QSignalSpy spy(&settings, &Settings::updatePeriodChanged);
        settings.setUpdatePeriod(0);
        QCOMPARE(settings.updatePeriod(), 1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(QSettings(Settings::filePath(), QSettings::IniFormat).value("updatePeriod").toInt(), 1);
    }

    void catalogueKeysAreLeftAlone() {
        writeIni("[General]\ndbHash=0123456789abcdef0123456789abcdef\ndbName=0database07.03.2016\n");
        { Settings settings; }
        // Finding updatePeriod here proves construction wrote to this file, so the other two keys
        // survived a real write.
        QSettings file(Settings::filePath(), QSettings::IniFormat);
        QCOMPARE(file.value("dbHash").toString(), QString("0123456789abcdef0123456789abcdef"));
        QCOMPARE(file.value("dbName").toString(), QString("0database07.03.2016"));
        QCOMPARE(file.value("updatePeriod").toInt(), 1);
    }

    void garbageReadsAsDefaults() {
        // QVariant::toBool() takes text such as "maybe" as true, so vat reading false needs a
        // stricter check in Settings. An empty updatePeriod must give 1, not the 0 of a failed
        // number conversion.
        writeIni("this is not ini\n[General]\nx=abc\nvat=maybe\ntypeLoadFiles=1.5e\nupdatePeriod=\n\x01\x02\n");
        Settings settings;
        QCOMPARE(settings.x(), 0);
        QCOMPARE(settings.isVat(), false);
        QCOMPARE(settings.typeLoadFiles(), 0);
        QCOMPARE(settings.updatePeriod(), 1);
    }
};

NEVK_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
