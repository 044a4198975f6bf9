#include "model/window_state.h"

#include <QDebug>

namespace amb {

namespace {
const Control &emptyControl()
{
    static const Control c;
    return c;
}
} // namespace

WindowState::WindowState(QObject *parent)
    : QObject(parent)
    , m_caption(QStringLiteral("Ambrevion"))
{
    m_tables[int(TableId::EventsLeft)] = std::make_unique<GameTable>(7);
    m_tables[int(TableId::EventsRight)] = std::make_unique<GameTable>(7);
    m_tables[int(TableId::EventLog)] = std::make_unique<GameTable>(11);
    m_tables[int(TableId::StatHome)] = std::make_unique<GameTable>(21);
    m_tables[int(TableId::StatVisitor)] = std::make_unique<GameTable>(21);

    int order = 0;
    for (const ControlSpec &spec : controlTable()) {
        Control c;
        c.name = QString::fromLatin1(spec.name);
        c.parent = QString::fromLatin1(spec.parent);
        c.kind = spec.kind;
        c.text = QString::fromLatin1(spec.text);
        c.tip = QString::fromLatin1(spec.tip);
        c.visible = spec.visible;
        c.enabled = spec.enabled;
        c.left = spec.left;
        c.top = spec.top;
        c.width = spec.width;
        c.height = spec.height;
        c.back = spec.back;
        c.fore = spec.fore;
        c.bold = spec.font.bold;
        c.fontSize = spec.font.pointSize;
        c.order = order++;
        m_order.append(c.name);
        m_controls.insert(c.name, std::move(c));
    }
    for (int i = 0; i < 5; ++i) {
        const Control &c = get(tableName(TableId(i)));
        if (c.width > 0)
            m_tables[i]->setWidth(c.width);
    }
}

WindowState::~WindowState() = default;

const Control &WindowState::get(const QString &name) const
{
    auto it = m_controls.constFind(name);
    return it == m_controls.constEnd() ? emptyControl() : *it;
}

QStringList WindowState::controlNames() const
{
    return m_order;
}

Control &WindowState::edit(const QString &name)
{
    auto it = m_controls.find(name);
    if (it == m_controls.end()) {
        if (!m_controls.isEmpty())
            qWarning() << "WindowState: control not in the control table:" << name;
        Control c;
        c.name = name;
        c.order = int(m_order.size());
        m_order.append(name);
        it = m_controls.insert(name, std::move(c));
    }
    return *it;
}

#define AMB_SETTER(fn, member, type)                                                               \
    void WindowState::fn(const QString &name, type value)                                          \
    {                                                                                              \
        Control &c = edit(name);                                                                   \
        if (c.member == value)                                                                     \
            return;                                                                                \
        c.member = value;                                                                          \
        emit controlChanged(name);                                                                 \
    }

AMB_SETTER(setText, text, const QString &)
AMB_SETTER(setTag, tag, const QString &)
AMB_SETTER(setTip, tip, const QString &)
AMB_SETTER(setVisible, visible, bool)
AMB_SETTER(setEnabled, enabled, bool)
AMB_SETTER(setLeft, left, int)
AMB_SETTER(setTop, top, int)
AMB_SETTER(setWidth, width, int)
AMB_SETTER(setHeight, height, int)
AMB_SETTER(setBack, back, QRgb)
AMB_SETTER(setFore, fore, QRgb)
AMB_SETTER(setBold, bold, bool)
AMB_SETTER(setUnderline, underline, bool)
AMB_SETTER(setFontSize, fontSize, double)
#undef AMB_SETTER

void WindowState::setPicture(const QString &name, const QImage &picture)
{
    edit(name).picture = picture;
    emit controlChanged(name);
}

void WindowState::setSelection(const QString &name, int start, int length)
{
    Control &c = edit(name);
    if (c.selectionStart == start && c.selectionLength == length)
        return;
    c.selectionStart = start;
    c.selectionLength = length;
    emit controlChanged(name);
}

void WindowState::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    emit captionChanged(caption);
}

void WindowState::setWindowSize(int widthTwips, int heightTwips)
{
    if (widthTwips == m_windowWidth && heightTwips == m_windowHeight)
        return;
    m_windowWidth = widthTwips;
    m_windowHeight = heightTwips;
    emit windowSizeChanged();
}

QString WindowState::tableName(TableId id)
{
    switch (id) {
    case TableId::EventsLeft: return QStringLiteral("GridEvents(0)");
    case TableId::EventsRight: return QStringLiteral("GridEvents(1)");
    case TableId::EventLog: return QStringLiteral("GridEvents(2)");
    case TableId::StatHome: return QStringLiteral("StatGrid(0)");
    case TableId::StatVisitor: return QStringLiteral("StatGrid(1)");
    }
    return {};
}

} // namespace amb
