#pragma once
// The window state as one JSON object, for automation (--dump-state; the
// program adds "games", the followed games):
//   "caption"  the window caption
//   "timers"   {"Timer1": bool, "Timer2": bool}
//   "controls" every control by name: {"text", "tag", "visible", "enabled"}
//   "tables"   the five game tables by name: {"rows", "cols", "fixedRows",
//              "fixedCols", "currentRow", "cells": [[cell texts of a row]...]}
#include "base/result.h"
#include "model/window_state.h"

#include <QJsonObject>

namespace amb {

QJsonObject dumpState(const WindowState &state);

// Writes dumpState() as indented JSON, atomically (the file is either the old
// one or the complete new one).
Status writeStateDump(const WindowState &state, const QString &path);
// The same for a dump with more keys.
Status writeStateDump(const QJsonObject &dump, const QString &path);

} // namespace amb
