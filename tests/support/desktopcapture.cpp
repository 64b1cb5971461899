/*
 * Stands in for the desktop by routing opened URLs, mails and print jobs into lists that a test
 * can read. install() registers handleUrl() for each listed scheme and a lambda for the program's
 * own desktop requests; both append an entry and then emit the matching change signal. The
 * destructor takes the handlers out again, provided install() ran.
 */
#include "desktopcapture.h"

#include "app/desktop.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QPdfWriter>

namespace {
const char *const kSchemes[] = {"http", "https", "mailto", "file"};
}

DesktopCapture::DesktopCapture(QObject *parent) : QObject(parent) {}

DesktopCapture::~DesktopCapture() {
    if (m_installed) {
        for (const char *scheme : kSchemes) {
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        }
        setDesktopRequestHandler(nullptr);
    }
}

void DesktopCapture::install() {
    for (const char *scheme : kSchemes) {
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "handleUrl");
    }
    setDesktopRequestHandler([this](const DesktopRequest &request) {
        if (request.kind == DesktopRequest::Kind::Mail) {
            m_requests.append(QStringLiteral("mail %1\t%2").arg(request.file, request.subject));
            Q_EMIT requestsChanged();
            return !m_refuseMail;
        }
        m_requests.append(QStringLiteral("print ") + request.subject);
        // The number is the list's size after this job was added, mails included: one mail and
        // then one print give printout-2.pdf. After clear() the count starts over, so an earlier
        // printout can be overwritten.
        m_printedFile = QDir(m_printouts.path()).filePath(QStringLiteral("printout-%1.pdf").arg(m_requests.size()));
        QPdfWriter printer(m_printedFile);
        printer.setResolution(300);
        printer.setPageLayout(request.layout);
        const bool printed = request.paint(&printer);
        Q_EMIT requestsChanged();
        return printed;
    });
    m_installed = true;
}

void DesktopCapture::clear() {
    m_urls.clear();
    m_requests.clear();
    m_printedFile.clear();
    Q_EMIT urlsChanged();
    Q_EMIT requestsChanged();
}

void DesktopCapture::handleUrl(const QUrl &url) {
    const QString text = QString::fromUtf8(url.toEncoded());
    qDebug().noquote() << "Desktop capture:" << text;
    m_urls.append(text);
    Q_EMIT urlsChanged();
}
