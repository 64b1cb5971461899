// catalogue-maker: writes a development catalogue database (tiny, demo or large) and, on
// request, publishes the tree the catalogue server serves from it.
//
//   catalogue-maker --size tiny --out tiny.sqlite --publish tiny-published
//   catalogue-maker --size demo --seed 7 --out demo.sqlite --publish demo-tree
//   catalogue-maker --size tiny --revision 1 --out newer.sqlite --publish newer-tree
//                   --signing-key tiny-published/private/installer-secret-key.txt
#include "app/about.h"
#include "cataloguepublisher.h"
#include "cataloguewriter.h"
#include "democatalogue.h"
#include "filearea.h"
#include "largecatalogue.h"
#include "tinycatalogue.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Hands back the exit status, so main can leave with return failure(...) and the destructors of
// its locals still run.
int failure(const QString &text) {
    std::fprintf(stderr, "catalogue-maker: %s\n", qPrintable(text));
    return 1;
}

}  // namespace

int main(int argc, char *argv[]) {
    // Pictures and documents need fonts, hence a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // The platform plugin is picked while QGuiApplication is constructed, so this has to come
        // before it. A value set by the user wins.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Declared before app and therefore destroyed after it: the folder is removed only once Qt no
    // longer uses it.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        // Qt looks for a runtime folder here; where the session has none, the temporary one takes
        // its place.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a development catalogue and publishes its server tree."));
    parser.addHelpOption();
    const QCommandLineOption size("size", "tiny, demo or large.", "size", "tiny");
    const QCommandLineOption seed("seed", "Seed of the generated content (demo, large).", "n", "1");
    const QCommandLineOption revision("revision", "0 for the base catalogue; n > 0 for a newer one.", "n", "0");
    const QCommandLineOption out("out", "Database file to write.", "file");
    const QCommandLineOption publish("publish", "Folder of the server tree to publish (replaced).", "dir");
    const QCommandLineOption appVersion("app-version", "Program version the tree announces.", "version",
                                        QString::fromLatin1(About::kAppVersion));
    const QCommandLineOption signingKey("signing-key", "Secret key file to sign the installer with.", "file");
    const QCommandLineOption quiet("quiet", "Print nothing but errors.");
    parser.addOptions({size, seed, revision, out, publish, appVersion, signingKey, quiet});
    parser.process(app);

    if (!parser.isSet(out)) {
        return failure(QStringLiteral("--out is required"));
    }
    const QString database = QFileInfo(parser.value(out)).absoluteFilePath();
    // An empty tree means nothing is published; the checks below rely on that instead of asking
    // the parser again.
    const QString tree = parser.isSet(publish) ? QFileInfo(parser.value(publish)).absoluteFilePath() : QString();
    const QString kind = parser.value(size);
    QElapsedTimer timer;
    timer.start();

    QString error;
    // The tree has to be ready before the catalogue is written, because the file area below is
    // given its f folder.
    if (!tree.isEmpty() && !CataloguePublisher::prepareTree(tree, &error)) {
        return failure(error);
    }
    // mkpath creates missing parent folders as well and succeeds when the folder is already there.
    QDir().mkpath(QFileInfo(database).absolutePath());
    CatalogueWriter writer;
    if (!writer.open(database)) {
        return failure(writer.error());
    }
    FileArea files(tree.isEmpty() ? QString() : tree + "/f");
    bool written = false;
    if (kind == QLatin1String("tiny")) {
        // toInt() yields 0 for text that is not a number, so such a revision means the base
        // catalogue. toUInt() does the same for the seeds below.
        written = TinyCatalogue::write(writer, files, parser.value(revision).toInt());
    } else if (kind == QLatin1String("demo")) {
        written = DemoCatalogue::write(writer, files, parser.value(seed).toUInt(), parser.value(revision).toInt());
    } else if (kind == QLatin1String("large")) {
        written = LargeCatalogue::write(writer, files, parser.value(seed).toUInt(), parser.value(revision).toInt());
    } else {
        return failure(QStringLiteral("unknown size %1 (tiny, demo or large)").arg(kind));
    }
    // finish() stands first so that it is called even when writing failed; with the operands
    // swapped, || would skip it.
    if (!writer.finish() || !written) {
        // With no writer error to show, the failure is put down to the files, which write()
        // reports through its result.
        return failure(writer.error().isEmpty() ? QStringLiteral("cannot write the catalogue's files")
                                                : writer.error());
    }
    if (!parser.isSet(quiet)) {
        std::printf("catalogue-maker: %s catalogue %s (%lld bytes) in %.1f s\n", qPrintable(kind), qPrintable(database),
                    static_cast<long long>(QFileInfo(database).size()), timer.elapsed() / 1000.0);
    }
    if (!tree.isEmpty()) {
        CataloguePublisher::Options options;
        options.appVersion = parser.value(appVersion);
        options.signingKey = parser.value(signingKey);
        options.brokenArchives = kind != QLatin1String("large");
        // A lower level takes less time but packs less tightly, hence 1 for the large tree and 6
        // for the others.
        options.compressionLevel = kind == QLatin1String("large") ? 1 : 6;
        if (!CataloguePublisher::publish(database, tree, options, &error)) {
            return failure(error);
        }
        if (!parser.isSet(quiet)) {
            // The timer was started before the database was written, so this figure is the running
            // total and not the time of publishing alone.
            std::printf("catalogue-maker: published %s in %.1f s\n", qPrintable(tree), timer.elapsed() / 1000.0);
        }
    }
    return 0;
}
