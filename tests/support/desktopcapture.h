#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Catches what the program hands to the desktop (links, documents, folders) instead of letting
// the desktop open it, so tests can check the requests. While one exists it is the handler of
// the "file", "http", "https" and "mailto" schemes. QML tests create it as DesktopCapture from
// the module "org.nevkApp.test" 1.0.
class DesktopCapture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList urls READ urls NOTIFY urlsChanged)
public:
    explicit DesktopCapture(QObject *parent = nullptr);
    ~DesktopCapture() override;

    // The URLs asked for, oldest first, as text.
    QStringList urls() const { return m_urls; }
    Q_INVOKABLE void clear();

    static void registerQmlType();

Q_SIGNALS:
    void urlsChanged();

public Q_SLOTS:
    void handle(const QUrl &url);

private:
    QStringList m_urls;
};
