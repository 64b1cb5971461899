/*
 * Generates file contents in memory: PNG pictures of equipment and one-page PDF documents. Both
 * kinds are painted with QPainter and encoded through a QBuffer into the returned byte array, so
 * nothing touches the disk. A picture is layered as background, device outline and caption, with
 * the outline chosen by the kind number.
 */
#include "filebodies.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

namespace {

// Draws a simple outline of the equipment kind inside `r`.
void drawDevice(QPainter &p, const QRectF &r, int kind) {
    // Pen and brush set here are only the starting state: several cases change them and do not
    // restore them, so the caller must set its own before drawing more.
    p.setPen(QPen(QColor("#2b3a4a"), 3));
    p.setBrush(QColor("#f4f6f8"));
    // Kinds wrap around, so 7 draws the same as 1. A remainder of 5 or a negative one reaches the
    // default case.
    switch (kind % 6) {
        case 0: {  // modular breaker: body, lever, terminals
            const QRectF body(r.center().x() - r.width() * 0.18, r.top(), r.width() * 0.36, r.height());
            p.drawRoundedRect(body, 6, 6);
            p.setBrush(QColor("#F86608"));
            p.drawRect(QRectF(body.center().x() - 10, body.top() + body.height() * 0.3, 20, body.height() * 0.25));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(body.center().x(), body.top() + 18), 8, 8);
            p.drawEllipse(QPointF(body.center().x(), body.bottom() - 18), 8, 8);
            break;
        }
        case 1: {  // socket: plate with two holes
            // The shorter side sets the plate size, which keeps it square and centred in a
            // rectangle of any proportions.
            const qreal s = qMin(r.width(), r.height());
            const QRectF plate(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
            p.drawRoundedRect(plate, 24, 24);
            p.drawEllipse(plate.center(), s * 0.3, s * 0.3);
            p.setBrush(QColor("#2b3a4a"));
            p.drawEllipse(plate.center() + QPointF(-s * 0.12, 0), 7, 7);
            p.drawEllipse(plate.center() + QPointF(s * 0.12, 0), 7, 7);
            break;
        }
        case 2: {  // enclosure: box with a door and rails
            p.drawRect(r);
            p.drawRect(r.adjusted(14, 14, -14, -14));
            // Rails sit at one, two and three quarters of the height, so none falls on the box
            // edge.
            for (int i = 1; i <= 3; ++i) {
                const qreal y = r.top() + r.height() * i / 4.0;
                p.drawLine(QPointF(r.left() + 24, y), QPointF(r.right() - 24, y));
            }
            break;
        }
        case 3: {  // cable duct: long profile in perspective
            // The slanted lid's lower edge runs from the left side to 80% of the width at
            // mid-height. The front rectangle below starts at that height with the same width, so
            // the two shapes share an edge.
            QPainterPath path;
            path.moveTo(r.left(), r.center().y());
            path.lineTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.25);
            path.lineTo(r.right(), r.top() + r.height() * 0.25);
            path.lineTo(r.right() - r.width() * 0.2, r.center().y());
            path.closeSubpath();
            p.drawPath(path);
            p.drawRect(QRectF(r.left(), r.center().y(), r.width() * 0.8, r.height() * 0.25));
            break;
        }
        case 4: {  // luminaire: lamp body with rays
            p.setBrush(QColor("#ffe9a8"));
            p.drawEllipse(QRectF(r.center().x() - r.width() * 0.3, r.top() + r.height() * 0.35, r.width() * 0.6,
                                 r.height() * 0.3));
            p.setPen(QPen(QColor("#F86608"), 3));
            for (int i = 0; i < 5; ++i) {
                // The rays stand at 20, 35, 50, 65 and 80% of the width, which spans the lamp
                // exactly. They start at 70% of the height, just below the lamp's lower edge at
                // 65%.
                const qreal x = r.left() + r.width() * (0.2 + 0.15 * i);
                p.drawLine(QPointF(x, r.top() + r.height() * 0.7), QPointF(x, r.bottom()));
            }
            break;
        }
        default: {  // residual current device: wider body with a test button
            const QRectF body(r.center().x() - r.width() * 0.3, r.top(), r.width() * 0.6, r.height());
            p.drawRoundedRect(body, 6, 6);
            p.setBrush(QColor("#325A81"));
            p.drawRect(QRectF(body.left() + 16, body.center().y() - 20, 40, 40));
            p.setBrush(QColor("#F86608"));
            p.drawEllipse(QPointF(body.right() - 34, body.center().y()), 12, 12);
        }
    }
}

}  // namespace

// Positions are fractions of the size, so the layout scales with it. At 480 x 360 the device takes
// 336 x 244.8 pixels from (72, 28.8), and the caption band starts at y = 288, below the device's
// end at 273.6.
QByteArray FileBodies::picture(const QString &caption, int kind, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0, QColor("#ffffff"));
    background.setColorAt(1, QColor("#e1e6eb"));
    // A new QImage has undefined pixels, so this fill has to cover the whole image before anything
    // else is drawn.
    p.fillRect(image.rect(), background);
    const QRectF area(size.width() * 0.15, size.height() * 0.08, size.width() * 0.7, size.height() * 0.68);
    drawDevice(p, area, kind);
    p.setPen(QColor("#325A81"));
    QFont font = p.font();
    // One eighteenth of the height gives 20 pixels at 360; the floor of 12 keeps captions readable
    // on small pictures.
    font.setPixelSize(qMax(12, size.height() / 18));
    p.setFont(font);
    p.drawText(QRectF(8, size.height() * 0.8, size.width() - 16, size.height() * 0.18),
               Qt::AlignCenter | Qt::TextWordWrap, caption);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray FileBodies::document(const QString &title, const QStringList &paragraphs) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: the painter is destroyed first and then the writer, which
        // completes the PDF in the buffer before the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("catalogue-maker"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Set before the page size is read below, because width and height are in pixels at this
        // resolution. The gaps of 60 and 30 depend on it too: at 150 dpi they are 0.4 and 0.2
        // inch.
        writer.setResolution(150);
        QPainter p(&writer);
        const QRect page(0, 0, writer.width(), writer.height());
        QFont heading = p.font();
        heading.setPointSize(16);
        heading.setBold(true);
        p.setFont(heading);
        QRect used;
        // The heading may wrap within the upper half of the page; the rectangle actually used
        // decides where the first paragraph starts.
        p.drawText(page.adjusted(0, 0, 0, -page.height() / 2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title,
                   &used);
        QFont body = p.font();
        body.setPointSize(11);
        body.setBold(false);
        p.setFont(body);
        int y = used.bottom() + 60;
        for (const QString &paragraph : paragraphs) {
            QRect box;
            p.drawText(QRect(0, y, page.width(), page.height() - y), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       paragraph, &box);
            // Each paragraph starts below the measured bottom of the previous one. No new page is
            // ever begun, so the text has to fit on one.
            y = box.bottom() + 30;
        }
    }
    return bytes;
}
