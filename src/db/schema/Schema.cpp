/*
 * Gathers the registry, immunization and service themes' tables, views and view triggers into
 * single lists, and finds tables, views and columns by name, ignoring case. Each theme is a
 * function returning a span. all() concatenates the spans in theme order, and find() returns the
 * first match, so a name present in two themes resolves to the earlier theme. lengthRefusal checks
 * a text value against its column's size and returns tooLongMessage as the refusal.
 */
#include "db/schema/Schema.h"

#include <array>

namespace db::schema {

namespace {

template <typename T> using Theme = std::span<const T> (*)();

// The service theme has no view triggers; the empty span keeps the three theme arrays the same
// length.
std::span<const ViewTrigger> serviceTriggers() {
    return {};
}

constexpr std::array<Theme<Table>, 3> tableThemes = {registryTables, immunizationTables, serviceTables};
constexpr std::array<Theme<View>, 3> viewThemes = {registryViews, immunizationViews, serviceViews};
constexpr std::array<Theme<ViewTrigger>, 3> triggerThemes = {registryTriggers, immunizationTriggers,
                                                             serviceTriggers};

bool sameName(const char* a, const QString& b) {
    return QString::compare(QLatin1String(a), b, Qt::CaseInsensitive) == 0;
}

template <typename T, size_t N> std::vector<T> all(const std::array<Theme<T>, N>& themes) {
    std::vector<T> out;
    for (auto theme : themes)
        out.insert(out.end(), theme().begin(), theme().end());
    return out;
}

// Returns a pointer into the theme's own span, or null when no object has the name.
template <typename T, size_t N> const T* find(const std::array<Theme<T>, N>& themes, const QString& name) {
    for (auto theme : themes)
        for (const T& object : theme())
            if (sameName(object.name, name))
                return &object;
    return nullptr;
}

const Column* findIn(std::span<const Column> columns, const QString& name) {
    for (const Column& c : columns)
        if (sameName(c.name, name))
            return &c;
    return nullptr;
}

} // namespace

std::vector<Table> allTables() {
    return all(tableThemes);
}
std::vector<View> allViews() {
    return all(viewThemes);
}
std::vector<ViewTrigger> allViewTriggers() {
    return all(triggerThemes);
}

const Table* findTable(const QString& name) {
    return find(tableThemes, name);
}
const View* findView(const QString& name) {
    return find(viewThemes, name);
}

QString tooLongMessage(const Column& column) {
    return QStringLiteral("Текст поля %1 длиннее допустимого: не более %2 знаков")
        .arg(QLatin1String(column.name))
        .arg(column.size);
}

// An empty result means accepted: non-text columns, sizes of 0 or less and null values always
// pass. With size 10, an 11-character text gives the message.
QString lengthRefusal(const Column& column, const QVariant& value) {
    if (column.type != Type::Text || column.size <= 0 || value.isNull())
        return {};
    return value.toString().size() > column.size ? tooLongMessage(column) : QString();
}

// Tables are searched before views, so a view sharing a table's name is never reached. The result
// is null when neither the object nor the column is found.
const Column* findColumn(const QString& object, const QString& column) {
    if (const Table* t = findTable(object))
        return findIn(t->columns, column);
    if (const View* v = findView(object))
        return findIn(v->columns, column);
    return nullptr;
}

} // namespace db::schema
