/*
 * Registers one object as Qt's URL handler for a fixed list of schemes, so
 * QDesktopServices::openUrl() calls land in its slot and become list entries. install() has to run
 * before the code under test opens anything; the destructor gives the schemes back.
 */
#include "desktopcapture.h"

#include <QDebug>
#include <QDesktopServices>

namespace {
const char *const kSchemes[] = {"http", "https", "mailto", "file"};
}

DesktopCapture::DesktopCapture(QObject *parent) : QObject(parent) {}

DesktopCapture::~DesktopCapture() {
    if (m_installed) {
        for (const char *scheme : kSchemes) {
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        }
    }
}

void DesktopCapture::install() {
    for (const char *scheme : kSchemes) {
        // Qt finds the slot by this name at run time, so renaming handleUrl means changing the
        // string too.
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "handleUrl");
    }
    m_installed = true;
}

void DesktopCapture::clear() {
    m_urls.clear();
    Q_EMIT urlsChanged();
}

void DesktopCapture::handleUrl(const QUrl &url) {
    const QString text = QString::fromUtf8(url.toEncoded());
    qDebug().noquote() << "Desktop capture:" << text;
    m_urls.append(text);
    Q_EMIT urlsChanged();
}
