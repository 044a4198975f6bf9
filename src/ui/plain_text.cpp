#include "ui/plain_text.h"

#include <QTextDocument>
#include <QVariant>
#include <QWidget>

namespace amb {

namespace {
constexpr char kShownToolTip[] = "ambrevionShownToolTip";
} // namespace

QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped()
           + QStringLiteral("</p>");
}

void setPlainToolTip(QWidget *widget, const QString &text, const QString &description)
{
    const QString tip = plainToolTip(text);
    if (widget->toolTip() != tip)
        widget->setToolTip(tip);
    // Set only where the tip would not do: setting it makes Qt build the
    // widget's accessible object, which must wait for the window's own.
    const bool own =
        tip != text || description != text || !widget->accessibleDescription().isEmpty();
    if (own && widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
    widget->setProperty(kShownToolTip, text);
}

QString shownToolTip(const QWidget *widget)
{
    const QVariant shown = widget->property(kShownToolTip);
    return shown.isValid() ? shown.toString() : widget->toolTip();
}

} // namespace amb
