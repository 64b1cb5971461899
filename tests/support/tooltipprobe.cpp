/*
 * Answers from QToolTip's global state, so one probe sees a tooltip raised by whichever widget.
 */
#include "tooltipprobe.h"

#include <QApplication>
#include <QToolTip>
#include <QWidget>

QString ToolTipProbe::visibleText() const {
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QRect ToolTipProbe::visibleGeometry() const {
    if (!QToolTip::isVisible()) {
        return QRect();
    }
    const auto widgets = QApplication::topLevelWidgets();
    for (const QWidget *widget : widgets) {
        // QTipLabel is a private Qt class, so the tooltip's window can only be recognised by its
        // class name.
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            return widget->geometry();
        }
    }
    return QRect();
}

void ToolTipProbe::hide() const {
    QToolTip::hideText();
}
