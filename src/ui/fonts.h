#pragma once
// The window's fonts, the named faces mapped to metric-compatible faces of
// the Debian font packages and sized in pixels so text keeps to its boxes,
// and the alignment of a control's text.
#include "model/control_spec.h"

#include <QFont>

namespace amb {

// Installs the family substitutions once per process.
void installFontSubstitutes();

// The font for a control: the family of its table row, size and flags as the
// window state has them now, at the window's zoom in percent.
QFont controlFont(const FontSpec &spec, double pointSize, bool bold, bool underline,
                  int zoomPercent = 100);

Qt::Alignment horizontalAlignment(TextAlign align);

} // namespace amb
