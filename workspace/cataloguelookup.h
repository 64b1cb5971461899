#pragma once

#include "catalogueproduct.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringList>

// Finds products of the installed catalogue by article number and by bar code, in one query for
// all the keys of an import or a saved specification (every key a bound value).
class CatalogueLookup {
public:
    // The catalogue file; empty names the installed one.
    explicit CatalogueLookup(const QString &catalogueFile = QString());

    // Reads the products whose article is one of `articles` or whose bar code is one of `barcodes`.
    // False when the catalogue could not be read (error()).
    bool find(const QList<qint64> &articles, const QStringList &barcodes);

    // The date of the catalogue's data (its info table), empty when it cannot be read.
    QString catalogueDate() const;

    const QHash<qint64, CatalogueProduct> &byArticle() const { return m_byArticle; }
    const QMultiHash<QString, CatalogueProduct> &byBarcode() const { return m_byBarcode; }
    QString error() const { return m_error; }

private:
    QString m_file;
    QHash<qint64, CatalogueProduct> m_byArticle;
    QMultiHash<QString, CatalogueProduct> m_byBarcode;
    QString m_error;
};
