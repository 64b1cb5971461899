// The sync answers: any body of "restapi/get-sync-info" and "restapi/register" goes through the
// program's handlers (the catalogue question, the program question, the registration) without a
// fault, and nothing lands outside the data directory's download area.
#include "app/paths.h"
#include "fuzzsetup.h"
#include "sync/completedreply.h"
#include "sync/restapi.h"
#include "sync/sync.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>

#include <cstddef>
#include <cstdint>

namespace {

Sync *installer() {
    static QObject *owner = new QObject;
    static Sync *sync = new Sync(owner);
    return sync;
}

QStringList filesOutsideTheDownloadArea() {
    QStringList found;
    const QString area = QDir::cleanPath(filesDirectory());
    for (QDirIterator it(appDirectory(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = QDir::cleanPath(it.next());
        if (!path.startsWith(area + "/") && !path.startsWith(QDir::cleanPath(logsDirectory()) + "/") &&
            !path.startsWith(QDir::cleanPath(appDirectory()) + "/home/") &&
            !path.endsWith(QLatin1String("/deployment.ini")) && !path.endsWith(QLatin1String("/app.ini"))) {
            found << path;
        }
    }
    return found;
}

void answer(void (RestApi::*handler)(QNetworkReply *), const char *endpoint, const QByteArray &body) {
    auto *reply = new CompletedReply(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:9/restapi/") + endpoint)),
                                     QNetworkAccessManager::GetOperation, body);
    (installer()->restApi()->*handler)(reply);
    // The handlers release the reply later and may send follow-up requests to the closed port;
    // let those fail and finish now, so no input leaves work for the next.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetup::initialise();
    installer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), int(size));
    answer(&RestApi::replyFinishedSyncInfoDb, "get-sync-info", body);
    answer(&RestApi::replyFinishedSyncInfoApp, "get-sync-info", body);
    answer(&RestApi::replyFinishedRegister, "register", body);
    const QStringList strays = filesOutsideTheDownloadArea();
    FUZZ_CHECK(strays.isEmpty(), strays.join(", "));
    return 0;
}
