#pragma once

#include <QString>
#include <QTemporaryDir>

// A throwaway installation folder for one test process: ROOT/Win32 is made the current
// directory (so the program's path rules resolve to ROOT/data/), and HOME and XDG_CONFIG_HOME
// point into ROOT so native settings never touch the real user's.
class TestInstallation {
public:
    TestInstallation();

    QString root() const { return m_dir.path(); }
    QString win32() const { return m_dir.path() + "/Win32"; }
    bool isValid() const { return m_dir.isValid(); }

    // The folder where tests keep screenshots and other artefacts.
    static QString artifactsDirectory();

private:
    QTemporaryDir m_dir;
};

// main() for a Qt Test: builds the temporary installation before the application object,
// because native settings paths are fixed when first used.
#define NEVK_TEST_MAIN_IMPL(AppClass, TestObject) \
    int main(int argc, char *argv[]) {            \
        TestInstallation installation;            \
        AppClass app(argc, argv);                 \
        app.setAttribute(Qt::AA_Use96Dpi, true);  \
        TestObject tc;                            \
        QTEST_SET_MAIN_SOURCE_PATH                \
        return QTest::qExec(&tc, argc, argv);     \
    }

#define NEVK_TEST_MAIN(TestObject) NEVK_TEST_MAIN_IMPL(QCoreApplication, TestObject)
#define NEVK_TEST_GUI_MAIN(TestObject) NEVK_TEST_MAIN_IMPL(QApplication, TestObject)
