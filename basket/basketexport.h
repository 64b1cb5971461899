#pragma once

#include <QObject>
#include <QString>

// Writes the basket (the user's "specification") as an XLSX workbook into the data directory's
// Documents folder under a dated, unique name. The file manager forwards getBasket() and
// getCurrentBasket() to it.
class BasketExport : public QObject {
    Q_OBJECT
public:
    enum class Result {
        Saved,     // the workbook was written; currentBasket() names it
        NoBasket,  // no basket database or its query failed: nothing written
        Failed,    // the workbook could not be saved: currentBasket() keeps its value
    };

    explicit BasketExport(QObject *parent = nullptr) : QObject(parent) {}

    Result exportBasket();
    // The path of the last workbook written; empty until the first export.
    QString currentBasket() const { return m_currentBasket; }

    // The folder the workbooks go to: the data directory's "Documents".
    static QString documentsFolder();
    // The first free name in `folder`: DD.MM.YYYY-spec.xlsx, then DD.MM.YYYY-spec_0.xlsx, _1, ...
    static QString freeFileName(const QString &folder, const QString &dateStamp);

private:
    QString m_currentBasket;
};
