#pragma once

#include <QObject>
#include <QString>

// What QML tests may ask of the test run: where the sources, the build and the artefacts are.
// Exposed to QML as the context property "testEnv".
class TestEnvironment : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString sourceDir READ sourceDir CONSTANT)
    Q_PROPERTY(QString binaryDir READ binaryDir CONSTANT)
    Q_PROPERTY(QString artifactsDir READ artifactsDir CONSTANT)
public:
    explicit TestEnvironment(QObject *parent = nullptr) : QObject(parent) {}

    QString sourceDir() const { return NEVK_SOURCE_DIR; }
    QString binaryDir() const { return NEVK_BINARY_DIR; }
    QString artifactsDir() const;
};
