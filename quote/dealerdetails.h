#pragma once

#include "quote/quote.h"

#include <QObject>
#include <QSettings>
#include <QString>

// The dealer's own details that head every quote and sign it: company, address, phone, e-mail,
// the requisites (ИНН, КПП, ОГРН, the bank), the signer, pictures of the logo, the signature and
// the stamp, and the quote numbering (a prefix and the next number). They live in "app.ini"
// under the group [dealer], apart from the program's own keys, and every setter writes its key
// at once.
class DealerDetails : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString company READ company WRITE setCompany NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString logoFile READ logoFile WRITE setLogoFile NOTIFY changed)
    Q_PROPERTY(QString inn READ inn WRITE setInn NOTIFY changed)
    Q_PROPERTY(QString kpp READ kpp WRITE setKpp NOTIFY changed)
    Q_PROPERTY(QString ogrn READ ogrn WRITE setOgrn NOTIFY changed)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY changed)
    Q_PROPERTY(QString bank READ bank WRITE setBank NOTIFY changed)
    Q_PROPERTY(QString bik READ bik WRITE setBik NOTIFY changed)
    Q_PROPERTY(QString correspondentAccount READ correspondentAccount WRITE setCorrespondentAccount NOTIFY changed)
    Q_PROPERTY(QString signerName READ signerName WRITE setSignerName NOTIFY changed)
    Q_PROPERTY(QString signerPosition READ signerPosition WRITE setSignerPosition NOTIFY changed)
    Q_PROPERTY(QString signatureFile READ signatureFile WRITE setSignatureFile NOTIFY changed)
    Q_PROPERTY(QString stampFile READ stampFile WRITE setStampFile NOTIFY changed)
    // The quote number is the prefix followed by the next number, taken when a quote is written.
    Q_PROPERTY(QString numberPrefix READ numberPrefix WRITE setNumberPrefix NOTIFY changed)
    Q_PROPERTY(int nextNumber READ nextNumber WRITE setNextNumber NOTIFY changed)
    // Empty while the picture file is unset or reads as a picture; otherwise why it does not.
    Q_PROPERTY(QString logoProblem READ logoProblem NOTIFY changed)
    Q_PROPERTY(QString signatureProblem READ signatureProblem NOTIFY changed)
    Q_PROPERTY(QString stampProblem READ stampProblem NOTIFY changed)

public:
    static inline const QString kGroup = QStringLiteral("dealer");

    explicit DealerDetails(QObject *parent = nullptr);

    QString company() const { return m_seller.company; }
    QString address() const { return m_seller.address; }
    QString phone() const { return m_seller.phone; }
    QString email() const { return m_seller.email; }
    QString logoFile() const { return m_seller.logoFile; }
    QString inn() const { return m_seller.inn; }
    QString kpp() const { return m_seller.kpp; }
    QString ogrn() const { return m_seller.ogrn; }
    QString account() const { return m_seller.account; }
    QString bank() const { return m_seller.bank; }
    QString bik() const { return m_seller.bik; }
    QString correspondentAccount() const { return m_seller.correspondentAccount; }
    QString signerName() const { return m_seller.signerName; }
    QString signerPosition() const { return m_seller.signerPosition; }
    QString signatureFile() const { return m_seller.signatureFile; }
    QString stampFile() const { return m_seller.stampFile; }
    QString numberPrefix() const { return m_prefix; }
    int nextNumber() const { return m_next; }
    QString logoProblem() const { return pictureProblem(m_seller.logoFile, QStringLiteral("логотипа")); }
    QString signatureProblem() const { return pictureProblem(m_seller.signatureFile, QStringLiteral("подписи")); }
    QString stampProblem() const { return pictureProblem(m_seller.stampFile, QStringLiteral("печати")); }

    void setCompany(const QString &value) { store(m_seller.company, "company", value); }
    void setAddress(const QString &value) { store(m_seller.address, "address", value); }
    void setPhone(const QString &value) { store(m_seller.phone, "phone", value); }
    void setEmail(const QString &value) { store(m_seller.email, "email", value); }
    void setLogoFile(const QString &value) { store(m_seller.logoFile, "logo", value); }
    void setInn(const QString &value) { store(m_seller.inn, "inn", value); }
    void setKpp(const QString &value) { store(m_seller.kpp, "kpp", value); }
    void setOgrn(const QString &value) { store(m_seller.ogrn, "ogrn", value); }
    void setAccount(const QString &value) { store(m_seller.account, "account", value); }
    void setBank(const QString &value) { store(m_seller.bank, "bank", value); }
    void setBik(const QString &value) { store(m_seller.bik, "bik", value); }
    void setCorrespondentAccount(const QString &value) {
        store(m_seller.correspondentAccount, "correspondentAccount", value);
    }
    void setSignerName(const QString &value) { store(m_seller.signerName, "signerName", value); }
    void setSignerPosition(const QString &value) { store(m_seller.signerPosition, "signerPosition", value); }
    void setSignatureFile(const QString &value) { store(m_seller.signatureFile, "signature", value); }
    void setStampFile(const QString &value) { store(m_seller.stampFile, "stamp", value); }
    void setNumberPrefix(const QString &value) { store(m_prefix, "numberPrefix", value); }
    void setNextNumber(int value);

    // Asks for a PNG or JPEG file with the toolkit's open dialog; sets it unless cancelled.
    // `which` is "logo", "signature" or "stamp".
    Q_INVOKABLE void choosePicture(const QString &which);
    Q_INVOKABLE void chooseLogo() { choosePicture(QStringLiteral("logo")); }

    // The details as stored now.
    static QuoteSeller load();
    // The number the next written quote gets ("<prefix><n>"), and taking it once a quote is written.
    static QString upcomingNumber();
    static void takeNumber();

Q_SIGNALS:
    void changed();

private:
    void store(QString &member, const char *key, const QString &value);
    static QString pictureProblem(const QString &file, const QString &what);

    QSettings m_settings;
    QuoteSeller m_seller;
    QString m_prefix;
    int m_next = 1;
};
