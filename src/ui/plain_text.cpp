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
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
    widget->setProperty(kShownToolTip, text);
}

QString shownToolTip(const QWidget *widget)
{
    const QVariant shown = widget->property(kShownToolTip);
    return shown.isValid() ? shown.toString() : widget->toolTip();
}

} // namespace amb
