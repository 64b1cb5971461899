#include "desktopcapture.h"

#include <QDesktopServices>
#include <QQmlEngine>

namespace {
const char *const kSchemes[] = {"file", "http", "https", "mailto"};
}

DesktopCapture::DesktopCapture(QObject *parent) : QObject(parent) {
    for (const char *scheme : kSchemes) {
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "handle");
    }
}

DesktopCapture::~DesktopCapture() {
    for (const char *scheme : kSchemes) {
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
}

void DesktopCapture::clear() {
    m_urls.clear();
    Q_EMIT urlsChanged();
}

void DesktopCapture::handle(const QUrl &url) {
    m_urls.append(url.toString());
    Q_EMIT urlsChanged();
}

void DesktopCapture::registerQmlType() {
    qmlRegisterType<DesktopCapture>("org.nevkApp.test", 1, 0, "DesktopCapture");
}
