/*
 * Holds what the window shows as plain values and reports changes by signal. The constructor fills
 * one Control per entry of the control table and points the shown tables at five of its own. Each
 * setter compares, stores, then emits, so an equal value is silent and a directly connected slot
 * already reads the new state. Tips, the caption and texts outside multi-line boxes go through
 * shownText before the comparison. showTables swaps the tables behind the grids and emits nothing.
 */
#include "model/window_state.h"

namespace amb {

WindowState::WindowState(QObject *parent)
    : QObject(parent)
    , m_caption(designCaption())
{
    m_tables[int(TableId::EventsLeft)] = std::make_unique<GameTable>(7);
    m_tables[int(TableId::EventsRight)] = std::make_unique<GameTable>(7);
    m_tables[int(TableId::EventLog)] = std::make_unique<GameTable>(11);
    m_tables[int(TableId::StatHome)] = std::make_unique<GameTable>(21);
    m_tables[int(TableId::StatVisitor)] = std::make_unique<GameTable>(21);
    for (int i = 0; i < 5; ++i)
        m_shown[size_t(i)] = m_tables[i].get();

    int order = 0;
    // The id picks the slot and the entry's position gives the order: the third entry gets order 2
    // whatever its id. Fields not copied here, such as tag, underline and picture, keep Control's
    // defaults. Written directly, so no signal goes out.
    for (const ControlSpec &spec : controlTable()) {
        Control &c = m_controls[size_t(spec.id)];
        c.id = spec.id;
        c.parent = spec.parent;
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
    }
    // Must come after both loops above: table() goes through m_shown, and the widths come from the
    // filled controls. A grid without a width leaves its table's own width alone.
    for (TableId id : kTables) {
        const Control &c = get(tableControl(id));
        if (c.width > 0)
            table(id).setWidth(c.width);
    }
}

WindowState::~WindowState() = default;

// Only the pointers are kept, so the caller's tables must outlive their time on show. The built-in
// tables stay allocated.
void WindowState::showTables(const std::array<GameTable *, 5> &tables)
{
    m_shown = tables;
    for (TableId id : kTables) {
        const Control &c = get(tableControl(id));
        if (c.width > 0)
            table(id).setWidth(c.width);
    }
}

#define AMB_SETTER(fn, member, type)                                                               \
    void WindowState::fn(ControlId id, type value)                                                 \
    {                                                                                              \
        Control &c = m_controls[size_t(id)];                                                       \
        if (c.member == value)                                                                     \
            return;                                                                                \
        c.member = value;                                                                          \
        emit controlChanged(id);                                                                   \
    }

// A tag is stored whole, unlike a text or tip.
AMB_SETTER(setTag, tag, const QString &)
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

void WindowState::setPosition(ControlId id, int left, int top)
{
    Control &c = m_controls[size_t(id)];
    if (c.left == left && c.top == top)
        return;
    c.left = left;
    c.top = top;
    emit controlChanged(id);
}

QString WindowState::shownText(const QString &text)
{
    // A cut at a surrogate pair's first half would leave half a character.
    if (text.size() <= kMaxShownText)
        return text;
    // Counts UTF-16 units. With a pair at indexes 999 and 1000, the unit at 999 is a high
    // surrogate, so 999 units are kept and the whole pair goes.
    const qsizetype cut =
        text.at(kMaxShownText - 1).isHighSurrogate() ? kMaxShownText - 1 : kMaxShownText;
    return text.left(cut);
}

void WindowState::setText(ControlId id, const QString &value)
{
    Control &c = m_controls[size_t(id)];
    // A multi-line box holds a whole listing; every other control one short text.
    const QString shown = c.kind == ControlKind::MultiLineTextBox ? value : shownText(value);
    // Compares the cut text, so two long values that differ only past the cut count as equal.
    if (c.text == shown)
        return;
    c.text = shown;
    emit controlChanged(id);
}

void WindowState::setTip(ControlId id, const QString &value)
{
    Control &c = m_controls[size_t(id)];
    const QString shown = shownText(value);
    if (c.tip == shown)
        return;
    c.tip = shown;
    emit controlChanged(id);
}

// The pixel ratio is tested separately because QImage's == leaves it out: the same pixels at
// another ratio are drawn at another size.
void WindowState::setPicture(ControlId id, const QImage &picture)
{
    Control &c = m_controls[size_t(id)];
    // Shared data compares at once; a picture decoded again compares pixels.
    if (c.picture == picture && c.picture.devicePixelRatio() == picture.devicePixelRatio())
        return;
    c.picture = picture;
    emit controlChanged(id);
}

// Stored as given, with no check against the text's length; setText leaves the selection
// untouched.
void WindowState::setSelection(ControlId id, int start, int length)
{
    Control &c = m_controls[size_t(id)];
    if (c.selectionStart == start && c.selectionLength == length)
        return;
    c.selectionStart = start;
    c.selectionLength = length;
    emit controlChanged(id);
}

void WindowState::setCaption(const QString &caption)
{
    const QString shown = shownText(caption);
    if (m_caption == shown)
        return;
    m_caption = shown;
    emit captionChanged(shown);
}

void WindowState::setWindowSize(int widthTwips, int heightTwips)
{
    if (widthTwips == m_windowWidth && heightTwips == m_windowHeight)
        return;
    m_windowWidth = widthTwips;
    m_windowHeight = heightTwips;
    emit windowSizeChanged();
}

ControlId WindowState::tableControl(TableId id)
{
    switch (id) {
    case TableId::EventsLeft:
        return ctl::GridEvents_0;
    case TableId::EventsRight:
        return ctl::GridEvents_1;
    case TableId::EventLog:
        return ctl::GridEvents_2;
    case TableId::StatHome:
        return ctl::StatGrid_0;
    case TableId::StatVisitor:
        return ctl::StatGrid_1;
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer.
    return ctl::GridEvents_2;
}

} // namespace amb
