#include "settings.h"

#include "paths.h"

QString Settings::filePath() { return databasesDirectory() + "app.ini"; }

Settings::Settings(QObject *parent) : QObject(parent), m_settings(filePath(), QSettings::IniFormat) {
    // Values of the wrong type convert to 0 / false, as an absent key does.
    setX(m_settings.value("x").toInt());
    setY(m_settings.value("y").toInt());
    setIsVat(m_settings.value("vat").toBool());
    setHeight(m_settings.value("height").toInt());
    setWidth(m_settings.value("width").toInt());
    setAutoUpdate(m_settings.value("autoUpdate").toBool());
    setTypeLoadFiles(m_settings.value("typeLoadFiles").toInt());
    setUpdatePeriod(m_settings.value("updatePeriod").toInt());
    setTypeFuncView(m_settings.value("typeFuncView").toBool());
}

void Settings::setX(int value) { store(m_x, "x", value, &Settings::xChanged); }
void Settings::setY(int value) { store(m_y, "y", value, &Settings::yChanged); }
void Settings::setWidth(int value) { store(m_width, "width", value, &Settings::widthChanged); }
void Settings::setHeight(int value) { store(m_height, "height", value, &Settings::heightChanged); }
void Settings::setIsVat(bool value) { store(m_isVat, "vat", value, &Settings::vatChanged); }
void Settings::setAutoUpdate(bool value) { store(m_autoUpdate, "autoUpdate", value, &Settings::autoUpdateChanged); }
void Settings::setTypeLoadFiles(int value) {
    store(m_typeLoadFiles, "typeLoadFiles", value, &Settings::typeLoadFilesChanged);
}
void Settings::setUpdatePeriod(int value) {
    store(m_updatePeriod, "updatePeriod", value == 0 ? 1 : value, &Settings::updatePeriodChanged);
}
void Settings::setTypeFuncView(bool value) {
    store(m_typeFuncView, "typeFuncView", value, &Settings::updateTypeFuncView);
}
