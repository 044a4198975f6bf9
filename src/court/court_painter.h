#pragma once
// Paints the court's drawing commands with a QPainter, at 15 twips a logical
// pixel: the court widget, the shot chart and the exported pictures share it.
#include "court/court_geometry.h"

#include <QList>

class QPainter;

namespace amb {

void paintCourt(QPainter &painter, const QList<CourtCommand> &commands);

} // namespace amb
