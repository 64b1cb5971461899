// deployment.ini: whatever the file holds, the settings read from it name a server the program
// may talk to (https, or http on a loopback host only), without a trailing "/", and usable
// reachability timings; a bad value falls back to the default.
#include "app/deployment.h"
#include "fuzzsetup.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetup::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString path = FuzzSetup::writeFile(QStringLiteral("fuzzed-deployment.ini"), bytes);
    const DeploymentSettings settings(path);
    const QString origin = settings.origin();
    FUZZ_CHECK(DeploymentSettings::isAcceptableServerUrl(QUrl(origin)), origin);
    FUZZ_CHECK(!origin.endsWith('/'), origin);
    FUZZ_CHECK(QUrl(settings.restBase()).host() == QUrl(origin).host(), origin);
    FUZZ_CHECK(DeploymentSettings::isAcceptableServerUrl(settings.reachabilityUrl()),
               settings.reachabilityUrl().toString());
    FUZZ_CHECK(settings.reachabilityTimeoutMs() > 0, QString::number(settings.reachabilityTimeoutMs()));
    FUZZ_CHECK(settings.reachabilityCacheMs() >= 0, QString::number(settings.reachabilityCacheMs()));
    // Every text value is read without a fault, the contact data too.
    for (const QString &value : {settings.domain(), settings.fullName(), settings.mapLink(), settings.caCertificates(),
                                 settings.installerPublicKey(), settings.mapServicesHost()}) {
        Q_UNUSED(value.size());
    }
    FUZZ_CHECK(settings.latitude() == settings.latitude() && settings.longitude() == settings.longitude(), "NaN");
    return 0;
}
