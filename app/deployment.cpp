/*
 * Builds the process's deployment values by running apply() twice over the same members: first on
 * the compiled-in INI resource, then on an optional override file. Most keys are checked before
 * they replace a member, and a missing or rejected key leaves what the earlier pass or the
 * member's initialiser put there. instance() creates the one shared object on first use and
 * reload() swaps in a new one, so a reference from instance() is good only until the next
 * reload().
 */
#include "deployment.h"

#include "paths.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QStringList>

#include <memory>

// Stands outside any namespace, because Q_INIT_RESOURCE declares a function that has to resolve in
// the global one.
static void initDeploymentResources() {
    Q_INIT_RESOURCE(deployment);
}

namespace {

// A local static exists from its first use, whatever the order in which other static objects are
// set up. The pointer is null until the first reload().
std::unique_ptr<DeploymentSettings> &current() {
    static std::unique_ptr<DeploymentSettings> settings;
    return settings;
}

QString overrideFilePath() {
    // A path from the environment wins even when no such file exists: the constructor then warns
    // and keeps the defaults, and deployment.ini is not tried. A variable set to nothing counts as
    // unset.
    const QString fromEnvironment = qEnvironmentVariable("NEVK_DEPLOYMENT");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    const QString besideProgram = appDirectory() + "/deployment.ini";
    return QFileInfo::exists(besideProgram) ? besideProgram : QString();
}

// Serves only the warning about misspelt keys. A key added to apply() has to be added here too, or
// it takes effect and is still logged as ignored.
const QStringList kKnownKeys = {"server/origin",
                                "server/reachabilityUrl",
                                "server/reachabilityTimeoutMs",
                                "server/reachabilityCacheMs",
                                "server/transferTimeoutMs",
                                "server/parallelDownloads",
                                "server/caCertificates",
                                "server/installerPublicKey",
                                "maker/domain",
                                "maker/fullName",
                                "maker/siteName",
                                "maker/address",
                                "maker/phone",
                                "maker/officeHeading",
                                "maker/orderEmail",
                                "maker/consultEmail",
                                "maker/analogsEmail",
                                "maker/appEmail",
                                "maker/otherEmail",
                                "maker/latitude",
                                "maker/longitude",
                                "maker/mapLink",
                                "map/servicesHost"};

}  // namespace

DeploymentSettings &DeploymentSettings::instance() {
    if (!current()) {
        reload();
    }
    return *current();
}

void DeploymentSettings::reload() {
    // The new object is complete before the assignment destroys the old one. The constructor must
    // not call instance(): on the first load the pointer is still null, and the call would come
    // back here without end.
    current() = std::make_unique<DeploymentSettings>(overrideFilePath());
}

bool DeploymentSettings::isAcceptableServerUrl(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    if (url.scheme() == QLatin1String("https")) {
        return true;
    }
    if (url.scheme() != QLatin1String("http")) {
        return false;
    }
    if (url.host() == QLatin1String("localhost")) {
        return true;
    }
    QHostAddress address;
    return address.setAddress(url.host()) && address.isLoopback();
}

DeploymentSettings::DeploymentSettings(const QString &overridePath, QObject *parent) : QObject(parent) {
    // Has to come before the ":/" path is opened; an unregistered resource reads as an empty file,
    // and the members would keep their initialisers.
    initDeploymentResources();
    QSettings defaults(QStringLiteral(":/deployment/defaults.ini"), QSettings::IniFormat);
    // Set before any value is read, since Qt 5 otherwise takes the bytes of an INI file for
    // Latin-1 and garbles Cyrillic text.
    defaults.setIniCodec("UTF-8");
    apply(defaults, false);

    if (overridePath.isEmpty()) {
        qDebug() << "Deployment settings: compiled-in defaults";
        return;
    }
    // QSettings treats a missing file as an empty one without an error, so this case needs its own
    // test.
    if (!QFileInfo(overridePath).isFile()) {
        qWarning() << "Deployment settings: file not found, defaults kept:" << overridePath;
        return;
    }
    QSettings file(overridePath, QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    // A file that is unreadable or malformed is dropped whole, before one of its keys reaches a
    // member.
    if (file.status() != QSettings::NoError) {
        qWarning() << "Deployment settings: cannot read, defaults kept:" << overridePath;
        return;
    }
    // Set only once the file is accepted, so overrideFile() stays empty after each early return
    // above. It is set even if single keys are rejected later.
    m_overrideFile = QFileInfo(overridePath).absoluteFilePath();
    qDebug() << "Deployment settings: using" << m_overrideFile;
    for (const QString &key : file.allKeys()) {
        if (!kKnownKeys.contains(key)) {
            qWarning() << "Deployment settings: unknown key ignored:" << key;
        }
    }
    apply(file, true);
}

// `isOverride` matters only for a relative certificate path, which is then taken from the
// directory of the source file.
void DeploymentSettings::apply(const QSettings &source, bool isOverride) {
    auto rejected = [&](const QString &key, const QString &why) {
        qWarning().noquote() << QStringLiteral("Deployment settings: %1 %2, default kept: %3")
                                    .arg(key, why, source.value(key).toString());
    };
    auto text = [&](const char *key, QString &member) {
        if (source.contains(key)) {
            // An INI value with commas (an address) reads back as a list of its pieces.
            const QVariant value = source.value(key);
            // No check is made here: a key present with an empty value clears the default. The
            // pieces "Street 1" and "Town" become "Street 1, Town".
            member =
                (value.type() == QVariant::StringList ? value.toStringList().join(", ") : value.toString()).trimmed();
        }
    };
    // "0", "-5", "5s" and numbers too large for an int are all rejected. So is "1,000": it reads
    // back as a list of two pieces, whose toString() is empty.
    auto positive = [&](const char *key, int &member) {
        if (!source.contains(key)) {
            return;
        }
        bool ok = false;
        const int value = source.value(key).toString().trimmed().toInt(&ok);
        if (ok && value > 0) {
            member = value;
        } else {
            rejected(key, "is not a positive whole number");
        }
    };
    // The decimal sign must be a point, because "47,5" splits into a list and is rejected. The
    // range test also refuses "nan", for which both comparisons are false.
    auto coordinate = [&](const char *key, double &member, double limit) {
        if (!source.contains(key)) {
            return;
        }
        bool ok = false;
        const double value = source.value(key).toString().trimmed().toDouble(&ok);
        if (ok && value >= -limit && value <= limit) {
            member = value;
        } else {
            rejected(key, "is not a coordinate");
        }
    };

    if (source.contains("server/origin")) {
        QString origin = source.value("server/origin").toString().trimmed();
        while (origin.endsWith('/')) {
            origin.chop(1);
        }
        const QUrl url(origin);
        if (isAcceptableServerUrl(url) && url.path().isEmpty() && !url.hasQuery()) {
            m_origin = origin;
        } else {
            rejected("server/origin", "is not an https origin (http only on loopback)");
        }
    }
    if (source.contains("server/reachabilityUrl")) {
        // Unlike the origin, this address may have a path and a query.
        const QUrl url(source.value("server/reachabilityUrl").toString().trimmed());
        if (isAcceptableServerUrl(url)) {
            m_reachabilityUrl = url;
        } else {
            rejected("server/reachabilityUrl", "is not an https URL (http only on loopback)");
        }
    }
    positive("server/reachabilityTimeoutMs", m_reachabilityTimeoutMs);
    positive("server/reachabilityCacheMs", m_reachabilityCacheMs);
    positive("server/transferTimeoutMs", m_transferTimeoutMs);
    if (source.contains("server/parallelDownloads")) {
        bool ok = false;
        const int value = source.value("server/parallelDownloads").toString().trimmed().toInt(&ok);
        // Both ends are included: 1 and 16 are taken, 0 and 17 leave the earlier value.
        if (ok && value >= 1 && value <= kMaxParallelDownloads) {
            m_parallelDownloads = value;
        } else {
            rejected("server/parallelDownloads",
                     QStringLiteral("is not a whole number from 1 to %1").arg(kMaxParallelDownloads));
        }
    }
    if (source.contains("server/caCertificates")) {
        QString path = source.value("server/caCertificates").toString().trimmed();
        // A relative name is measured from the override file, not from the working directory:
        // "ca.pem" named in /etc/nevk/deployment.ini becomes /etc/nevk/ca.pem.
        if (!path.isEmpty() && isOverride && QFileInfo(path).isRelative()) {
            path = QFileInfo(source.fileName()).absoluteDir().filePath(path);
        }
        // An empty value is a valid choice and clears an earlier path. Only the file's existence
        // is tested here, not its contents.
        if (path.isEmpty() || QFileInfo(path).isFile()) {
            m_caCertificates = path;
        } else {
            rejected("server/caCertificates", "names no file");
        }
    }
    if (source.contains("server/installerPublicKey")) {
        const QString key = source.value("server/installerPublicKey").toString().trimmed();
        // An Ed25519 public key has 32 bytes, which make 44 base64 characters with padding. Only
        // the decoded length is checked, and the member keeps the text form. An empty value clears
        // the key.
        if (key.isEmpty() || QByteArray::fromBase64(key.toLatin1()).size() == 32) {
            m_installerPublicKey = key;
        } else {
            rejected("server/installerPublicKey", "is not a base64 Ed25519 public key");
        }
    }
    text("maker/domain", m_domain);
    text("maker/fullName", m_fullName);
    text("maker/siteName", m_siteName);
    text("maker/address", m_address);
    text("maker/phone", m_phone);
    text("maker/officeHeading", m_officeHeading);
    text("maker/orderEmail", m_orderEmail);
    text("maker/consultEmail", m_consultEmail);
    text("maker/analogsEmail", m_analogsEmail);
    text("maker/appEmail", m_appEmail);
    text("maker/otherEmail", m_otherEmail);
    coordinate("maker/latitude", m_latitude, 90);
    coordinate("maker/longitude", m_longitude, 180);
    if (source.contains("maker/mapLink")) {
        // A link with a comma must be quoted in the INI file, or it splits into a list, reads as
        // empty and is rejected. Plain http is accepted for any host here, unlike for the server
        // addresses.
        const QUrl url(source.value("maker/mapLink").toString().trimmed());
        if (url.isValid() && (url.scheme() == "https" || url.scheme() == "http")) {
            m_mapLink = url.toString();
        } else {
            rejected("maker/mapLink", "is not a web link");
        }
    }
    if (source.contains("map/servicesHost")) {
        const QString host = source.value("map/servicesHost").toString().trimmed();
        // Empty is tested first, because isAcceptableServerUrl() refuses an empty URL although
        // empty is a meaningful setting here. A trailing "/" is kept as written.
        if (host.isEmpty() || isAcceptableServerUrl(QUrl(host))) {
            m_mapServicesHost = host;
        } else {
            rejected("map/servicesHost", "is neither https nor a loopback address");
        }
    }
}
