#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Takes the desktop's place for a test: every http, https, mailto and file URL the program
// hands to the desktop is recorded instead of opened, so tests can check what a click opens.
// Exposed to QML tests as the context property "desktopCapture".
class DesktopCapture : public QObject {
    Q_OBJECT
    // The URLs opened so far, fully percent-encoded as the desktop would receive them.
    Q_PROPERTY(QStringList urls READ urls NOTIFY urlsChanged)
    Q_PROPERTY(int count READ count NOTIFY urlsChanged)
    Q_PROPERTY(QString lastUrl READ lastUrl NOTIFY urlsChanged)
public:
    explicit DesktopCapture(QObject *parent = nullptr);
    ~DesktopCapture() override;

    // Installs the handlers; call once the application object exists.
    void install();

    QStringList urls() const { return m_urls; }
    int count() const { return m_urls.size(); }
    QString lastUrl() const { return m_urls.isEmpty() ? QString() : m_urls.last(); }

    Q_INVOKABLE void clear();

Q_SIGNALS:
    void urlsChanged();

public Q_SLOTS:
    void handleUrl(const QUrl &url);

private:
    QStringList m_urls;
    bool m_installed = false;
};
