#pragma once

#include "quote/quote.h"

#include <QObject>
#include <QSettings>
#include <QString>

// The dealer's own details that head every quote: company, address, phone, e-mail and an
// optional logo file. They live in "app.ini" under the group [dealer], apart from the
// program's own keys, and every setter writes its key at once.
class DealerDetails : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString company READ company WRITE setCompany NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString logoFile READ logoFile WRITE setLogoFile NOTIFY changed)
    // Empty while the logo file is unset or reads as a picture; otherwise why it does not.
    Q_PROPERTY(QString logoProblem READ logoProblem NOTIFY changed)

public:
    static inline const QString kGroup = QStringLiteral("dealer");

    explicit DealerDetails(QObject *parent = nullptr);

    QString company() const { return m_seller.company; }
    QString address() const { return m_seller.address; }
    QString phone() const { return m_seller.phone; }
    QString email() const { return m_seller.email; }
    QString logoFile() const { return m_seller.logoFile; }
    QString logoProblem() const;

    void setCompany(const QString &value) { store(m_seller.company, "company", value); }
    void setAddress(const QString &value) { store(m_seller.address, "address", value); }
    void setPhone(const QString &value) { store(m_seller.phone, "phone", value); }
    void setEmail(const QString &value) { store(m_seller.email, "email", value); }
    void setLogoFile(const QString &value) { store(m_seller.logoFile, "logo", value); }

    // Asks for a PNG or JPEG file with the toolkit's open dialog; sets it unless cancelled.
    Q_INVOKABLE void chooseLogo();

    // The details as stored now.
    static QuoteSeller load();

Q_SIGNALS:
    void changed();

private:
    void store(QString &member, const char *key, const QString &value);

    QSettings m_settings;
    QuoteSeller m_seller;
};
