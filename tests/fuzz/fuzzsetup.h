#pragma once

#include <QByteArray>
#include <QString>

// What every harness shares: an application object, a throwaway installation folder made the
// working directory (the program's paths follow it), a deployment that reaches nothing, and
// the program's log lines dropped, so that a run spends its time in the code under test.
namespace FuzzSetup {

void initialise();
// Writes the bytes into a file of the installation folder and returns its path.
QString writeFile(const QString &relativePath, const QByteArray &bytes);

}  // namespace FuzzSetup

// A check of the harness itself: a broken promise of the code under test ends the run with the
// message, so that libFuzzer keeps the input that broke it.
#define FUZZ_CHECK(condition, message)                                                \
    do {                                                                              \
        if (!(condition)) {                                                           \
            qFatal("check failed: %s: %s", #condition, qPrintable(QString(message))); \
        }                                                                             \
    } while (0)
