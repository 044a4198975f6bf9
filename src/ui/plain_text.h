#pragma once
// Texts from the server (notice lines, names, event texts) shown by Qt
// widgets that guess rich text from the text itself: shown as written, so a
// name cannot carry a tag, a link or a picture into the window.
#include <QString>

class QWidget;

namespace amb {

// A tool tip that Qt shows as exactly `text`. Qt takes a tip that looks like
// markup (Qt::mightBeRichText) for rich text; such a tip goes escaped, in a
// paragraph that keeps its spaces and line breaks.
QString plainToolTip(const QString &text);

// Sets the widget's tip to show `text` as written, and its accessible
// description to `description` where that differs from what the tip shows:
// screen readers read a tip as the description when there is none, and
// must not read the escaped form.
void setPlainToolTip(QWidget *widget, const QString &text, const QString &description);

// The text the widget's tip shows (as given to setPlainToolTip).
QString shownToolTip(const QWidget *widget);

} // namespace amb
