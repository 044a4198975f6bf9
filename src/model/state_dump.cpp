/*
 * Copies the window state into a tree of JSON objects and writes it to a file. The state is only
 * read, and the tree holds its own values, so a caller can take the object, add keys and write it
 * later. Both ways of writing end in the overload that takes a finished object, which passes on
 * the file writer's status.
 */
#include "model/state_dump.h"

#include "base/atomic_file.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace amb {

namespace {
// Cells are listed row by row from row 0, so fixed rows and columns are among them; a table
// without rows gives an empty array.
QJsonObject dumpTable(const GameTable &table)
{
    QJsonArray cells;
    for (int r = 0; r < table.rowCount(); ++r) {
        QJsonArray row;
        for (int c = 0; c < table.columnCount(); ++c)
            row.append(table.cell(r, c));
        cells.append(row);
    }
    return QJsonObject{
        {QStringLiteral("rows"), table.rowCount()},
        {QStringLiteral("cols"), table.columnCount()},
        {QStringLiteral("fixedRows"), table.fixedRows()},
        {QStringLiteral("fixedCols"), table.fixedColumns()},
        {QStringLiteral("currentRow"), table.currentRow()},
        {QStringLiteral("cells"), cells},
    };
}
} // namespace

QJsonObject dumpState(const WindowState &state)
{
    QJsonObject controls;
    for (const Control &c : state.controls()) {
        // The name is the key, and inserting a name twice would keep only the later control, so
        // control names must be unique.
        controls.insert(controlName(c.id), QJsonObject{
                                               {QStringLiteral("text"), c.text},
                                               {QStringLiteral("tag"), c.tag},
                                               {QStringLiteral("visible"), c.visible},
                                               {QStringLiteral("enabled"), c.enabled},
                                           });
    }

    QJsonObject tables;
    for (TableId id : WindowState::kTables)
        tables.insert(controlName(WindowState::tableControl(id)), dumpTable(state.table(id)));

    return QJsonObject{
        {QStringLiteral("caption"), state.caption()},
        {QStringLiteral("timers"), QJsonObject{{controlName(ctl::Timer1), state.timer1Enabled()},
                                               {controlName(ctl::Timer2), state.timer2Enabled()}}},
        {QStringLiteral("controls"), controls},
        {QStringLiteral("tables"), tables},
    };
}

Status writeStateDump(const WindowState &state, const QString &path)
{
    return writeStateDump(dumpState(state), path);
}

Status writeStateDump(const QJsonObject &dump, const QString &path)
{
    return writeFileAtomically(path, QJsonDocument(dump).toJson(QJsonDocument::Indented));
}

} // namespace amb
