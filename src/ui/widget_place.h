#pragma once
// Placing a widget without a needless repaint of its window.
#include <QRect>
#include <QWidget>

namespace amb {

// QWidget::setGeometry marks the parent's opaque children for counting up
// again even when the box is the same, and the window's next paint then goes
// over every control: a widget is placed only when its box changes.
inline bool placeWidget(QWidget *widget, const QRect &box)
{
    if (widget->geometry() == box)
        return false;
    widget->setGeometry(box);
    return true;
}

} // namespace amb
