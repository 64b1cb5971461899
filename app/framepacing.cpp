/*
 * Sets Qt's idle update delay to zero unless already set.
 */
#include "framepacing.h"

#include <QByteArray>
#include <QtGlobal>

void prepareFramePacing() {
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) {
        qputenv("QT_QPA_UPDATE_IDLE_TIME", QByteArrayLiteral("0"));
    }
}
