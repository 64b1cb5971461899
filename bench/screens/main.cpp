// Shows the main form on a large catalogue and prints how long the catalogue screens take, from
// the user's action to the first frame that shows its result:
//   keystroke <median> <worst>   20 keystrokes in the filter's search field on the main tree
//   keystroke-sphere <median> <worst>, keystroke-func <median> <worst>
//                                the same with a sphere, then a function, chosen in the filter
//   group <median>               opening a product group of 2,000 products (median of 7)
//   tree <median>                the unfiltered main tree after its set-up (median of 7)
// each followed by the milliseconds the query layer alone takes for the screen's question. Each
// action is timed once the window has settled from the one before, as between a user's actions,
// up to the swap of the frame that shows its result.
// Arguments: the catalogue database file, the id of the large product group, the titles of the
// sphere and of the function to choose.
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

// 20 keystrokes in the filter's search field: a word typed letter by letter, then taken back.
QVector<double> typeAndTakeBack(QQuickWindow *window, const QString &word, const char *label) {
    bench::call(window, "focusFilterSearch");
    timeToFrame(window, [] {});
    QVector<double> keys;
    for (int i = 0; i < word.size(); ++i) {
        settle(window);
        keys.append(timeToFrame(window, [&] { sendKey(window, 0, word.mid(i, 1)); }));
        std::fprintf(stderr, "%s key %s %.1f ms, %d rows\n", label, qPrintable(word.left(i + 1)), keys.last(),
                     bench::call(window, "treeRows").toInt());
    }
    while (keys.size() < 20) {
        settle(window);
        keys.append(timeToFrame(window, [&] { sendKey(window, Qt::Key_Backspace, QString()); }));
        std::fprintf(stderr, "%s backspace %.1f ms, %d rows\n", label, keys.last(),
                     bench::call(window, "treeRows").toInt());
    }
    bench::call(window, "focusFilterSearch");
    return keys;
}

}  // namespace

int main(int argc, char *argv[]) {
    prepareWebEngine();
    QApplication app(argc, argv);
    if (argc < 5 || !bench::installCatalogue(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: bench-screens CATALOGUE GROUP_ID SPHERE FUNCTION\n");
        return 2;
    }
    const QString sphere = QString::fromLocal8Bit(argv[3]);
    const QString function = QString::fromLocal8Bit(argv[4]);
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
        settle(window);
        tree.append(timeToFrame(window, [&] { bench::call(window, "showTree"); }));
        std::fprintf(stderr, "tree %.1f ms, %d rows\n", tree.last(), bench::call(window, "treeRows").toInt());
    }

    // Keystrokes: a word typed letter by letter, then taken back; then the same with a sphere
    // and with a function chosen in the filter.
    const QString word = QString::fromUtf8("автоматичес");
    const QVector<double> keys = typeAndTakeBack(window, word, "plain");
    if (!bench::call(window, "chooseInFilter", QStringList{"sphere", sphere}).toBool()) {
        std::fprintf(stderr, "the filter offers no sphere %s\n", qPrintable(sphere));
        return 1;
    }
    const QVector<double> sphereKeys = typeAndTakeBack(window, word, "sphere");
    bench::call(window, "chooseInFilter", QStringList{"sphere", QString()});
    if (!bench::call(window, "chooseInFilter", QStringList{"func", function}).toBool()) {
        std::fprintf(stderr, "the filter offers no function %s\n", qPrintable(function));
        return 1;
    }
    const QVector<double> funcKeys = typeAndTakeBack(window, word, "function");
    bench::call(window, "chooseInFilter", QStringList{"func", QString()});

    // The large product group.
    QVector<double> group;
    bench::call(window, "findMainTree");
    for (int i = 0; i < 7; ++i) {
        bench::call(window, "showTree");
        settle(window);
        group.append(timeToFrame(window, [&] { bench::call(window, "openGroup", groupId); }));
        std::fprintf(stderr, "group %.1f ms, %d rows\n", group.last(), bench::call(window, "productRows").toInt());
        if (bench::call(window, "productRows").toInt() != 2000) {
            return 1;
        }
    }

    // The query layer's own share of each figure, for the report.
    const double keyQuery = queryTime(window, "keystroke", QString::fromUtf8("автом"));
    const double sphereQuery =
        queryTime(window, "keystroke-sphere", QVariantMap{{"word", QString::fromUtf8("автом")}, {"title", sphere}});
    const double funcQuery =
        queryTime(window, "keystroke-func", QVariantMap{{"word", QString::fromUtf8("автом")}, {"title", function}});
    const double groupQuery = queryTime(window, "group", groupId);
    const double treeQuery = queryTime(window, "tree", QVariant());
    std::printf("keystroke %.1f %.1f %.1f\n", median(keys), *std::max_element(keys.begin(), keys.end()), keyQuery);
    std::printf("keystroke-sphere %.1f %.1f %.1f\n", median(sphereKeys),
                *std::max_element(sphereKeys.begin(), sphereKeys.end()), sphereQuery);
    std::printf("keystroke-func %.1f %.1f %.1f\n", median(funcKeys),
                *std::max_element(funcKeys.begin(), funcKeys.end()), funcQuery);
    std::printf("group %.1f %.1f\n", median(group), groupQuery);
    std::printf("tree %.1f %.1f\n", median(tree), treeQuery);
    return 0;
}
