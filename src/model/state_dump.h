#pragma once
// The window state as one JSON object, for automation (--dump-state):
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

} // namespace amb
