// The layout: group breaks found first, then every band placed row by row; a band that does not
// fit moves whole to the next page, a band taller than a page is cut into page-high slices.
#include "report/Layout.h"

#include "report/Expression.h"
#include "report/ReportError.h"

#include <QDate>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Text heights are measured on a one-pixel image set to this resolution; a finer resolution than a
// screen's keeps pixel rounding small once heights are converted back to millimetres.
constexpr double measureDpi = 720;
// Tolerance in millimetres for comparing positions and heights, so that rounding alone neither
// pushes a band onto a new page nor moves an object to another slice.
constexpr double epsilon = 0.01;

// A form object with its text or expressions parsed once by compile(); only the members that match
// the object's kind are filled, the others stay empty.
struct CompiledObject {
    const ReportObject* object = nullptr;
    TextTemplate text;
    Expression category, value, cellValue; // chart and cross-tab
};

// A form band with its objects compiled in form order; the condition is parsed only for group
// headers.
struct CompiledBand {
    const Band* band = nullptr;
    std::vector<CompiledObject> objects;
    Expression condition;
};

// A placed text that shows the total page count, kept so that resolveDeferred can evaluate it
// again once that count is known: its page index, its index among that page's items, and the row
// and scope it was first evaluated with.
struct Deferred {
    size_t page;
    size_t item;
    const CompiledObject* object;
    int row;
    int scopeBegin;
    int scopeEnd;
};

// A half-open range [begin, end) of master rows; aggregates, charts and cross-tabs walk the rows
// of the current scope.
struct Scope {
    int begin = 0;
    int end = 0;
};

// Lays out one report and is also the context its expressions evaluate in: fields read the master
// table at m_row, and aggregates run over m_scope, so every band sets both before it is measured.
class Builder : public EvalContext {
public:
    // A page limit above zero stops the layout once that many pages are whole.
    Builder(const Form& form, const ReportInputs& in, int pageLimit = 0)
        : m_form(form), m_in(in), m_pageLimit(pageLimit) {}

    // The order matters: compile sets the band pointers and the master table, findGroups needs
    // both before runRows, and deferred texts are resolved last, when the page count is final.
    PreparedReport run() {
        compile();
        m_out.pageWidth = m_form.pageWidth;
        m_out.pageHeight = m_form.pageHeight;
        m_out.landscape = m_form.landscape;
        // With no master table there are no rows; the title, page bands and summary still print.
        const int n = m_master ? m_master->rowCount() : 0;
        m_all = {0, n};
        m_scope = m_all;
        findGroups(n);
        // The title opens the first page, above the page header.
        newPage(m_title == nullptr);
        // With a title, the first page opens without its header, the title is emitted, and the
        // header is placed under it.
        if (m_title) {
            emitBand(*m_title);
            placePageHeader();
        }
        if (m_data)
            runRows(n);
        // Once the page limit is passed, the summary and the last page footer are left out.
        if (!pastLimit()) {
            // The summary evaluates with the last row current and the whole report as its scope;
            // with no rows m_row is -1.
            m_row = n > 0 ? n - 1 : -1;
            m_scope = m_all;
            if (m_summary)
                emitBand(*m_summary);
            finishPage();
        }
        if (pastLimit())
            keepFirstPages();
        resolveDeferred();
        return std::move(m_out);
    }

    // ---- EvalContext ----
    // Every expression asks for its fields and names by the same strings of its parsed nodes, row
    // after row: what each one resolves to is looked up once, by the string's address.
    QVariant field(const QString& dataset, const QString& name, bool& found) const override {
        // The cache key is the address of the parsed name string, not its text, so each node
        // resolves once; two equal names held at different addresses resolve separately.
        auto it = m_fields.find(&name);
        if (it == m_fields.end())
            it = m_fields.emplace(&name, resolveField(dataset, name)).first;
        const FieldSlot& slot = it->second;
        found = slot.column >= 0;
        if (!found)
            return {};
        // Master fields read the current row, with -1 (before any row, as in a title) read as row
        // 0; every other table is always read at its first row.
        const int row = slot.table == m_master ? std::max(m_row, 0) : 0;
        // An empty table, or a row past its end, gives a null value with found still true.
        if (row >= slot.table->rowCount())
            return {};
        return slot.table->value(row, slot.column);
    }

    QVariant variable(const QString& name, bool& found) const override {
        auto it = m_variables.find(&name);
        if (it == m_variables.end())
            it = m_variables.emplace(&name, resolveVariable(name)).first;
        const VariableSlot& slot = it->second;
        found = slot.kind != VariableSlot::None;
        switch (slot.kind) {
        case VariableSlot::Page:
            return m_page;
        case VariableSlot::TotalPages:
            // Gives the count set by resolveDeferred while the report is marked complete, and an
            // ellipsis placeholder when it is not, as after keepFirstPages.
            return m_out.complete ? QVariant(m_totalPages) : QVariant(u"…"_s);
        case VariableSlot::Line:
            // The line number is one-based, so it reads 0 while no row is current.
            return m_row + 1;
        case VariableSlot::Input:
            return slot.value;
        case VariableSlot::None:
            break;
        }
        return {};
    }

    QVariant aggregate(Aggregate kind, const ExprNode* argument) const override {
        // Keyed by argument node, scope bounds and kind, so a group header and its footer that sum
        // over the same rows, e.g. [3, 7), share one computation.
        const auto key = std::make_tuple(argument, m_scope.begin, m_scope.end, int(kind));
        const auto cached = m_aggregates.find(key);
        if (cached != m_aggregates.end())
            return cached->second;
        // Evaluating the argument moves the current row through the scope; it is restored
        // afterwards so the caller's own fields are unaffected.
        const int saved = m_row;
        double sum = 0;
        int count = 0;
        QVariant best;
        for (int r = m_scope.begin; r < m_scope.end; ++r) {
            m_row = r;
            // With no argument every row in scope is counted; a Sum of nothing stays 0.
            if (!argument) {
                ++count;
                continue;
            }
            const QVariant v = evaluateNode(argument, *this);
            // Null and invalid values are skipped and not counted, so an average divides only by
            // the rows that have a value.
            if (v.isNull() || !v.isValid())
                continue;
            ++count;
            if (kind == Aggregate::Sum || kind == Aggregate::Avg) {
                QString s = v.toString();
                // Texts are summed after a decimal comma becomes a point, so "12,5" adds 12.5; a
                // text that does not parse adds 0.
                sum += isNumber(v) ? v.toDouble() : s.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            } else if (kind == Aggregate::Min || kind == Aggregate::Max) {
                // The first value is kept and replaced only on a strict comparison, so among equal
                // values the earliest row wins.
                const int c = best.isValid() ? compareValues(v, best) : 0;
                if (!best.isValid() || (kind == Aggregate::Min ? c < 0 : c > 0))
                    best = v;
            }
        }
        m_row = saved;
        QVariant result;
        switch (kind) {
        case Aggregate::Sum:
            result = sum;
            break;
        case Aggregate::Count:
            result = double(count);
            break;
        case Aggregate::Avg:
            // An average over no values gives an empty result rather than a division by zero.
            result = count ? QVariant(sum / count) : QVariant();
            break;
        case Aggregate::Min:
        case Aggregate::Max:
            result = best;
            break;
        }
        m_aggregates.emplace(key, result);
        return result;
    }

private:
    // Where a field name resolves to; a column of -1 means the field was not found.
    struct FieldSlot {
        const DataTable* table = nullptr;
        int column = -1;
    };
    struct VariableSlot {
        enum Kind { None, Page, TotalPages, Line, Input } kind = None;
        QVariant value;
    };

    // An empty dataset name, or the master's name in any case, reads the master table; any other
    // name is looked up upper-cased among the input tables, and an unknown table gives a not-found
    // slot.
    FieldSlot resolveField(const QString& dataset, const QString& name) const {
        const DataTable* t = m_master;
        if (!dataset.isEmpty() && dataset.toUpper() != m_masterName)
            t = m_in.tables.value(dataset.toUpper());
        if (!t)
            return {};
        return {t, t->columnIndex(name)};
    }

    // Names compare upper-cased, so each built-in variable has English and Russian spellings in
    // any case, and the built-ins win over an input variable of the same name; inputs are looked
    // up only by upper-case key, and their value is taken once and cached.
    VariableSlot resolveVariable(const QString& name) const {
        const QString upper = name.toUpper();
        if (upper == u"PAGE"_s || upper == u"PAGE#"_s || upper == u"СТРАНИЦА"_s)
            return {VariableSlot::Page, {}};
        if (upper == u"TOTALPAGES"_s || upper == u"ВСЕГОСТРАНИЦ"_s)
            return {VariableSlot::TotalPages, {}};
        if (upper == u"LINE"_s || upper == u"LINE#"_s || upper == u"СТРОКА"_s)
            return {VariableSlot::Line, {}};
        const auto it = m_in.variables.constFind(upper);
        if (it != m_in.variables.cend())
            return {VariableSlot::Input, it.value()};
        return {};
    }

    // The pointers to single bands are taken in the second loop, after every band is in m_bands,
    // so no later push moves them.
    void compile() {
        QList<CompiledBand*> footers;
        m_bands.reserve(size_t(m_form.bands.size()));
        for (const Band& b : m_form.bands) {
            CompiledBand cb;
            cb.band = &b;
            for (const ReportObject& o : b.objects) {
                CompiledObject co;
                co.object = &o;
                if (o.kind == ObjectKind::Text)
                    co.text = TextTemplate::parse(o.text);
                // For charts and cross-tabs the text holds the category (or row) expression, expr2
                // the value (or column), and expr3 the cell value; an empty expr3 leaves cellValue
                // empty, which emitCrossTab counts as one per row.
                if (o.kind == ObjectKind::Chart || o.kind == ObjectKind::CrossTab) {
                    co.category = Expression::parse(o.text);
                    co.value = Expression::parse(o.expr2);
                    if (o.kind == ObjectKind::CrossTab)
                        co.cellValue = o.expr3.isEmpty() ? Expression() : Expression::parse(o.expr3);
                }
                cb.objects.push_back(std::move(co));
            }
            // A group header with a blank condition stops the build with a ReportError.
            if (b.type == BandType::GroupHeader) {
                if (b.condition.trimmed().isEmpty())
                    throw ReportError(QStringLiteral("У заголовка группы не задано условие"));
                cb.condition = Expression::parse(b.condition);
            }
            m_bands.push_back(std::move(cb));
        }
        for (CompiledBand& cb : m_bands) {
            switch (cb.band->type) {
            case BandType::ReportTitle:
                // Only the first band of each single kind is used and later ones are ignored;
                // group headers are all kept in form order, outermost first.
                m_title = m_title ? m_title : &cb;
                break;
            case BandType::PageHeader:
                m_pageHeader = m_pageHeader ? m_pageHeader : &cb;
                break;
            case BandType::PageFooter:
                m_pageFooter = m_pageFooter ? m_pageFooter : &cb;
                break;
            case BandType::Summary:
                m_summary = m_summary ? m_summary : &cb;
                break;
            case BandType::MasterData:
                m_data = m_data ? m_data : &cb;
                break;
            case BandType::GroupHeader:
                m_groupHeaders.push_back(&cb);
                break;
            case BandType::GroupFooter:
                footers.append(&cb);
                break;
            }
        }
        // Footers stand innermost first, as they are printed: the first footer closes the last
        // header's group.
        m_groupFooters.assign(m_groupHeaders.size(), nullptr);
        // With headers H0, H1, H2 and footers F0, F1 in form order, F0 closes H2 and F1 closes H1,
        // while H0 gets none; footers beyond the number of headers are ignored.
        for (int i = 0; i < footers.size() && i < int(m_groupHeaders.size()); ++i)
            m_groupFooters[m_groupHeaders.size() - 1 - size_t(i)] = footers[i];
        // The master dataset is the data band's named dataset, or "frDS" when it names none,
        // compared upper-cased.
        m_masterName =
            (m_data && !m_data->band->dataset.isEmpty() ? m_data->band->dataset : QStringLiteral("frDS"))
                .toUpper();
        m_master = m_in.tables.value(m_masterName);
        // Only a dataset that the data band names explicitly must exist; a missing default leaves
        // no master and zero rows.
        if (m_data && !m_master && !m_data->band->dataset.isEmpty())
            throw ReportError(QStringLiteral("В отчете нет набора данных %1").arg(m_data->band->dataset));
        // This height is kept free at the bottom of every page for the page footer.
        m_pageFooterHeight = m_pageFooter ? m_pageFooter->band->height : 0;
    }

    // For each level l and row r, m_groupStart says whether a group of that level begins at r, and
    // m_groupEnd gives the exclusive end of the group that contains r; with no data band or no
    // rows both stay at their fill values.
    void findGroups(int n) {
        const size_t levels = m_groupHeaders.size();
        m_groupEnd.assign(levels, std::vector<int>(size_t(n), n));
        m_groupStart.assign(levels, std::vector<char>(size_t(n), 0));
        if (!m_data || n == 0)
            return;
        std::vector<QVariant> previous(levels);
        for (int r = 0; r < n; ++r) {
            m_row = r;
            // Once a level changes, every inner level counts as changed too, so with year and
            // month groups a new year restarts the month group even when the month value repeats;
            // row 0 starts every level.
            bool changed = r == 0;
            for (size_t l = 0; l < levels; ++l) {
                const QVariant v = m_groupHeaders[l]->condition.evaluate(*this);
                if (!changed && compareValues(v, previous[l]) != 0)
                    changed = true;
                previous[l] = v;
                m_groupStart[l][size_t(r)] = changed;
            }
        }
        for (size_t l = 0; l < levels; ++l) {
            int end = n;
            for (int r = n - 1; r >= 0; --r) {
                m_groupEnd[l][size_t(r)] = end;
                if (m_groupStart[l][size_t(r)])
                    end = r;
            }
        }
        // No row is current after the scan, so the title that follows reads fields as before the
        // first row.
        m_row = -1;
    }

    // For each row: the headers of the levels that start there, outermost first, each with its
    // group's rows as scope; then the data band over the whole report; then the footers of the
    // levels that end there, innermost first.
    void runRows(int n) {
        const size_t levels = m_groupHeaders.size();
        std::vector<int> begins(levels, 0);
        for (int r = 0; r < n; ++r) {
            for (size_t l = 0; l < levels; ++l) {
                if (!m_groupStart[l][size_t(r)])
                    continue;
                begins[l] = r;
                m_row = r;
                m_scope = {r, m_groupEnd[l][size_t(r)]};
                emitBand(*m_groupHeaders[l]);
            }
            m_row = r;
            m_scope = m_all;
            emitBand(*m_data);
            for (size_t k = levels; k-- > 0;) {
                // A group closes at the last row or where the next row starts a group at that
                // level; an outer start also starts every inner level, so inner groups close with
                // outer ones.
                const bool closes = r + 1 == n || m_groupStart[k][size_t(r + 1)];
                if (!closes)
                    continue;
                if (m_groupFooters[k]) {
                    m_row = r;
                    m_scope = {begins[k], r + 1};
                    emitBand(*m_groupFooters[k]);
                }
            }
            // The limit is checked only after a whole row with its headers and footers has been
            // emitted.
            if (pastLimit())
                return;
        }
    }

    // ---- the first pages alone ----
    // A page after the limit has begun: the pages before it are whole.
    bool pastLimit() const { return m_pageLimit > 0 && m_out.pages.size() > size_t(m_pageLimit); }

    // The pages after the limit go; the number of pages is not known.
    void keepFirstPages() {
        // Pages after the limit are dropped, and their deferred texts with them, so
        // resolveDeferred never indexes a dropped page; total-page fields then show the
        // placeholder.
        m_out.pages.resize(size_t(m_pageLimit));
        m_out.complete = false;
        std::erase_if(m_deferred, [this](const Deferred& d) { return d.page >= size_t(m_pageLimit); });
    }

    // ---- pages ----
    double contentLimit() const { return m_form.printableHeight() - m_pageFooterHeight; }

    // m_page counts pages begun, from one; m_y runs from the top of the printable area, and
    // m_pageTop marks where content starts below the header, which tells an empty page from a used
    // one.
    void newPage(bool withHeader = true) {
        m_out.pages.emplace_back();
        ++m_page;
        m_y = 0;
        m_pageTop = 0;
        if (withHeader)
            placePageHeader();
    }

    // The header evaluates with the whole report as its scope, and its slice takes every object;
    // m_pageTop is set even when there is no header.
    void placePageHeader() {
        if (m_pageHeader) {
            const Scope saved = m_scope;
            m_scope = m_all;
            place(*m_pageHeader, measure(*m_pageHeader), 0, 1e9);
            m_scope = saved;
        }
        m_pageTop = m_y;
    }

    // The footer is always placed at the same distance from the page bottom, whatever m_y is;
    // newPage resets m_y after it.
    void finishPage() {
        if (!m_pageFooter)
            return;
        const Scope saved = m_scope;
        m_scope = m_all;
        m_y = m_form.printableHeight() - m_pageFooterHeight;
        place(*m_pageFooter, measure(*m_pageFooter), 0, 1e9);
        m_scope = saved;
    }

    void breakPage() {
        finishPage();
        newPage();
    }

    // ---- bands ----
    struct Measured {
        // The band height after stretching; texts, values and heights are indexed like the band's
        // objects.
        double height = 0;
        std::vector<QString> texts;
        std::vector<QVariant> values;
        std::vector<double> heights; // each object's height after stretching
    };

    // Texts are evaluated at the current row and scope; a text that is a single expression keeps
    // its raw value as well as its formatted text, while any other text leaves the value null.
    Measured measure(const CompiledBand& cb) {
        Measured m;
        const Band& b = *cb.band;
        m.height = b.height;
        const size_t count = cb.objects.size();
        m.texts.resize(count);
        m.values.resize(count);
        m.heights.resize(count);
        double grow = 0;
        for (size_t i = 0; i < count; ++i) {
            const CompiledObject& co = cb.objects[i];
            const ReportObject& o = *co.object;
            m.heights[i] = o.rect.height();
            if (o.kind != ObjectKind::Text)
                continue;
            if (co.text.isSingleExpression()) {
                m.values[i] = co.text.singleValue(*this);
                m.texts[i] = formatValue(m.values[i], o.format);
            } else {
                m.texts[i] = co.text.evaluate(*this, o.format);
            }
            // Only stretching objects with text grow, never below their own height, and the band
            // grows by the largest increase among them.
            if (o.stretch && !m.texts[i].isEmpty()) {
                const double h = textHeightMm(o.font, o.rect.width(), m.texts[i], o.wordWrap) + 0.6;
                if (h > o.rect.height()) {
                    m.heights[i] = h;
                    grow = std::max(grow, h - o.rect.height());
                }
            }
        }
        if (grow > 0) {
            m.height += grow;
            // Objects that reach the band's bottom follow it down, so that a row's frames stay one.
            for (size_t i = 0; i < count; ++i)
                if (std::fabs(cb.objects[i].object->rect.bottom() - b.height) < epsilon)
                    m.heights[i] = std::max(m.heights[i], cb.objects[i].object->rect.height() + grow);
        }
        return m;
    }

    // A new-page band breaks only when something beyond the header is already on the page, so no
    // blank page is made; a band that does not fit moves to the next page unless it already starts
    // at the page's top, and if it still does not fit it is sliced.
    void emitBand(const CompiledBand& cb) {
        const Band& b = *cb.band;
        if (b.startNewPage && m_y > m_pageTop + epsilon)
            breakPage();
        Measured m = measure(cb);
        if (m_y + m.height > contentLimit() + epsilon && m_y > m_pageTop + epsilon) {
            breakPage();
            m = measure(cb); // the page number may show in it
        }
        if (m_y + m.height > contentLimit() + epsilon) {
            placeSliced(cb, m);
        } else {
            placeMeasured(cb, m, 0, 1e9);
            m_y += m.height;
        }
        // Cross-tabs are laid out after their band, starting at m_y below it.
        for (const CompiledObject& co : cb.objects)
            if (co.object->kind == ObjectKind::CrossTab)
                emitCrossTab(co);
    }

    // The Measured is taken by value because placeMeasured moves its texts and values out.
    void place(const CompiledBand& cb, Measured m, double sliceTop, double sliceBottom) {
        placeMeasured(cb, m, sliceTop, sliceBottom);
        m_y += m.height;
    }

    // A band taller than the room of a page: each object goes on the slice its top falls in.
    void placeSliced(const CompiledBand& cb, Measured& m) {
        double done = 0;
        for (;;) {
            // The room is at least 1 mm so the loop always advances; a 250 mm band with 180 mm of
            // room puts [0, 180) on this page, breaks, and places [180, 180 + room) on the next.
            const double room = std::max(contentLimit() - m_y, 1.0);
            placeMeasured(cb, m, done, done + room);
            if (done + room >= m.height - epsilon) {
                m_y += m.height - done;
                return;
            }
            done += room;
            breakPage();
        }
    }

    // Each object is placed once, on one slice: its text and value move into the page.
    void placeMeasured(const CompiledBand& cb, Measured& m, double sliceTop, double sliceBottom) {
        // Every call takes a new id, so the items of one slice share an id and each slice of a
        // band gets its own.
        const int bandId = m_bandCounter++;
        PreparedPage& page = m_out.pages.back();
        const double left = m_form.margins.left();
        // Subtracting sliceTop lifts the objects of a later slice to the current m_y: an object at
        // 200 mm in the slice starting at 180 sits 20 mm below m_y.
        const double top = m_form.margins.top() + m_y - sliceTop;
        for (size_t i = 0; i < cb.objects.size(); ++i) {
            const CompiledObject& co = cb.objects[i];
            const ReportObject& o = *co.object;
            // An object belongs to the slice its top falls in; one whose top lies on a slice
            // boundary, within epsilon, goes to the later slice.
            if (o.rect.y() < sliceTop - epsilon || o.rect.y() >= sliceBottom - epsilon)
                continue;
            // Cross-tabs are not placed as one item; emitCrossTab lays out their cells.
            if (o.kind == ObjectKind::CrossTab)
                continue;
            PlacedItem item;
            item.object = &o;
            item.rect = QRectF(left + o.rect.x(), top + o.rect.y(), o.rect.width(), m.heights[i]);
            item.band = bandId;
            item.bandType = cb.band->type;
            item.text = std::move(m.texts[i]);
            item.value = std::move(m.values[i]);
            if (o.kind == ObjectKind::Chart)
                item.chart = chartSeries(co);
            // The item index recorded here is the one the item is about to take on this page.
            if (o.kind == ObjectKind::Text && co.text.usesTotalPages())
                m_deferred.push_back(
                    {m_out.pages.size() - 1, page.items.size(), &co, m_row, m_scope.begin, m_scope.end});
            page.items.push_back(std::move(item));
        }
    }

    // Sums the value for each category label over the current scope, keeping labels in first-seen
    // order; a chart with no style is drawn as "bar".
    std::shared_ptr<const ChartSeries> chartSeries(const CompiledObject& co) {
        auto s = std::make_shared<ChartSeries>();
        s->style = co.object->style.isEmpty() ? QStringLiteral("bar") : co.object->style;
        QHash<QString, int> index;
        const int saved = m_row;
        for (int r = m_scope.begin; r < m_scope.end; ++r) {
            m_row = r;
            const QString label = formatValue(co.category.evaluate(*this), QString());
            const QVariant v = co.value.evaluate(*this);
            auto it = index.find(label);
            if (it == index.end()) {
                it = index.insert(label, int(s->labels.size()));
                s->labels.append(label);
                s->values.append(0);
            }
            s->values[it.value()] += v.toDouble();
        }
        m_row = saved;
        return s;
    }

    // A cross-tab: rows by its first expression, columns by its second, cells summing the third
    // (counting rows when there is none); totals to the right and below. Each row of the table
    // is placed like a band of its own, so the table breaks across pages between rows.
    void emitCrossTab(const CompiledObject& co) {
        const ReportObject& o = *co.object;
        // Row and column maps are keyed by sort key plus label, so their QMap order puts numbers
        // and dates in value order and texts in text order.
        QMap<QString, QVariant> rowKeys, colKeys;
        QHash<QString, double> cells, rowTotals, colTotals;
        double total = 0;
        const int saved = m_row;
        for (int r = m_scope.begin; r < m_scope.end; ++r) {
            m_row = r;
            const QVariant rv = co.category.evaluate(*this), cv = co.value.evaluate(*this);
            const QString rk = formatValue(rv, QString()), ck = formatValue(cv, o.format);
            rowKeys.insert(sortKey(rv) + rk, rk);
            colKeys.insert(sortKey(cv) + ck, ck);
            const double v = co.cellValue.isEmpty() ? 1.0 : co.cellValue.evaluate(*this).toDouble();
            // Row and column labels are joined with a control character so that pairs such as
            // "a"+"bc" and "ab"+"c" stay separate cells.
            cells[rk + QChar(1) + ck] += v;
            rowTotals[rk] += v;
            colTotals[ck] += v;
            total += v;
        }
        m_row = saved;
        QStringList cols;
        for (const QVariant& v : colKeys)
            cols.append(v.toString());
        // The width is split evenly among the column labels, one leading column for row labels and
        // one trailing column for totals; rows are at least 4 mm high.
        const int columns = int(cols.size()) + 2;
        const double cellWidth = o.rect.width() / columns;
        const double cellHeight = std::max(o.rect.height(), 4.0);
        auto emitRow = [&](const QStringList& texts, bool header) {
            // Each table row breaks to a new page on the same rule as a band that does not fit.
            if (m_y + cellHeight > contentLimit() + epsilon && m_y > m_pageTop + epsilon)
                breakPage();
            const int bandId = m_bandCounter++;
            for (int c = 0; c < texts.size(); ++c) {
                PlacedItem item;
                item.object = &o;
                item.rect = QRectF(m_form.margins.left() + o.rect.x() + c * cellWidth,
                                   m_form.margins.top() + m_y, cellWidth, cellHeight);
                item.text = texts[c];
                item.band = bandId;
                item.bandType = BandType::Summary;
                item.cell = true;
                // The heading row and the first column are header cells; only body cells get a
                // number value, parsed from their formatted text with a decimal comma read as a
                // point.
                item.headerCell = header || c == 0;
                bool isNum = false;
                const double d =
                    QString(texts[c]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&isNum);
                if (isNum && !header && c > 0)
                    item.value = d;
                m_out.pages.back().items.push_back(std::move(item));
            }
            m_y += cellHeight;
        };
        // The heading row holds an empty corner, the column labels and a total heading; the last
        // row holds the column totals and the grand total.
        QStringList head = {QString()};
        head << cols << QStringLiteral("Итого");
        emitRow(head, true);
        for (const QVariant& rk : rowKeys) {
            const QString r = rk.toString();
            QStringList line = {r};
            for (const QString& c : cols)
                line << formatValue(cells.value(r + QChar(1) + c), QString());
            line << formatValue(rowTotals.value(r), QString());
            emitRow(line, false);
        }
        QStringList last = {QStringLiteral("Итого")};
        for (const QString& c : cols)
            last << formatValue(colTotals.value(c), QString());
        last << formatValue(total, QString());
        emitRow(last, false);
    }

    // Numbers and dates sort by value, texts by text.
    static QString sortKey(const QVariant& v) {
        // Numbers are shifted by 1e12 and zero-padded to 20 characters with four decimals, so 5
        // becomes "001000000000005.0000" and sorts before 12 as "001000000000012.0000"; dates sort
        // by ISO text, and texts get an empty key so they sort by label alone.
        if (isNumber(v))
            return QStringLiteral("%1").arg(v.toDouble() + 1e12, 20, 'f', 4, QLatin1Char('0'));
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(Qt::ISODate);
        return QString();
    }

    // The page count is set first so total-page fields resolve; each deferred text then gets back
    // its row, scope and page number before it is evaluated again.
    void resolveDeferred() {
        m_totalPages = int(m_out.pages.size());
        for (const Deferred& d : m_deferred) {
            m_row = d.row;
            m_scope = {d.scopeBegin, d.scopeEnd};
            m_page = int(d.page) + 1;
            PlacedItem& item = m_out.pages[d.page].items[d.item];
            item.text = d.object->text.evaluate(*this, d.object->object->format);
            item.value = d.object->text.singleValue(*this);
        }
    }

    const Form& m_form;
    const ReportInputs& m_in;
    const int m_pageLimit;
    std::vector<CompiledBand> m_bands;
    CompiledBand* m_title = nullptr;
    CompiledBand* m_pageHeader = nullptr;
    CompiledBand* m_pageFooter = nullptr;
    CompiledBand* m_summary = nullptr;
    CompiledBand* m_data = nullptr;
    std::vector<CompiledBand*> m_groupHeaders;
    std::vector<CompiledBand*> m_groupFooters;
    std::vector<std::vector<int>> m_groupEnd;
    std::vector<std::vector<char>> m_groupStart;
    QString m_masterName;
    const DataTable* m_master = nullptr;
    double m_pageFooterHeight = 0;

    PreparedReport m_out;
    std::vector<Deferred> m_deferred;
    // The caches are mutable because the EvalContext methods are const; they live only for one
    // run.
    mutable std::map<std::tuple<const ExprNode*, int, int, int>, QVariant> m_aggregates;
    mutable std::unordered_map<const QString*, FieldSlot> m_fields;
    mutable std::unordered_map<const QString*, VariableSlot> m_variables;
    Scope m_all, m_scope;
    mutable int m_row = -1; // aggregates walk the rows of their scope and come back
    int m_page = 0;
    int m_totalPages = 0;
    int m_bandCounter = 0;
    // Vertical position in millimetres from the top of the current page's printable area.
    double m_y = 0;
    double m_pageTop = 0;
};

// The builder runs on a shared copy of the form, and the report keeps that copy, so the object
// pointers in placed items stay valid whatever later happens to the caller's form.
PreparedReport build(const Form& form, const ReportInputs& inputs, int pageLimit) {
    auto kept = std::make_shared<const Form>(form);
    Builder b(*kept, inputs, pageLimit);
    PreparedReport r = b.run();
    r.form = std::move(kept);
    return r;
}

} // namespace

PreparedReport buildReport(const Form& form, const ReportInputs& inputs) {
    return build(form, inputs, 0);
}

// A page count of zero or below still limits the layout to one page instead of meaning no limit.
PreparedReport buildFirstPages(const Form& form, const ReportInputs& inputs, int pages) {
    return build(form, inputs, std::max(pages, 1));
}

// The size is set in fractional points; the font carries no other settings from the spec.
QFont objectFont(const FontSpec& item) {
    QFont f(item.family);
    f.setPointSizeF(item.size);
    f.setBold(item.bold);
    f.setItalic(item.italic);
    f.setUnderline(item.underline);
    return f;
}

// The measuring image is made once and reused; 50 mm at 720 dpi is about 1417 px of width, the
// height limit is large enough not to constrain, and the resulting pixel height converts back to
// millimetres.
double textHeightMm(const FontSpec& font, double widthMm, const QString& text, bool wrap) {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_Mono);
        img.setDotsPerMeterX(int(std::lround(measureDpi / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(measureDpi / 0.0254)));
        return img;
    }();
    const QFontMetricsF fm(objectFont(font), &device);
    const double widthPx = widthMm / 25.4 * device.logicalDpiX();
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
    const QRectF r = fm.boundingRect(QRectF(0, 0, widthPx, 1e7), flags, text);
    return r.height() * 25.4 / device.logicalDpiY();
}

// The same word-wrap setting as in textHeightMm is combined with the object's alignment, so drawn
// text wraps as it was measured.
int textFlags(const ReportObject& o) {
    return int(o.align) | (o.wordWrap ? Qt::TextWordWrap : 0);
}

} // namespace report
