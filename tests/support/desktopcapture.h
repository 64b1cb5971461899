#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Catches what the program hands to the desktop (file, http and https URLs) instead of opening
// it, while it lives.
class DesktopCapture : public QObject {
    Q_OBJECT
public:
    DesktopCapture();
    ~DesktopCapture() override;

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};
