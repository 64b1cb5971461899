#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// Values that belong to a deployment rather than to a user: the catalogue server, the site used
// to test reachability, trusted test CAs, the installer key and the maker's contact data.
// Compiled-in defaults are overridden key by key by the file in $NEVK_DEPLOYMENT, or else by
// deployment.ini in the application directory. A bad value is logged and the default kept.
class DeploymentSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString origin READ origin CONSTANT)
    Q_PROPERTY(QString domain READ domain CONSTANT)
    Q_PROPERTY(QString fullName READ fullName CONSTANT)
    Q_PROPERTY(QString siteName READ siteName CONSTANT)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    Q_PROPERTY(QString officeHeading READ officeHeading CONSTANT)
    Q_PROPERTY(QString orderEmail READ orderEmail CONSTANT)
    Q_PROPERTY(QString consultEmail READ consultEmail CONSTANT)
    Q_PROPERTY(QString analogsEmail READ analogsEmail CONSTANT)
    Q_PROPERTY(QString appEmail READ appEmail CONSTANT)
    Q_PROPERTY(QString otherEmail READ otherEmail CONSTANT)
    Q_PROPERTY(double latitude READ latitude CONSTANT)
    Q_PROPERTY(double longitude READ longitude CONSTANT)
    Q_PROPERTY(QString mapLink READ mapLink CONSTANT)
    Q_PROPERTY(QString mapServicesHost READ mapServicesHost CONSTANT)

public:
    // The settings of this process, loaded on first use.
    static DeploymentSettings &instance();
    // Loads anew from the defaults and the override file (tests change the environment).
    static void reload();

    // Reads the defaults and then the override file at `overridePath` (none when empty).
    explicit DeploymentSettings(const QString &overridePath = QString(), QObject *parent = nullptr);

    QString origin() const { return m_origin; }  // no trailing "/"
    QString restBase() const { return m_origin + "/"; }
    QUrl reachabilityUrl() const { return m_reachabilityUrl; }
    int reachabilityTimeoutMs() const { return m_reachabilityTimeoutMs; }
    int reachabilityCacheMs() const { return m_reachabilityCacheMs; }
    // How long a request to the server may go without a byte moving before it fails.
    int transferTimeoutMs() const { return m_transferTimeoutMs; }
    // How many documents are downloaded at once (1 to kMaxParallelDownloads).
    int parallelDownloads() const { return m_parallelDownloads; }
    static constexpr int kMaxParallelDownloads = 16;
    QString caCertificates() const { return m_caCertificates; }
    QString installerPublicKey() const { return m_installerPublicKey; }
    QString domain() const { return m_domain; }
    QString fullName() const { return m_fullName; }
    QString siteName() const { return m_siteName; }
    QString address() const { return m_address; }
    QString phone() const { return m_phone; }
    QString officeHeading() const { return m_officeHeading; }
    QString orderEmail() const { return m_orderEmail; }
    QString consultEmail() const { return m_consultEmail; }
    QString analogsEmail() const { return m_analogsEmail; }
    QString appEmail() const { return m_appEmail; }
    QString otherEmail() const { return m_otherEmail; }
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    QString mapLink() const { return m_mapLink; }
    // Where the contact page's map looks up places and tiles; empty for the public
    // OpenStreetMap services.
    QString mapServicesHost() const { return m_mapServicesHost; }

    // The file that overrode the defaults, or empty when none was used.
    QString overrideFile() const { return m_overrideFile; }

    // An origin or URL the program may talk to: https, or http on a loopback host.
    static bool isAcceptableServerUrl(const QUrl &url);

private:
    void apply(const class QSettings &source, bool isOverride);

    QString m_origin;
    QUrl m_reachabilityUrl;
    int m_reachabilityTimeoutMs = 5000;
    int m_reachabilityCacheMs = 10000;
    int m_transferTimeoutMs = 30000;
    int m_parallelDownloads = 6;
    QString m_caCertificates;
    QString m_installerPublicKey;
    QString m_domain;
    QString m_fullName;
    QString m_siteName;
    QString m_address;
    QString m_phone;
    QString m_officeHeading;
    QString m_orderEmail;
    QString m_consultEmail;
    QString m_analogsEmail;
    QString m_appEmail;
    QString m_otherEmail;
    double m_latitude = 0;
    double m_longitude = 0;
    QString m_mapLink;
    QString m_mapServicesHost;
    QString m_overrideFile;
};
