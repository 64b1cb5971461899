/*
 * Keeps the user's preferences and the proxy choice in one INI file, with the proxy password held
 * apart in TokenVault. A Settings object reads its keys once, at construction, and passes each
 * through its own setter, so loading also writes the accepted values back. The proxy functions are
 * static and open the file themselves, so they need no Settings object.
 */
#include "settings.h"

#include "paths.h"
#include "sync/tokenvault.h"

namespace {
// Loading and storing must use the same key; changing it would leave an already stored password
// unfound.
const char kProxyPasswordKey[] = "proxyPassword";
}

// Follows the working directory at the moment of the call, while an existing Settings object keeps
// the path it was constructed with.
QString Settings::filePath() {
    return databasesDirectory() + "app.ini";
}

namespace {

// Booleans are stored as true or false; anything else (a damaged file) reads as false, like an
// absent key, rather than as the toolkit's "any non-empty text is true".
bool readBool(const QSettings &settings, const char *key) {
    // An INI file read from disk yields text, while a value set earlier in this process can still
    // be a real bool, so both forms are handled.
    const QVariant value = settings.value(QLatin1String(key));
    if (value.type() == QVariant::Bool) {
        return value.toBool();
    }
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

}  // namespace

ProxyChoice Settings::proxyChoice() {
    const QSettings settings(filePath(), QSettings::IniFormat);
    ProxyChoice choice;
    const int mode = settings.value(QStringLiteral("proxyMode")).toInt();
    // An absent or unknown mode becomes System: a stored 7 matches neither Direct nor Manual.
    choice.mode = mode == ProxyChoice::Direct || mode == ProxyChoice::Manual ? mode : int(ProxyChoice::System);
    choice.host = settings.value(QStringLiteral("proxyHost")).toString().trimmed();
    const int port = settings.value(QStringLiteral("proxyPort")).toInt();
    // Zero stands for no usable port: 70000 or unreadable text gives 0, 8080 stays.
    choice.port = port > 0 && port <= 65535 ? port : 0;
    choice.user = settings.value(QStringLiteral("proxyUser")).toString();
    choice.password = TokenVault::loadSecret(kProxyPasswordKey);
    return choice;
}

bool Settings::storeProxyChoice(const ProxyChoice &choice) {
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("proxyMode"), choice.mode);
    settings.setValue(QStringLiteral("proxyHost"), choice.host);
    settings.setValue(QStringLiteral("proxyPort"), choice.port);
    settings.setValue(QStringLiteral("proxyUser"), choice.user);
    // Writes the file now, so that status() below reflects the outcome.
    settings.sync();
    // False can follow a partial store: the file keys are written before the password is tried.
    return TokenVault::storeSecret(kProxyPasswordKey, choice.password) && settings.status() == QSettings::NoError;
}

Settings::Settings(QObject *parent) : QObject(parent), m_settings(filePath(), QSettings::IniFormat) {
    // Values of the wrong type read as 0 / false, as an absent key does.
    setX(m_settings.value("x").toInt());
    setY(m_settings.value("y").toInt());
    setIsVat(readBool(m_settings, "vat"));
    setHeight(m_settings.value("height").toInt());
    setWidth(m_settings.value("width").toInt());
    setAutoUpdate(readBool(m_settings, "autoUpdate"));
    setTypeLoadFiles(m_settings.value("typeLoadFiles").toInt());
    setUpdatePeriod(m_settings.value("updatePeriod").toInt());
    setTypeFuncView(readBool(m_settings, "typeFuncView"));
}

void Settings::setX(int value) {
    store(m_x, "x", value, &Settings::xChanged);
}
void Settings::setY(int value) {
    store(m_y, "y", value, &Settings::yChanged);
}
void Settings::setWidth(int value) {
    store(m_width, "width", value, &Settings::widthChanged);
}
void Settings::setHeight(int value) {
    store(m_height, "height", value, &Settings::heightChanged);
}
void Settings::setIsVat(bool value) {
    store(m_isVat, "vat", value, &Settings::vatChanged);
}
void Settings::setAutoUpdate(bool value) {
    store(m_autoUpdate, "autoUpdate", value, &Settings::autoUpdateChanged);
}
void Settings::setTypeLoadFiles(int value) {
    store(m_typeLoadFiles, "typeLoadFiles", value, &Settings::typeLoadFilesChanged);
}
void Settings::setUpdatePeriod(int value) {
    // Zero, which an absent or non-numeric key also gives, is stored as 1.
    store(m_updatePeriod, "updatePeriod", value == 0 ? 1 : value, &Settings::updatePeriodChanged);
}
void Settings::setTypeFuncView(bool value) {
    store(m_typeFuncView, "typeFuncView", value, &Settings::updateTypeFuncView);
}
