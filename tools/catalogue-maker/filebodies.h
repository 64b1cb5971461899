#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

// Contents of the catalogue's images and documents that really open: PNG pictures drawn with
// QPainter and PDF documents written with QPdfWriter. Needs a QGuiApplication (fonts).
class FileBodies {
public:
    // A picture of a piece of equipment of the given kind (0..5) with a caption.
    static QByteArray picture(const QString &caption, int kind, QSize size = QSize(480, 360));
    // A one-page document with a heading and paragraphs.
    static QByteArray document(const QString &title, const QStringList &paragraphs);
};
