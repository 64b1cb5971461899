#pragma once

#include <QObject>
#include <QString>

// What QML tests may ask of the test run: where the sources, the build, the fixtures and the
// artefacts are, and how to put a catalogue into this run's offline storage.
// Exposed to QML as the context property "testEnv".
class TestEnvironment : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString sourceDir READ sourceDir CONSTANT)
    Q_PROPERTY(QString binaryDir READ binaryDir CONSTANT)
    Q_PROPERTY(QString artifactsDir READ artifactsDir CONSTANT)
    Q_PROPERTY(QString tinyCatalogue READ tinyCatalogue CONSTANT)
    Q_PROPERTY(QString demoCatalogue READ demoCatalogue CONSTANT)
public:
    explicit TestEnvironment(QObject *parent = nullptr) : QObject(parent) {}

    QString sourceDir() const { return NEVK_SOURCE_DIR; }
    QString binaryDir() const { return NEVK_BINARY_DIR; }
    QString artifactsDir() const;
    // The tiny hand-checkable catalogue the build makes (see tools/catalogue-maker).
    static QString tinyCatalogue() { return NEVK_BINARY_DIR "/fixtures/tiny.sqlite"; }
    // The demo catalogue (3,000 generated products, seed 1), made by the build as well.
    static QString demoCatalogue() { return NEVK_BINARY_DIR "/fixtures/demo.sqlite"; }

    // Copies a catalogue database into the offline storage under `logicalName`, with its
    // descriptor; with `makeCurrent` it also records it as "dbHash"/"dbName" in app.ini.
    Q_INVOKABLE bool installCatalogue(const QString &databaseFile, const QString &logicalName, bool makeCurrent = true);
    // "Version Description" of the descriptor of a logical name, or empty when it has none.
    Q_INVOKABLE QString descriptorOf(const QString &logicalName) const;
    // Puts a copy of `sourceFile` where the program keeps the local copy of the server file
    // `serverPath` ("/f/<id>/<name>": below the data directory).
    Q_INVOKABLE bool placeDataFile(const QString &sourceFile, const QString &serverPath);
    // Rewrites the Version of a logical name's descriptor.
    Q_INVOKABLE bool setDescriptorVersion(const QString &logicalName, const QString &version);
    // Writes "dbHash" in app.ini (a name the offline storage need not hold); returns the old value.
    Q_INVOKABLE QString setCatalogueHash(const QString &hash);
};

// The same for C++ tests.
bool installCatalogueFile(const QString &databaseFile, const QString &logicalName, bool makeCurrent = true);
