#pragma once

#include <QObject>
#include <QSettings>

// How requests leave the program: the system's proxy configuration (Windows Internet Options, WPAD
// and PAC; the https_proxy / http_proxy / no_proxy variables elsewhere), no proxy, or one HTTP proxy
// given by hand. The user name and password, when given, answer any proxy that asks.
struct ProxyChoice {
    enum Mode { System = 0, Direct = 1, Manual = 2 };
    int mode = System;
    QString host;
    int port = 0;
    QString user;
    QString password;

    bool operator==(const ProxyChoice &other) const {
        return mode == other.mode && host == other.host && port == other.port && user == other.user &&
               password == other.password;
    }
    bool operator!=(const ProxyChoice &other) const { return !(*this == other); }
};

// The user's preferences in "app.ini", as the UI sees them. Every setter writes the key and
// then emits its change signal, even when the value did not change.
class Settings : public QObject {
    Q_OBJECT
    Q_PROPERTY(int x READ x WRITE setX NOTIFY xChanged)
    Q_PROPERTY(int y READ y WRITE setY NOTIFY yChanged)
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(bool isVat READ isVat WRITE setIsVat NOTIFY vatChanged)
    Q_PROPERTY(bool autoUpdate READ autoUpdate WRITE setAutoUpdate NOTIFY autoUpdateChanged)
    Q_PROPERTY(int typeLoadFiles READ typeLoadFiles WRITE setTypeLoadFiles NOTIFY typeLoadFilesChanged)
    Q_PROPERTY(int updatePeriod READ updatePeriod WRITE setUpdatePeriod NOTIFY updatePeriodChanged)
    Q_PROPERTY(bool typeFuncView READ typeFuncView WRITE setTypeFuncView NOTIFY updateTypeFuncView)

public:
    explicit Settings(QObject *parent = nullptr);

    // The path of "app.ini" in the offline storage directory.
    static QString filePath();

    // The proxy keys of "app.ini" ("proxyMode", "proxyHost", "proxyPort", "proxyUser"); the password
    // is kept in the per-user protected store, never in the file. Not part of the preferences the
    // constructor writes back: absent keys mean the system's configuration.
    static ProxyChoice proxyChoice();
    static bool storeProxyChoice(const ProxyChoice &choice);

    int x() const { return m_x; }
    int y() const { return m_y; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isVat() const { return m_isVat; }
    bool autoUpdate() const { return m_autoUpdate; }
    int typeLoadFiles() const { return m_typeLoadFiles; }
    int updatePeriod() const { return m_updatePeriod; }
    bool typeFuncView() const { return m_typeFuncView; }

    void setX(int value);
    void setY(int value);
    void setWidth(int value);
    void setHeight(int value);
    void setIsVat(bool value);
    void setAutoUpdate(bool value);
    void setTypeLoadFiles(int value);
    // Zero is stored as 1, so an absent or non-numeric key also ends up as 1.
    void setUpdatePeriod(int value);
    void setTypeFuncView(bool value);

Q_SIGNALS:
    void xChanged();
    void yChanged();
    void widthChanged();
    void heightChanged();
    void vatChanged();
    void autoUpdateChanged();
    void typeLoadFilesChanged();
    void updatePeriodChanged();
    // The change signal of typeFuncView, in spite of its different name; the property declaration
    // refers to it.
    void updateTypeFuncView();

private:
    template <typename T>
    void store(T &member, const char *key, T value, void (Settings::*changed)()) {
        // The member and the settings are updated before the signal, so a handler that reads the
        // property back gets the new value.
        member = value;
        m_settings.setValue(QLatin1String(key), value);
        Q_EMIT(this->*changed)();
    }

    QSettings m_settings;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_isVat = false;
    bool m_autoUpdate = false;
    int m_typeLoadFiles = 0;
    int m_updatePeriod = 1;
    bool m_typeFuncView = false;
};
