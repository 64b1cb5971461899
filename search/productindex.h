#pragma once

#include "storage/filestamp.h"

#include <QObject>
#include <QVariant>

#include <memory>

class ProductIndexBuilder;
class ProductIndexData;

// The search beyond the words of the product search, for the screens: article fragments, bar
// codes, look-alike letters, any case, the other keyboard layout, typing errors and the trade's
// words, answered from an index of the current catalogue that a worker thread builds. One object
// serves the whole program. Nothing here waits for a build: until it ends, the index answers
// nothing and the product search reads the catalogue itself.
class ProductIndex : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    Q_PROPERTY(int productCount READ productCount NOTIFY readyChanged)
    // Whether a build is under way.
    Q_PROPERTY(bool building READ isBuilding NOTIFY buildingChanged)
public:
    explicit ProductIndex(QObject *parent = nullptr);
    // A build still running is asked to stop and awaited.
    ~ProductIndex() override;

    bool isReady() const { return m_data != nullptr; }
    bool isBuilding() const;
    int productCount() const;

    // Builds the index of the current catalogue (the one "dbHash" of app.ini names) anew, in the
    // worker thread; a call while a build runs makes another one follow it.
    Q_INVOKABLE void rebuild();

    // Searches the text. Options: "onlyArticles" (bool), "categories" (list of category ids the
    // products must belong to), "exclude" (ids not to return), "limit" (default 100),
    // "otherLayout" (bool: when the text finds nothing, or only with typing errors, try it as typed in the other
    // keyboard layout). Returns { "ids": product ids in rank order, "shownFor": the text in the other layout when that
    // is what found them, else "", "edited": whether the first row matched only with typing errors, "checkDigitCode":
    // for thirteen digits whose check digit is wrong, the code with the right one (else ""), "checkDigitIds": the
    // products that carry that code }. While a build of another catalogue runs, or before the first one ends, nothing
    // is found.
    Q_INVOKABLE QVariantMap find(const QString &text, const QVariantMap &options = QVariantMap());

    // The id of the one product whose bar code the text is (an EAN-13 code, white space around
    // it allowed), or undefined when it is none or names several products. Until the index is
    // there the catalogue is asked.
    Q_INVOKABLE QVariant productForBarcode(const QString &text);

    // The title as styled text with the places the text's words match in bold.
    Q_INVOKABLE QString markedTitle(const QString &title, const QString &text) const;

    // The ids of the products the product search can find for these words (those of its text,
    // letters and digits only) in the catalogue with this logical name, as a JSON array, and some
    // more; undefined when the index cannot say: not built, built from another catalogue, or a
    // word of other characters.
    Q_INVOKABLE QVariant productCandidates(const QStringList &words, const QString &catalogueName);

    // Blocks until the running build, if any, has finished and been taken over.
    void waitForBuild();

Q_SIGNALS:
    void readyChanged();
    void buildingChanged();

private:
    void takeBuild();
    void startBuild();
    // The index when it answers for the current catalogue file, else null.
    const ProductIndexData *usable() const;
    // The products with this bar code, asked of the catalogue while the index is not there.
    static QVector<qint64> barcodeInCatalogue(const QString &code);

    ProductIndexBuilder *m_builder;
    // The index answers for the words only while the file it was read from is unchanged.
    std::shared_ptr<const ProductIndexData> m_data;
    FileStamp m_dataStamp;   // the catalogue file m_data was read from, taken before the read
    FileStamp m_buildStamp;  // the same for the build under way
    bool m_rebuildQueued = false;
};
