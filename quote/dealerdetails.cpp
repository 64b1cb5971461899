/*
 * Reads and writes the dealer's seller data and the quote counter in the settings file. An
 * instance takes a copy when constructed and serves its getters from it, while its setters change
 * the copy and the settings together. The static functions open the file anew instead, so the
 * counter can move on while an instance still holds an older number.
 */
#include "dealerdetails.h"

#include "app/settings.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>

namespace {

// store() writes the prefix as kGroup plus "numberPrefix", so this spelling has to match that
// path.
const char *const kPrefixKey = "dealer/numberPrefix";
const char *const kNextKey = "dealer/nextNumber";

// A missing, non-numeric or below-1 entry counts as 1: a stored 0 or "abc" starts the numbering at
// 1.
int storedNext(const QSettings &settings) {
    bool ok = false;
    const int next = settings.value(QLatin1String(kNextKey), 1).toInt(&ok);
    return ok && next >= 1 ? next : 1;
}

}  // namespace

DealerDetails::DealerDetails(QObject *parent)
    : QObject(parent), m_settings(Settings::filePath(), QSettings::IniFormat), m_seller(load()) {
    m_prefix = m_settings.value(QLatin1String(kPrefixKey)).toString();
    m_next = storedNext(m_settings);
}

// The short names must equal those the setters pass to store(), where the pictures go under
// "logo", "signature" and "stamp"; an absent key gives an empty text.
QuoteSeller DealerDetails::load() {
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    settings.beginGroup(kGroup);
    auto value = [&](const char *key) { return settings.value(QLatin1String(key)).toString(); };
    QuoteSeller seller;
    seller.company = value("company");
    seller.address = value("address");
    seller.phone = value("phone");
    seller.email = value("email");
    seller.logoFile = value("logo");
    seller.inn = value("inn");
    seller.kpp = value("kpp");
    seller.ogrn = value("ogrn");
    seller.account = value("account");
    seller.bank = value("bank");
    seller.bik = value("bik");
    seller.correspondentAccount = value("correspondentAccount");
    seller.signerName = value("signerName");
    seller.signerPosition = value("signerPosition");
    seller.signatureFile = value("signature");
    seller.stampFile = value("stamp");
    return seller;
}

QString DealerDetails::upcomingNumber() {
    const QSettings settings(Settings::filePath(), QSettings::IniFormat);
    return settings.value(QLatin1String(kPrefixKey)).toString() + QString::number(storedNext(settings));
}

// Moves a stored 7 to 8. upcomingNumber() reads without advancing, so a quote's number has to be
// read before this call.
void DealerDetails::takeNumber() {
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    settings.setValue(QLatin1String(kNextKey), storedNext(settings) + 1);
    // Without the sync the write could still be pending, and status() would not yet show its
    // failure.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qWarning().noquote() << "Quote: the next quote number could not be written to" << settings.fileName();
    }
}

void DealerDetails::setNextNumber(int value) {
    // Read afresh: a quote written since this object was made has moved the number on.
    m_settings.sync();
    m_next = storedNext(m_settings);
    if (value < 1 || value == m_next) {
        Q_EMIT changed();  // a refused value: the field shows the stored one again
        return;
    }
    m_next = value;
    m_settings.setValue(QLatin1String(kNextKey), value);
    Q_EMIT changed();
}

// `member` is a field of m_seller or m_prefix itself, changed in place. Blanks at the ends go
// before the comparison, so adding only those neither writes nor signals.
void DealerDetails::store(QString &member, const char *key, const QString &value) {
    const QString text = value.trimmed();
    if (member == text) {
        return;
    }
    member = text;
    m_settings.setValue(kGroup + QLatin1Char('/') + QLatin1String(key), text);
    Q_EMIT changed();
}

QString DealerDetails::pictureProblem(const QString &file, const QString &what) {
    if (file.isEmpty()) {
        return QString();
    }
    if (!QFileInfo::exists(file)) {
        return QStringLiteral("Файл %1 не найден").arg(what);
    }
    QImageReader reader(file);
    if (!reader.canRead()) {
        return QStringLiteral("Файл %1 не читается как PNG или JPEG").arg(what);
    }
    return QString();
}

// Any name other than "signature" and "stamp" means the logo, here and in the choice of setter
// below.
void DealerDetails::choosePicture(const QString &which) {
    QString current = m_seller.logoFile;
    QString title = QStringLiteral("Логотип для коммерческого предложения");
    if (which == QLatin1String("signature")) {
        current = m_seller.signatureFile;
        title = QStringLiteral("Подпись для коммерческого предложения");
    } else if (which == QLatin1String("stamp")) {
        current = m_seller.stampFile;
        title = QStringLiteral("Печать для коммерческого предложения");
    }
    const QString start = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString file =
        QFileDialog::getOpenFileName(nullptr, title, start, QStringLiteral("Изображения (*.png *.jpg *.jpeg)"));
    // Cancelling gives an empty name; passed on to a setter, it would clear the stored picture.
    if (file.isEmpty()) {
        return;
    }
    if (which == QLatin1String("signature")) {
        setSignatureFile(file);
    } else if (which == QLatin1String("stamp")) {
        setStampFile(file);
    } else {
        setLogoFile(file);
    }
}
