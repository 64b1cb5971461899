/*
 * Keeps the dealer's details in memory and in the settings file in step. The constructor fills
 * m_seller through load, the getters read that copy, and the setters pass through store, which
 * updates the copy and the file before it emits changed. Being static, load opens its own
 * QSettings and needs no object.
 */
#include "dealerdetails.h"

#include "app/settings.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>

DealerDetails::DealerDetails(QObject *parent)
    : QObject(parent), m_settings(Settings::filePath(), QSettings::IniFormat), m_seller(load()) {}

QuoteSeller DealerDetails::load() {
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    settings.beginGroup(kGroup);
    QuoteSeller seller;
    seller.company = settings.value(QStringLiteral("company")).toString();
    seller.address = settings.value(QStringLiteral("address")).toString();
    seller.phone = settings.value(QStringLiteral("phone")).toString();
    seller.email = settings.value(QStringLiteral("email")).toString();
    // The key names read here must match those the setters pass to store, such as "logo" for the
    // logo file; a missing key reads as empty text.
    seller.logoFile = settings.value(QStringLiteral("logo")).toString();
    return seller;
}

// member refers to a field of m_seller. Trimming comes before the comparison, so setting "123 "
// over "123" neither writes nor emits.
void DealerDetails::store(QString &member, const char *key, const QString &value) {
    const QString text = value.trimmed();
    if (member == text) {
        return;
    }
    member = text;
    m_settings.setValue(kGroup + QLatin1Char('/') + QLatin1String(key), text);
    Q_EMIT changed();
}

// Looks at the disk on each call, so the answer depends on the file's present state as well as on
// the stored path.
QString DealerDetails::logoProblem() const {
    if (m_seller.logoFile.isEmpty()) {
        return QString();
    }
    if (!QFileInfo::exists(m_seller.logoFile)) {
        return QStringLiteral("Файл логотипа не найден");
    }
    QImageReader reader(m_seller.logoFile);
    if (!reader.canRead()) {
        return QStringLiteral("Файл логотипа не читается как PNG или JPEG");
    }
    return QString();
}

void DealerDetails::chooseLogo() {
    const QString start = m_seller.logoFile.isEmpty() ? QString() : QFileInfo(m_seller.logoFile).absolutePath();
    const QString file = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Логотип для коммерческого предложения"),
                                                      start, QStringLiteral("Изображения (*.png *.jpg *.jpeg)"));
    if (!file.isEmpty()) {
        setLogoFile(file);
    }
}
