/*
 * Adapts the customer store to the QVariant maps a form works with. A map coming in is checked,
 * turned into a CustomerStore::Customer and written; a customer that is read goes out through
 * toMap(). The store is opened at its first use by store(), so methods must reach it that way and
 * not through m_store. Saving and removing leave their outcome in the status, and a successful
 * write emits listChanged so that the list is read again.
 */
#include "customers.h"

#include "quote/quotemaker.h"

#include <QRegularExpression>

Customers::Customers(QObject *parent) : QObject(parent) {}

Customers::~Customers() = default;

// Only drops the open store; the next call of store() opens the new file, or the default one when
// `file` is empty. The signal comes after the reset because a reader that answers it calls list()
// at once and must get the new file's customers.
void Customers::setStoreFile(const QString &file) {
    m_storeFile = file;
    m_store.reset();
    Q_EMIT listChanged();
}

CustomerStore &Customers::store() {
    if (!m_store) {
        m_store = std::make_unique<CustomerStore>(m_storeFile.isEmpty() ? CustomerStore::defaultFile() : m_storeFile);
    }
    return *m_store;
}

void Customers::setStatus(const QString &text) {
    m_status = text;
    Q_EMIT statusChanged();
}

QVariantMap Customers::toMap(const CustomerStore::Customer &customer) {
    QVariantList conditions;
    for (const CustomerStore::Condition &condition : customer.conditions) {
        conditions.append(QVariantMap{{"brand", condition.brandId},
                                      {"categoryId", condition.categoryId},
                                      {"categoryTitle", condition.categoryTitle},
                                      {"percent", condition.percent}});
    }
    return {{"id", customer.id},
            {"name", customer.name},
            {"inn", customer.inn},
            {"contact", customer.contact},
            {"conditions", conditions}};
}

// Does not refuse anything itself: save() runs check() on the same map first. A missing id becomes
// 0, which the store takes for a new customer.
CustomerStore::Customer Customers::fromMap(const QVariantMap &map) {
    CustomerStore::Customer customer;
    customer.id = map.value("id").toLongLong();
    customer.name = map.value("name").toString().simplified();
    customer.inn = map.value("inn").toString().trimmed();
    customer.contact = map.value("contact").toString().simplified();
    for (const QVariant &item : map.value("conditions").toList()) {
        const QVariantMap condition = item.toMap();
        CustomerStore::Condition c;
        c.brandId = condition.value("brand").toInt();
        c.categoryId = condition.value("categoryId").toLongLong();
        // A condition for any category (id 0) keeps no title, so a name left over in the map is
        // not stored with it.
        c.categoryTitle = c.categoryId != 0 ? condition.value("categoryTitle").toString() : QString();
        QuoteMaker::parsePercent(condition.value("percent"), &c.percent);
        customer.conditions.append(c);
    }
    return customer;
}

QString Customers::check(const QVariantMap &map) const {
    const QString name = map.value("name").toString().simplified();
    if (name.isEmpty()) {
        return QStringLiteral("Укажите название заказчика");
    }
    if (name.size() > kMaxText || map.value("contact").toString().size() > kMaxText) {
        return QStringLiteral("Название и контакт — не длиннее %1 знаков").arg(kMaxText);
    }
    // The optional group lets an empty ИНН through, and the anchors refuse 11 digits although they
    // contain a run of 10.
    static const QRegularExpression inn(QStringLiteral("^(\\d{10}|\\d{12})?$"));
    if (!inn.match(map.value("inn").toString().trimmed()).hasMatch()) {
        return QStringLiteral("ИНН — 10 цифр у организации или 12 у предпринимателя");
    }
    const QVariantList conditions = map.value("conditions").toList();
    for (int i = 0; i < conditions.size(); ++i) {
        const QVariantMap condition = conditions.at(i).toMap();
        const int brand = condition.value("brand").toInt();
        if (brand != 0 && brand != 1 && brand != 3) {
            return QStringLiteral("Условие %1: неизвестный бренд").arg(i + 1);
        }
        double percent = 0;
        if (!QuoteMaker::parsePercent(condition.value("percent"), &percent) || percent < -100 || percent > 100) {
            return QStringLiteral("Условие %1: скидка — число от −100 до 100 %").arg(i + 1);
        }
    }
    return QString();
}

QVariantList Customers::list() {
    QVariantList result;
    for (const CustomerStore::Customer &customer : store().list()) {
        result.append(toMap(customer));
    }
    return result;
}

// An id of 0 in the answer means nothing was written, whether check() refused the map or the store
// failed. The message is the same text as the status.
QVariantMap Customers::save(const QVariantMap &map) {
    const QString problem = check(map);
    if (!problem.isEmpty()) {
        setStatus(problem);
        return {{"ok", false}, {"id", 0}, {"message", problem}};
    }
    const qint64 id = store().save(fromMap(map));
    const QString message = id != 0 ? QStringLiteral("Заказчик сохранён")
                                    : QStringLiteral("Не удалось сохранить заказчика: ") + store().lastError();
    setStatus(message);
    if (id != 0) {
        Q_EMIT listChanged();
    }
    return {{"ok", id != 0}, {"id", id}, {"message", message}};
}

bool Customers::remove(qint64 id) {
    const bool removed = store().remove(id);
    setStatus(removed ? QStringLiteral("Заказчик удалён")
                      : QStringLiteral("Не удалось удалить заказчика: ") + store().lastError());
    if (removed) {
        Q_EMIT listChanged();
    }
    return removed;
}

QVariantMap Customers::customer(qint64 id) {
    const auto found = store().load(id);
    return found ? toMap(*found) : QVariantMap();
}
