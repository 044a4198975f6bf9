#pragma once
// What assistive technology sees of the main window: a role, a name that
// says what a control is and its shown text as the value, for the painted
// controls as for the standard widgets; the game tables as tables. Hidden
// controls, decoration and controls covered by another are left out of the
// tree; changes of the scores, the clock and the court's texts are sent as
// value changes.
#include "model/control_id.h"

#include <QAccessible>
#include <QString>
#include <functional>

class QWidget;

namespace amb {

struct AccessibleDescription {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;          // empty: the widget's own text names it (buttons)
    bool announce = false; // a change of its text is sent as a value change
    bool decorative = false;
};

// Role and name of a control, from its kind and a table of names. The player
// panels and side lists are named Home on the left and Visitor on the right,
// or the other way round when sidePanelsSwapped.
AccessibleDescription accessibleDescription(ControlId id, bool sidePanelsSwapped = false);

// Names every control of a window, connects the value-change announcements
// and installs the accessible interfaces of the painted controls and the
// window (once per process). widgetOf gives the widget of a control or null.
// The side panels are named after the left panel header's text as shown;
// call it again when that text changes.
void setUpAccessibility(QWidget *window, const std::function<QWidget *(ControlId)> &widgetOf);

// Told of every value change as it is sent to the accessibility bridge
// (which only takes events while assistive technology listens). Null: none.
using ValueChangeListener = std::function<void(QObject *control, const QString &value)>;
void setValueChangeListener(ValueChangeListener listener);

// Whether a child widget is part of the accessible tree: shown, not
// decoration and not wholly covered by an opaque sibling in front of it.
bool isAccessiblyPresent(const QWidget *child);

} // namespace amb
