#pragma once

#include <QObject>
#include <QRect>
#include <QString>

// Lets QML tests see the application's tooltip (the widget tooltip the Controls show).
// Exposed to QML tests as the context property "toolTipProbe".
class ToolTipProbe : public QObject {
    Q_OBJECT
public:
    explicit ToolTipProbe(QObject *parent = nullptr) : QObject(parent) {}

    // The text of the tooltip on show, or empty when none is shown.
    Q_INVOKABLE QString visibleText() const;
    // Where the tooltip on show lies on the screen; empty when none is shown.
    Q_INVOKABLE QRect visibleGeometry() const;
    Q_INVOKABLE void hide() const;
};
