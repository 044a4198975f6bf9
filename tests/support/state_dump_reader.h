/*
 * Turns the JSON object into arrays indexed by control, timer and table, so the accessors are
 * plain lookups. StateDump::read fills a local dump section by section and returns at the first
 * error, so a caller gets either a complete dump or a message. Names are checked strictly, but
 * values are not: a field that is absent or of the wrong type becomes an empty text, false or 0.
 */
#pragma once
// Reads a state dump (the JSON of --dump-state) back by control identifier.
// Every control name in it must be one the control table knows: an unknown
// name is a hard error, so a renamed control cannot slip through a test.
#include "base/result.h"
#include "model/window_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <array>
#include <optional>

namespace amb::test {

struct DumpedControl {
    QString text;
    QString tag;
    bool visible = false;
    bool enabled = false;
};

// The counts and the cells are copied separately from the JSON and are not compared with each
// other.
struct DumpedTable {
    int rows = 0;
    int cols = 0;
    int fixedRows = 0;
    int fixedCols = 0;
    int currentRow = 0;
    QList<QStringList> cells;
};

// Built through read(). The accessors use the id as an array index without a range check.
class StateDump
{
public:
    // The dump, or what is wrong with it (an unknown control, a missing
    // control or table).
    static Result<StateDump> read(const QJsonObject &json);

    QString caption;
    const DumpedControl &control(ControlId id) const { return m_controls[size_t(id)]; }
    QString text(ControlId id) const { return control(id).text; }
    // Slot 0 is Timer1; any other id reads slot 1, which read() fills for Timer2.
    bool timer(ControlId id) const { return m_timers[id == ctl::Timer1 ? 0 : 1]; }
    const DumpedTable &table(TableId id) const { return m_tables[size_t(id)]; }

private:
    std::array<DumpedControl, kControlCount> m_controls;
    std::array<bool, 2> m_timers{};
    std::array<DumpedTable, 5> m_tables;
};

inline Result<StateDump> StateDump::read(const QJsonObject &json)
{
    StateDump dump;
    dump.caption = json.value(QStringLiteral("caption")).toString();

    const QJsonObject controls = json.value(QStringLiteral("controls")).toObject();
    // Marks the controls found, since a default DumpedControl looks the same as one dumped with
    // empty text and false flags.
    std::array<bool, kControlCount> seen{};
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        const std::optional<ControlId> id = controlIdFromName(it.key());
        if (!id)
            return fail(QStringLiteral("unknown control \"%1\"").arg(it.key()));
        const QJsonObject c = it.value().toObject();
        dump.m_controls[size_t(*id)] = {c.value(QStringLiteral("text")).toString(),
                                        c.value(QStringLiteral("tag")).toString(),
                                        c.value(QStringLiteral("visible")).toBool(),
                                        c.value(QStringLiteral("enabled")).toBool()};
        seen[size_t(*id)] = true;
    }
    // Relies on the control ids running from 0 to kControlCount - 1. The error names the first
    // missing control in id order.
    for (int i = 0; i < kControlCount; ++i) {
        if (!seen[size_t(i)])
            return fail(QStringLiteral("control \"%1\" missing").arg(controlName(ControlId(i))));
    }

    const QJsonObject timers = json.value(QStringLiteral("timers")).toObject();
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        const std::optional<ControlId> id = controlIdFromName(it.key());
        // An unknown name gives an empty optional, which differs from both ids and so fails here
        // too. A timer left out of the dump is no error and reads as false.
        if (id != ctl::Timer1 && id != ctl::Timer2)
            return fail(QStringLiteral("unknown timer \"%1\"").arg(it.key()));
        dump.m_timers[*id == ctl::Timer1 ? 0 : 1] = it.value().toBool();
    }

    const QJsonObject tables = json.value(QStringLiteral("tables")).toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const std::optional<ControlId> id = controlIdFromName(it.key());
        std::optional<TableId> table;
        // Tables are dumped under the name of their control, so the name is first turned into a
        // control id and then matched to the table shown there. An unknown name matches none.
        for (TableId t : WindowState::kTables) {
            if (id == WindowState::tableControl(t))
                table = t;
        }
        if (!table)
            return fail(QStringLiteral("unknown table \"%1\"").arg(it.key()));
        const QJsonObject t = it.value().toObject();
        DumpedTable &out = dump.m_tables[size_t(*table)];
        out.rows = t.value(QStringLiteral("rows")).toInt();
        out.cols = t.value(QStringLiteral("cols")).toInt();
        out.fixedRows = t.value(QStringLiteral("fixedRows")).toInt();
        out.fixedCols = t.value(QStringLiteral("fixedCols")).toInt();
        out.currentRow = t.value(QStringLiteral("currentRow")).toInt();
        for (const QJsonValue &row : t.value(QStringLiteral("cells")).toArray()) {
            QStringList cells;
            // A cell that is not a JSON string, a number for example, becomes an empty text.
            for (const QJsonValue &cell : row.toArray())
                cells << cell.toString();
            out.cells << cells;
        }
    }
    // Each name was matched above, so the count is enough to notice a missing table.
    if (tables.size() != int(WindowState::kTables.size()))
        return fail(QStringLiteral("%1 tables instead of 5").arg(tables.size()));
    return dump;
}

} // namespace amb::test
