#pragma once

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// Takes the desktop's place for a test: every http, https, mailto and file URL the program
// hands to the desktop is recorded instead of opened, so tests can check what a click opens.
// Mails and print jobs are recorded too ("mail <file>\t<subject>", "print <title>"); a print
// job's pages are painted into a PDF file (printedFile) that the test can read, and with
// refuseMail set the mail program is missing. Exposed to QML tests as the context property
// "desktopCapture".
class DesktopCapture : public QObject {
    Q_OBJECT
    // The URLs opened so far, fully percent-encoded as the desktop would receive them.
    Q_PROPERTY(QStringList urls READ urls NOTIFY urlsChanged)
    Q_PROPERTY(int count READ count NOTIFY urlsChanged)
    Q_PROPERTY(QString lastUrl READ lastUrl NOTIFY urlsChanged)
    Q_PROPERTY(QStringList requests READ requests NOTIFY requestsChanged)
    Q_PROPERTY(QString printedFile READ printedFile NOTIFY requestsChanged)
    Q_PROPERTY(bool refuseMail MEMBER m_refuseMail)
public:
    explicit DesktopCapture(QObject *parent = nullptr);
    ~DesktopCapture() override;

    // Installs the handlers; call once the application object exists.
    void install();

    QStringList urls() const { return m_urls; }
    int count() const { return m_urls.size(); }
    QString lastUrl() const { return m_urls.isEmpty() ? QString() : m_urls.last(); }
    QStringList requests() const { return m_requests; }
    QString printedFile() const { return m_printedFile; }

    Q_INVOKABLE void clear();

Q_SIGNALS:
    void urlsChanged();
    void requestsChanged();

public Q_SLOTS:
    void handleUrl(const QUrl &url);

private:
    QStringList m_urls;
    QStringList m_requests;
    QString m_printedFile;
    bool m_refuseMail = false;
    bool m_installed = false;
    QTemporaryDir m_printouts;
};
