// Shows the main form on a large catalogue and prints how long the catalogue screens take, from
// the user's action to the first frame that shows its result:
//   keystroke <median> <worst>   20 keystrokes in the filter's search field on the main tree
//   group <median>               opening a product group of 2,000 products (median of 7)
//   tree <median>                the unfiltered main tree after its set-up (median of 7)
// each followed by the milliseconds the query layer alone takes for the screen's question.
// Arguments: the catalogue database file, the id of the large product group.
#include "../common/frametimer.h"
#include "../common/harness.h"
#include "app/paths.h"
#include "app/qmltypes.h"
#include "app/settings.h"
#include "app/webengine.h"
#include "storage/offlinestorage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double queryTime(QObject *window, const char *kind, const QVariant &argument) {
    QVariant ms;
    QMetaObject::invokeMethod(window, "queryTime", Q_RETURN_ARG(QVariant, ms), Q_ARG(QVariant, QString(kind)),
                              Q_ARG(QVariant, argument));
    return ms.toDouble();
}

void sendKey(QQuickWindow *window, int key, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &release);
}

double median(QVector<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

}  // namespace

int main(int argc, char *argv[]) {
    prepareWebEngine();
    QApplication app(argc, argv);
    if (argc < 3 || !bench::installCatalogue(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: bench-screens CATALOGUE GROUP_ID\n");
        return 2;
    }
    const int groupId = QString::fromLocal8Bit(argv[2]).toInt();
    registerQmlTypes();
    QQmlApplicationEngine engine;
    engine.setOfflineStoragePath(dataDirectory());
    engine.load(QUrl("qrc:/bench-screens/harness.qml"));
    if (engine.rootObjects().isEmpty()) {
        return 2;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    timeToFrame(window, [] {});

    // The unfiltered tree after its set-up.
    QVector<double> tree;
    for (int i = 0; i < 7; ++i) {
        tree.append(timeToFrame(window, [&] { bench::call(window, "showTree"); }));
        std::fprintf(stderr, "tree %.1f ms, %d rows\n", tree.last(), bench::call(window, "treeRows").toInt());
    }

    // Keystrokes: a word typed letter by letter, then taken back.
    bench::call(window, "focusFilterSearch");
    timeToFrame(window, [] {});
    const QString word = QString::fromUtf8("автоматичес");
    QVector<double> keys;
    for (int i = 0; i < word.size(); ++i) {
        keys.append(timeToFrame(window, [&] { sendKey(window, 0, word.mid(i, 1)); }));
        std::fprintf(stderr, "key %s %.1f ms, %d rows\n", qPrintable(word.left(i + 1)), keys.last(),
                     bench::call(window, "treeRows").toInt());
    }
    while (keys.size() < 20) {
        keys.append(timeToFrame(window, [&] { sendKey(window, Qt::Key_Backspace, QString()); }));
        std::fprintf(stderr, "backspace %.1f ms, %d rows\n", keys.last(), bench::call(window, "treeRows").toInt());
    }
    bench::call(window, "focusFilterSearch");

    // The large product group.
    QVector<double> group;
    for (int i = 0; i < 7; ++i) {
        bench::call(window, "showTree");
        timeToFrame(window, [] {});
        group.append(timeToFrame(window, [&] { bench::call(window, "openGroup", groupId); }));
        std::fprintf(stderr, "group %.1f ms, %d rows\n", group.last(), bench::call(window, "productRows").toInt());
        if (bench::call(window, "productRows").toInt() != 2000) {
            return 1;
        }
    }

    // The query layer's own share of each figure, for the report.
    const double keyQuery = queryTime(window, "keystroke", QString::fromUtf8("автом"));
    const double groupQuery = queryTime(window, "group", groupId);
    const double treeQuery = queryTime(window, "tree", QVariant());
    std::printf("keystroke %.1f %.1f %.1f\n", median(keys), *std::max_element(keys.begin(), keys.end()), keyQuery);
    std::printf("group %.1f %.1f\n", median(group), groupQuery);
    std::printf("tree %.1f %.1f\n", median(tree), treeQuery);
    return 0;
}
