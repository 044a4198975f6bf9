/*
 * Turns the app's followed games into short and long descriptions, and shows them in a strip of
 * buttons and in an editable list. For both widgets gamesChanged is only a prompt: refresh() reads
 * glances() again and adjusts the existing entries in place. Entry or row i stands for game i of
 * that list, and clicks send this number back to the app. Both keep a plain reference to the app,
 * which must outlive them. A separate button holds its distance from its panel's bottom edge.
 */
#include "ui/followed_games_view.h"

#include "ui/widget_place.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace amb {

namespace {

// A widget placed at `twips` on a container of `widthTwips` design width.
void placeOn(QWidget *widget, int widthTwips, const QRect &twips)
{
    // The width alone sets the scale, for heights too, so proportions hold. With 250 pixels for
    // 4000 twips the scale is 0.0625: a box 400 twips tall becomes 25 pixels, with a font of
    // int(13.75) = 13 pixels. The font never goes below 8.
    const QWidget *container = widget->parentWidget();
    const double scale = double(container->width()) / widthTwips;
    placeWidget(widget, QRectF(twips.left() * scale, twips.top() * scale, twips.width() * scale,
                               twips.height() * scale)
                            .toRect());
    QFont f = container->font();
    f.setPixelSize(std::max(8, int(twips.height() * scale * 0.55)));
    f.setBold(false);
    widget->setFont(f);
}

// "live" and each status not listed here come out as Live.
QString statusWords(const QString &status)
{
    if (status == u"final")
        return QStringLiteral("Final");
    if (status == u"not started")
        return QStringLiteral("Not started");
    if (status == u"not found")
        return QStringLiteral("No webcast");
    if (status == u"failing")
        return QStringLiteral("Failing");
    return QStringLiteral("Live");
}

} // namespace

// A blank name gives an empty string, and a last word over 12 characters is cut.
QString shortTeamName(const QString &name)
{
    const QStringList words = name.simplified().split(u' ', Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.last().left(12);
}

QString glanceText(const GameGlance &g)
{
    // Without team names the end of the code stands in: "ABCDEFGH" before its start gives "CDEFGH
    // Not started".
    if (g.first.isEmpty() && g.second.isEmpty())
        return QStringLiteral("%1  %2").arg(g.code.right(6), statusWords(g.status));
    QString text = QStringLiteral("%1 %2-%3 %4")
                       .arg(shortTeamName(g.first))
                       .arg(g.firstScore)
                       .arg(g.secondScore)
                       .arg(shortTeamName(g.second));
    if (g.status == u"final")
        return text + QStringLiteral("  Final");
    if (g.status != u"live")
        return text + QStringLiteral("  ") + statusWords(g.status);
    return text + QStringLiteral("  P%1 %2").arg(g.period, g.clock);
}

QString glanceDescription(const GameGlance &g)
{
    // The parts follow in a fixed order, so a live game on show reads "Wood Ants 5, Bay Magic 10,
    // period 1, 7:23, live, on show".
    QString text = g.first.isEmpty() && g.second.isEmpty() ? QStringLiteral("Game %1").arg(g.code)
                                                           : QStringLiteral("%1 %2, %3 %4")
                                                                 .arg(g.first)
                                                                 .arg(g.firstScore)
                                                                 .arg(g.second)
                                                                 .arg(g.secondScore);
    if (g.status == u"live")
        text += QStringLiteral(", period %1, %2").arg(g.period, g.clock);
    text += QStringLiteral(", ") + statusWords(g.status).toLower();
    if (!g.health.isEmpty())
        text += QStringLiteral(" (") + g.health + u')';
    if (g.shown)
        text += QStringLiteral(", on show");
    return text;
}

ScoresStrip::ScoresStrip(ViewerApp &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("scoresStrip"));
    setAccessibleName(QStringLiteral("Followed games"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(232, 232, 240));
    setPalette(pal);
    m_layout->setContentsMargins(2, 1, 2, 1);
    m_layout->setSpacing(2);
    connect(&m_app, &ViewerApp::gamesChanged, this, &ScoresStrip::refresh);
    refresh();
}

void ScoresStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QFont f = font();
    f.setPixelSize(std::max(8, int(height() * 0.55)));
    setFont(f);
    // The entries were given a font of their own when made, so the new size is handed to each. A
    // strip 24 pixels high gives int(13.2) = 13.
    for (QToolButton *entry : std::as_const(m_entries))
        entry->setFont(f);
}

void ScoresStrip::refresh()
{
    const QList<GameGlance> glances = m_app.glances();
    // One game alone needs no strip: the window is as it always was.
    if (const bool wanted = glances.size() > 1; wanted != m_wanted) {
        // Stored before the signal goes out, so a refresh() set off by a listener does not
        // announce the same change again.
        m_wanted = wanted;
        emit wantedChanged(wanted);
    }
    while (m_entries.size() < glances.size()) {
        auto *entry = new QToolButton(this);
        entry->setAutoRaise(true);
        entry->setCheckable(true);
        entry->setFocusPolicy(Qt::TabFocus);
        entry->setCursor(Qt::PointingHandCursor);
        // Ignoring the text's width, together with the equal stretch below, gives the entries
        // equal shares of the strip.
        entry->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        entry->setFont(font());
        // Entries are added and removed only at the end, so the captured index stays right for the
        // entry's whole life.
        const int index = int(m_entries.size());
        connect(entry, &QToolButton::clicked, this, [this, index] {
            m_app.showGame(index);
            refresh(); // a click on the game on show keeps it checked
        });
        m_layout->addWidget(entry, 1);
        m_entries << entry;
    }
    while (m_entries.size() > glances.size())
        delete m_entries.takeLast();

    for (int i = 0; i < glances.size(); ++i) {
        const GameGlance &g = glances[i];
        // A score that changed since it was last shown is marked a while.
        const auto last = m_last.constFind(g.code);
        // A game seen for the first time, or one that had no first team name yet, is not marked:
        // its first score is no change.
        if (last != m_last.cend() && !last->first.isEmpty()
            && (last->firstScore != g.firstScore || last->secondScore != g.secondScore)) {
            // Each mark has its own number, so an older timer cannot end a newer mark. If the
            // score changes at 0 and 4 seconds, the timer firing at 6 finds mark 2 instead of its
            // own 1 and does nothing; the one at 10 clears the mark.
            const quint64 mark = ++m_marks;
            m_markedAt[g.code] = mark;
            QTimer::singleShot(kMarkMs, this, [this, code = g.code, mark] {
                if (m_markedAt.value(code) == mark) {
                    m_markedAt.remove(code);
                    refresh();
                }
            });
        }
        // Only after the comparison, as writing to the hash can invalidate `last`.
        m_last[g.code] = g;

        QToolButton *entry = m_entries[i];
        const QString text = glanceText(g);
        if (entry->text() != text)
            entry->setText(text);
        const QString description = glanceDescription(g);
        // Qt shows a tool tip that looks like HTML as rich text, so the description is escaped;
        // the accessible name is plain text and takes it unchanged.
        entry->setToolTip(description.toHtmlEscaped());
        entry->setAccessibleName(description);
        entry->setChecked(g.shown);
        QString style = QStringLiteral("QToolButton { border: none; padding: 0 3px;");
        if (m_markedAt.contains(g.code))
            style += QStringLiteral(" background: rgb(255, 236, 140); font-weight: bold;");
        if (g.status == u"failing" || g.status == u"not found")
            style += QStringLiteral(" color: rgb(176, 0, 0);");
        else if (g.status == u"final" || g.status == u"not started")
            style += QStringLiteral(" color: rgb(90, 90, 90);");
        else
            style += QStringLiteral(" color: rgb(0, 0, 64);");
        style +=
            QStringLiteral(" } QToolButton:checked { border-bottom: 2px solid rgb(0, 0, 128); }");
        // A new style sheet makes Qt parse it and polish the widget again, so an equal one is left
        // alone.
        if (entry->styleSheet() != style)
            entry->setStyleSheet(style);
    }
}

FollowedGamesPanel::FollowedGamesPanel(ViewerApp &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_list(new QListWidget(this))
    , m_code(new QLineEdit(this))
    , m_follow(new QPushButton(QStringLiteral("Follow"), this))
    , m_remove(new QPushButton(QStringLiteral("Remove"), this))
    , m_up(new QPushButton(QStringLiteral("Up"), this))
    , m_down(new QPushButton(QStringLiteral("Down"), this))
    , m_problem(new QLabel(this))
{
    setObjectName(QStringLiteral("followedGames"));
    m_list->setAccessibleName(QStringLiteral("Followed games"));
    m_code->setPlaceholderText(QStringLiteral("Team code"));
    m_code->setAccessibleName(QStringLiteral("Team code to follow"));
    m_code->setMaxLength(64);
    m_follow->setToolTip(QStringLiteral("Follow the game of this team code beside the others"));
    m_remove->setToolTip(QStringLiteral("Stop following the chosen game"));
    m_up->setToolTip(QStringLiteral("Move the chosen game one place up"));
    m_down->setToolTip(QStringLiteral("Move the chosen game one place down"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setStyleSheet(QStringLiteral("color: rgb(176, 0, 0);"));

    auto *label = new QLabel(QStringLiteral("Games followed (activate one to show it):"), this);
    label->setBuddy(m_list);
    auto *add = new QHBoxLayout;
    add->addWidget(m_code, 1);
    add->addWidget(m_follow);
    auto *order = new QHBoxLayout;
    order->addWidget(m_up);
    order->addWidget(m_down);
    order->addStretch(1);
    order->addWidget(m_remove);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addLayout(order);
    layout->addLayout(add);
    layout->addWidget(m_problem);
    // In a dialog, Enter in the code box could otherwise press an auto-default button on top of
    // sending returnPressed.
    for (QPushButton *b : {m_follow, m_remove, m_up, m_down})
        b->setAutoDefault(false);

    connect(m_follow, &QPushButton::clicked, this, &FollowedGamesPanel::followCode);
    connect(m_code, &QLineEdit::returnPressed, this, &FollowedGamesPanel::followCode);
    connect(m_remove, &QPushButton::clicked, this,
            [this] { m_app.unfollow(m_list->currentRow()); });
    connect(m_up, &QPushButton::clicked, this, [this] { moveChosen(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveChosen(1); });
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { m_app.showGame(m_list->row(item)); });
    connect(&m_app, &ViewerApp::gamesChanged, this, &FollowedGamesPanel::refresh);
    refresh();
}

void FollowedGamesPanel::moveChosen(int by)
{
    const int from = m_list->currentRow();
    // At either end the game stays put: with three games, moving row 2 down gives clamp(3, 0, 2) =
    // 2. The clamp needs at least one row, and the Up and Down buttons are enabled only with two
    // or more.
    const int to = std::clamp(from + by, 0, m_list->count() - 1);
    m_app.moveGame(from, to);
    // refresh() restores the row number, not the game, so the choice has to be moved along with
    // the game here.
    m_list->setCurrentRow(to);
}

void FollowedGamesPanel::followCode()
{
    const Status followed = m_app.follow(m_code->text());
    // Success also wipes an earlier problem; on failure the code stays in the box to be corrected.
    m_problem->setText(followed ? QString() : followed.error());
    if (followed)
        m_code->clear();
}

void FollowedGamesPanel::refresh()
{
    const QList<GameGlance> glances = m_app.glances();
    const int chosen = m_list->currentRow();
    // takeItem() hands the item over to the caller, so it has to be deleted here. Rows are dropped
    // from the end and the rest rewritten, which keeps the list from being rebuilt on each change.
    while (m_list->count() > glances.size())
        delete m_list->takeItem(m_list->count() - 1);
    for (int i = 0; i < glances.size(); ++i) {
        const QString text =
            QStringLiteral("%1  %2").arg(glances[i].code, glanceDescription(glances[i]));
        if (i >= m_list->count())
            m_list->addItem(text);
        else if (m_list->item(i)->text() != text)
            m_list->item(i)->setText(text);
        QFont f = m_list->font();
        f.setBold(glances[i].shown);
        m_list->item(i)->setFont(f);
    }
    if (chosen >= 0 && chosen < m_list->count())
        m_list->setCurrentRow(chosen);
    // The last game cannot be removed from here, and one alone has no order to change.
    const bool several = glances.size() > 1;
    m_remove->setEnabled(several);
    m_up->setEnabled(several);
    m_down->setEnabled(several);
}

PanelBottomButton::PanelBottomButton(const QString &text, QWidget *panel, int panelWidthTwips,
                                     int leftTwips, int widthTwips, int heightTwips,
                                     int bottomTwips)
    : QPushButton(text, panel)
    , m_panelWidthTwips(panelWidthTwips)
    , m_left(leftTwips)
    , m_width(widthTwips)
    , m_height(heightTwips)
    , m_bottom(bottomTwips)
{
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
    panel->installEventFilter(this);
    place();
}

bool PanelBottomButton::eventFilter(QObject *watched, QEvent *event)
{
    // The panel already has its new size when this event arrives, so place() can read it. The
    // event is then passed on, and the panel still handles it.
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QPushButton::eventFilter(watched, event);
}

void PanelBottomButton::place()
{
    const QWidget *panel = parentWidget();
    // Turns the panel's height into twips and counts up from the bottom. A panel of 500 by 400
    // pixels for 4000 twips has scale 0.125 and is 3200 twips high; with m_bottom 600 the top lies
    // at 2600 twips, or 325 pixels, 75 above the edge.
    const double scale = double(panel->width()) / m_panelWidthTwips;
    const int top = int(panel->height() / scale) - m_bottom;
    placeOn(this, m_panelWidthTwips, QRect(m_left, top, m_width, m_height));
}

} // namespace amb
