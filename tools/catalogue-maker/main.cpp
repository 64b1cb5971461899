// catalogue-maker: writes a development catalogue database (tiny, demo or large) and, on
// request, publishes the tree the catalogue server serves from it.
//
//   catalogue-maker --size tiny --out tiny.sqlite --publish tiny-published
//   catalogue-maker --size demo --seed 7 --out demo.sqlite --publish demo-tree
//   catalogue-maker --size tiny --revision 1 --out newer.sqlite --publish newer-tree
//   catalogue-maker --size 4 --out large-240k.sqlite        (the large catalogue enlarged 4 times)
//   catalogue-maker --products 100000 --out large-100k.sqlite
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

#include <cmath>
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
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a development catalogue and publishes its server tree."));
    parser.addHelpOption();
    const QCommandLineOption size(
        "size", "tiny, demo, large, or a factor of the large catalogue (4: 240,000 products).", "size", "tiny");
    const QCommandLineOption products("products", "Products of the large catalogue (60,000 unless given).", "n");
    const QCommandLineOption seed("seed", "Seed of the generated content (demo, large).", "n", "1");
    const QCommandLineOption revision("revision", "0 for the base catalogue; n > 0 for a newer one.", "n", "0");
    const QCommandLineOption out("out", "Database file to write.", "file");
    const QCommandLineOption publish("publish", "Folder of the server tree to publish (replaced).", "dir");
    const QCommandLineOption appVersion("app-version", "Program version the tree announces.", "version",
                                        QString::fromLatin1(About::kAppVersion));
    const QCommandLineOption signingKey("signing-key", "Secret key file to sign the installer with.", "file");
    const QCommandLineOption quiet("quiet", "Print nothing but errors.");
    parser.addOptions({size, products, seed, revision, out, publish, appVersion, signingKey, quiet});
    parser.process(app);

    if (!parser.isSet(out)) {
        return failure(QStringLiteral("--out is required"));
    }
    const QString database = QFileInfo(parser.value(out)).absoluteFilePath();
    const QString tree = parser.isSet(publish) ? QFileInfo(parser.value(publish)).absoluteFilePath() : QString();
    QString kind = parser.value(size);
    int productCount = LargeCatalogue::kBaseProducts;
    bool factor = false;
    const double times = kind.toDouble(&factor);
    if (factor) {
        productCount = int(std::lround(times * LargeCatalogue::kBaseProducts));
        kind = QStringLiteral("large");
    }
    if (parser.isSet(products)) {
        bool number = false;
        productCount = parser.value(products).toInt(&number);
        if (!number) {
            productCount = 0;
        }
        if (parser.isSet(size) && kind != QLatin1String("large")) {
            return failure(QStringLiteral("--products goes with the large catalogue, not %1").arg(kind));
        }
        kind = QStringLiteral("large");
    }
    if (kind != QLatin1String("tiny") && kind != QLatin1String("demo") && kind != QLatin1String("large")) {
        return failure(QStringLiteral("unknown size %1 (tiny, demo, large or a factor)").arg(kind));
    }
    if (kind == QLatin1String("large") && (productCount < 1 || productCount > LargeCatalogue::kMaxProducts)) {
        return failure(QStringLiteral("the large catalogue holds 1 to %1 products").arg(LargeCatalogue::kMaxProducts));
    }
    QElapsedTimer timer;
    timer.start();

    QString error;
    if (!tree.isEmpty() && !CataloguePublisher::prepareTree(tree, &error)) {
        return failure(error);
    }
    QDir().mkpath(QFileInfo(database).absolutePath());
    CatalogueWriter writer;
    if (!writer.open(database)) {
        return failure(writer.error());
    }
    FileArea files(tree.isEmpty() ? QString() : tree + "/f");
    bool written = false;
    if (kind == QLatin1String("tiny")) {
        written = TinyCatalogue::write(writer, files, parser.value(revision).toInt());
    } else if (kind == QLatin1String("demo")) {
        written = DemoCatalogue::write(writer, files, parser.value(seed).toUInt(), parser.value(revision).toInt());
    } else {
        written = LargeCatalogue::write(writer, files, parser.value(seed).toUInt(), parser.value(revision).toInt(),
                                        productCount);
    }
    if (!writer.finish() || !written) {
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
        options.compressionLevel = kind == QLatin1String("large") ? 1 : 6;
        if (!CataloguePublisher::publish(database, tree, options, &error)) {
            return failure(error);
        }
        if (!parser.isSet(quiet)) {
            std::printf("catalogue-maker: published %s in %.1f s\n", qPrintable(tree), timer.elapsed() / 1000.0);
        }
    }
    return 0;
}
