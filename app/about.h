#pragma once

#include <QObject>
#include <QString>

// Which program, toolkit and operating system are running, and the date of the installed
// catalogue.
class About : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kAppVersion = "0.0.17";
    static constexpr const char *kQtVersion = "5.5.1";

    explicit About(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString getAppVersion() const;
    Q_INVOKABLE QString getQtVersion() const;
    Q_INVOKABLE QString getOsVersion() const;
    // The `date` of the current catalogue's info table, read afresh; empty when there is none.
    Q_INVOKABLE QString getDbVersion() const;
    Q_INVOKABLE QString getQmlDbPath() const;
};
