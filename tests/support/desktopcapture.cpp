#include "desktopcapture.h"

#include <QDesktopServices>

namespace {
const char *const kSchemes[] = {"file", "http", "https", "mailto"};
}

DesktopCapture::DesktopCapture() {
    for (const char *scheme : kSchemes) {
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
}

DesktopCapture::~DesktopCapture() {
    for (const char *scheme : kSchemes) {
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
}
