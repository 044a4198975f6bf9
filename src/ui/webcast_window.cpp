#include "ui/webcast_window.h"

#include "base/twips.h"
#include "ui/accessibility.h"
#include "ui/court_widget.h"
#include "ui/fonts.h"
#include "ui/grid_view.h"
#include "ui/keyboard.h"
#include "ui/painted_control.h"
#include "ui/pictures.h"
#include "ui/plain_text.h"
#include "ui/widget_place.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QWindow>

namespace amb {

namespace {
// The index of a member of `family`, or -1 for another control.
int indexIn(ControlId id, Family family)
{
    const std::optional<FamilyMember> member = familyOf(id);
    return member && member->family == family ? member->index : -1;
}

const char kAppliedSelection[] = "ambAppliedSelection";

// Text boxes show lines ended by LF; the state keeps the CR LF of the feed.
QString toDisplay(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

QString fromDisplay(const QString &text)
{
    QString kept = text;
    kept.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return kept;
}

// A position in the state's text as a position in the shown text.
int displayPosition(const QString &text, int position)
{
    position = std::clamp(position, 0, int(text.size()));
    int shown = position;
    for (int i = 1; i < position; ++i) {
        if (text.at(i) == QLatin1Char('\n') && text.at(i - 1) == QLatin1Char('\r'))
            --shown;
    }
    return shown;
}

// Keyboard shortcuts of the transport bar, shown in the tips: the words used
// where the control has no tip of its own, and the keys.
struct KeyHint {
    ControlId id;
    const char *words;
    const char *keys;
};
constexpr KeyHint kKeyHints[] = {
    {ctl::Image1_0, "Play", "Space"},           {ctl::Image1_1, "Pause", "Space"},
    {ctl::cmdPlay_0, "Play", "Space"},          {ctl::cmdPlay_1, "Pause", "Space"},
    {ctl::cmdPlay_2, "Go to Live", "End"},      {ctl::cmdPlay_3, "Previous event", "Left"},
    {ctl::cmdPlay_4, "Next event", "Right"},    {ctl::cmdPlay_5, "Go to Top", "Home"},
    {ctl::HScroll1, "Playback delay", "+ / -"}, {ctl::lblTimeIndicator, "Playback delay", "+ / -"},
};

// The status controls the scoreboard and the court gained: what a screen
// reader calls them; their description is their tip, or else their text.
struct SpokenStatus {
    ControlId id;
    const char *name;
};
constexpr SpokenStatus kSpokenStatus[] = {
    {ctl::lblFeedHealth, "Feed health"},
    {ctl::lblBehindLive, "Events behind live"},
    {ctl::lblConnectFailure, "Connection failure"},
};
} // namespace

MainWindow::MainWindow(WindowState &state, WindowActions &actions, CourtFactory makeCourt,
                       QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_actions(&actions)
    , m_play(playPicture())
    , m_pause(pausePicture())
{
    installFontSubstitutes();
    setObjectName(QStringLiteral("frmWebcast"));
    setWindowTitle(state.caption());
    setFont(controlFont(FontSpec{}, 8.25, false, false));

    // A tab panel's contents wait for the panel's first show: most start-ups
    // never open the hidden tabs, and their tables are the dearest controls.
    for (const ControlSpec &spec : controlTable()) {
        if (spec.kind == ControlKind::Timer || spec.kind == ControlKind::Window
            || panelOf(spec.id) >= 0)
            continue;
        buildControl(spec);
    }
    // Earlier in the table lies in front: raise from the back to the front.
    for (auto it = m_widgets.rbegin(); it != m_widgets.rend(); ++it) {
        if (*it)
            (*it)->raise();
    }
    for (int i = 0; i < kTabCount; ++i)
        builtWidget(ctl::pctOptions(i))->installEventFilter(this);
    if (makeCourt) {
        QWidget *picture = builtWidget(ctl::Picture2);
        m_court = makeCourt(picture);
        if (m_court) {
            m_court->setParent(picture);
            m_court->setGeometry(picture->rect());
            m_court->lower();
            m_court->show();
            render(ctl::imgBall); // unshown when the court draws the ball
        }
    }

    installShortcuts();
    connectState();
    resize(twipsToPixels(m_state->windowWidth()),
           twipsToPixels(m_state->windowHeight() - kNonClientTwips));

    const auto widgetOf = [this](ControlId id) { return builtWidget(id); };
    setUpKeyboard(this, widgetOf, [this](int i) { m_actions->clickTab(i); });
    setUpAccessibility(this, widgetOf);
    // Below the design size the bottom band would cover the panels.
    setMinimumSize(designSize(kDesignZoom));
}

void MainWindow::connectState()
{
    connect(m_state, &WindowState::controlChanged, this, &MainWindow::render);
    connect(m_state, &WindowState::captionChanged, this, &QWidget::setWindowTitle);
    connect(m_state, &WindowState::windowSizeChanged, this, &MainWindow::renderWindowSize);
}

void MainWindow::setSource(WindowState &state, WindowActions &actions)
{
    if (&state == m_state)
        return;
    disconnect(m_state, nullptr, this, nullptr);
    m_state = &state;
    m_actions = &actions;
    connectState();
    setWindowTitle(state.caption());
    // The other state learns the window's size as it stands.
    m_actions->resizeWindow(m_reportedSize.width(), m_reportedSize.height());
    setUpdatesEnabled(false);
    for (const ControlSpec &spec : controlTable()) {
        QWidget *widget = builtWidget(spec.id);
        if (!widget)
            continue;
        if (auto *grid = qobject_cast<GridView *>(widget)) {
            for (TableId id : WindowState::kTables) {
                if (WindowState::tableControl(id) == spec.id)
                    grid->setTable(state.table(id));
            }
        }
        render(spec.id);
    }
    setUpdatesEnabled(true);
}

void MainWindow::setBottomWidget(QWidget *widget, int twips)
{
    const int grow = twips - m_bottomTwips;
    const int heightBefore = height();
    m_bottom = widget;
    m_bottomTwips = twips;
    if (m_bottom)
        m_bottom->setParent(this);
    setMinimumSize(designSize(kDesignZoom) + QSize(0, twipsToPixels(m_bottomTwips)));
    // The window grows by the widget, so the controls keep their room.
    if (grow != 0 && !isMaximized() && !isFullScreen())
        resize(width(), heightBefore + twipsToPixels(grow, m_zoom));
    placeBottom();
}

void MainWindow::placeBottom()
{
    if (!m_bottom)
        return;
    const int high = twipsToPixels(m_bottomTwips, m_zoom);
    m_bottom->setGeometry(0, height() - high, width(), high);
    m_bottom->setVisible(m_bottomTwips > 0);
    m_bottom->raise();
}

QSize MainWindow::designSize(int zoomPercent)
{
    return {twipsToPixels(15300, zoomPercent), twipsToPixels(8505 - kNonClientTwips, zoomPercent)};
}

MainWindow::~MainWindow() = default;

QWidget *MainWindow::controlWidget(ControlId id) const
{
    if (!builtWidget(id)) {
        // Building a panel only adds widgets; the window stays the same
        // window to its callers, so the lookup can be const.
        if (const int panel = panelOf(id); panel >= 0)
            const_cast<MainWindow *>(this)->buildPanel(panel);
    }
    return builtWidget(id);
}

int MainWindow::panelOf(ControlId id)
{
    for (std::optional<ControlId> up = controlSpec(id).parent; up; up = controlSpec(*up).parent) {
        if (const int i = indexIn(*up, Family::pctOptions); i >= 0)
            return i;
    }
    return -1;
}

void MainWindow::buildControl(const ControlSpec &spec)
{
    QWidget *parentWidget = spec.parent ? builtWidget(*spec.parent) : this;
    QWidget *widget = createControl(spec, parentWidget ? parentWidget : this);
    widget->setObjectName(controlName(spec.id));
    m_widgets[size_t(spec.id)] = widget;
    connectInput(spec, widget);
    render(spec.id);
}

void MainWindow::buildPanel(int index)
{
    if (m_panelBuilt[size_t(index)])
        return;
    m_panelBuilt[size_t(index)] = true;
    std::vector<QWidget *> made;
    for (const ControlSpec &spec : controlTable()) {
        if (panelOf(spec.id) == index && !builtWidget(spec.id)) {
            buildControl(spec);
            made.push_back(builtWidget(spec.id));
        }
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        (*it)->raise();
    const auto widgetOf = [this](ControlId id) { return builtWidget(id); };
    applyFocusOrder(this, widgetOf);
    setUpAccessibility(this, widgetOf);
}

QWidget *MainWindow::createControl(const ControlSpec &spec, QWidget *parent)
{
    switch (spec.kind) {
    case ControlKind::Button: {
        auto *button = new QPushButton(parent);
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoDefault(false);
        return button;
    }
    case ControlKind::TextBox: {
        // Line-score cells, the location and the team code are shown, not
        // typed into: the team code is changed through its prompt.
        auto *box = new QLineEdit(parent);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setFrame(spec.border);
        box->setAlignment(horizontalAlignment(spec.align) | Qt::AlignVCenter);
        box->setTextMargins(0, 0, 0, 0);
        return box;
    }
    case ControlKind::MultiLineTextBox: {
        auto *box = new QPlainTextEdit(parent);
        box->setFrameShape(spec.border ? QFrame::StyledPanel : QFrame::NoFrame);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        box->setPalette(pal);
        return box;
    }
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar: {
        // A spinner: minimum -1, maximum 1, set back to 0 after every change.
        auto *bar = new QScrollBar(
            spec.kind == ControlKind::HScrollBar ? Qt::Horizontal : Qt::Vertical, parent);
        bar->setRange(-1, 1);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setValue(0);
        bar->setFocusPolicy(Qt::NoFocus);
        return bar;
    }
    case ControlKind::Grid: {
        for (TableId id : WindowState::kTables) {
            if (WindowState::tableControl(id) == spec.id)
                return new GridView(m_state->table(id), spec, parent);
        }
        return new PaintedControl(spec, parent);
    }
    default:
        return new PaintedControl(spec, parent);
    }
}

void MainWindow::connectInput(const ControlSpec &spec, QWidget *widget)
{
    const ControlId id = spec.id;
    if (auto *painted = qobject_cast<PaintedControl *>(widget)) {
        if (const int i = indexIn(id, Family::lblCareerStats); i >= 0) {
            painted->setMouseTracking(true);
            painted->setCursor(Qt::PointingHandCursor);
            connect(painted, &PaintedControl::clicked, this, [this, i] { m_actions->clickTab(i); });
            connect(painted, &PaintedControl::hovered, this, [this, i] { m_actions->hoverTab(i); });
            painted->installEventFilter(this);
        } else if (const int i = indexIn(id, Family::Image1); i >= 0) {
            connect(painted, &PaintedControl::clicked, this,
                    [this, i] { m_actions->clickPlayPicture(i); });
        }
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        if (const int i = indexIn(id, Family::cmdPlay); i >= 0)
            connect(button, &QPushButton::clicked, this, [this, i] { m_actions->clickPlay(i); });
        else if (const int i = indexIn(id, Family::cmdPrint); i >= 0)
            connect(button, &QPushButton::clicked, this, [this, i] { m_actions->clickPrint(i); });
        else if (id == ctl::cmdCancel)
            connect(button, &QPushButton::clicked, this, [this] { m_actions->clickCancel(); });
        else if (id == ctl::cmdUpdates)
            connect(button, &QPushButton::clicked, this, [this] { m_actions->clickUpdates(); });
        else if (id == ctl::Command1)
            connect(button, &QPushButton::clicked, this, [this] { m_actions->closeWindow(); });
    } else if (auto *bar = qobject_cast<QScrollBar *>(widget)) {
        const bool horizontalBar = spec.kind == ControlKind::HScrollBar;
        connect(bar, &QScrollBar::valueChanged, this, [this, bar, horizontalBar](int value) {
            if (value == 0)
                return;
            {
                const QSignalBlocker quiet(bar);
                bar->setValue(0);
            }
            if (horizontalBar)
                m_actions->changeHScroll(value);
            else
                m_actions->changeVScroll(value);
        });
    } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        if (id == ctl::txtCode) {
            line->setCursor(Qt::PointingHandCursor);
            line->installEventFilter(this);
        }
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget)) {
        if (id == ctl::txtPlaybyPlay) {
            connect(text, &QPlainTextEdit::textChanged, this,
                    [this, text] { m_actions->editPlayByPlay(fromDisplay(text->toPlainText())); });
        } else {
            text->setReadOnly(true);
        }
    } else if (auto *grid = qobject_cast<GridView *>(widget)) {
        Q_UNUSED(grid);
    }
}

void MainWindow::installShortcuts()
{
    const auto add = [this](QKeySequence keys, auto action) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    add(QKeySequence(Qt::Key_Space),
        [this] { m_actions->clickPlayPicture(m_state->isVisible(ctl::Image1_0) ? 0 : 1); });
    add(QKeySequence(Qt::Key_Left), [this] { m_actions->clickPlay(3); });
    add(QKeySequence(Qt::Key_Right), [this] { m_actions->clickPlay(4); });
    add(QKeySequence(Qt::Key_Home), [this] { m_actions->clickPlay(5); });
    add(QKeySequence(Qt::Key_End), [this] { m_actions->clickPlay(2); });
    add(QKeySequence(Qt::Key_Plus), [this] { m_actions->changeHScroll(1); });
    add(QKeySequence(Qt::Key_Equal), [this] { m_actions->changeHScroll(1); });
    add(QKeySequence(Qt::Key_Minus), [this] { m_actions->changeHScroll(-1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomIn(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoomIn(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomOut(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { zoomReset(); });
}

QString MainWindow::toolTipFor(ControlId id, const QString &tip) const
{
    for (const KeyHint &hint : kKeyHints) {
        if (id == hint.id) {
            const QString words = tip.isEmpty() ? QString::fromLatin1(hint.words) : tip;
            return words % QLatin1String(" (") % QLatin1String(hint.keys) % QLatin1Char(')');
        }
    }
    return tip;
}

void MainWindow::render(ControlId id)
{
    // A control of a panel not built yet gets its state when it is built.
    QWidget *widget = builtWidget(id);
    if (!widget)
        return;
    // A court widget that draws the ball leaves imgBall unshown: a widget
    // moved every frame makes Qt count up the window's opaque controls
    // again for each paint of the flight.
    if (id == ctl::imgBall) {
        if (const auto *court = qobject_cast<CourtWidget *>(m_court);
            court && court->paintsBall()) {
            widget->hide();
            return;
        }
    }
    const ControlSpec *spec = &controlSpec(id);
    const Control &c = m_state->get(id);

    QRect geometry = twipsToRect(c.left, c.top, c.width, c.height, m_zoom);
    if (spec->kind == ControlKind::Line)
        geometry.setHeight(std::max(zoomPixels(1, m_zoom), geometry.height()));
    if (placeWidget(widget, geometry) && m_court && id == ctl::Picture2)
        m_court->setGeometry(QRect(QPoint(0, 0), geometry.size()));
    widget->setEnabled(c.enabled);
    // Tips carry server text (the update notice).
    const QString tip = toolTipFor(id, c.tip);
    QString description = tip;
    for (const SpokenStatus &spoken : kSpokenStatus) {
        if (id == spoken.id) {
            widget->setAccessibleName(QString::fromLatin1(spoken.name));
            description = c.tip.isEmpty() ? c.text : c.tip;
        }
    }
    setPlainToolTip(widget, tip, description);

    if (auto *grid = qobject_cast<GridView *>(widget)) {
        grid->setZoom(m_zoom);
        grid->setControlVisible(c.visible);
        return;
    }
    widget->setFont(controlFont(spec->font, c.fontSize, c.bold, c.underline, m_zoom));

    if (auto *painted = qobject_cast<PaintedControl *>(widget)) {
        QImage design;
        if (id == ctl::Image1_0)
            design = m_play;
        else if (id == ctl::Image1_1)
            design = m_pause;
        painted->setZoom(m_zoom);
        painted->render(c, design);
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        button->setText(c.text);
        QPalette pal = button->palette();
        pal.setColor(QPalette::Button, c.back == kNoColor ? palette().color(QPalette::Button)
                                                          : QColor::fromRgba(c.back));
        button->setPalette(pal);
    } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        if (line->text() != c.text)
            line->setText(c.text);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Base, c.back == kNoColor ? palette().color(QPalette::Window)
                                                        : QColor::fromRgba(c.back));
        if (c.fore != kNoColor)
            pal.setColor(QPalette::Text, QColor::fromRgba(c.fore));
        line->setPalette(pal);
        const QPoint selection(c.selectionStart, c.selectionLength);
        if (line->property(kAppliedSelection).toPoint() != selection) {
            line->setProperty(kAppliedSelection, selection);
            line->setSelection(c.selectionStart, c.selectionLength);
        }
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget)) {
        const QString shown = toDisplay(c.text);
        if (text->toPlainText() != shown) {
            const QSignalBlocker quiet(text);
            text->setPlainText(shown);
        }
        // The selection is applied when the state's changes, so the user's
        // own cursor is left alone while typing.
        const QPoint selection(c.selectionStart, c.selectionLength);
        if (text->property(kAppliedSelection).toPoint() != selection) {
            text->setProperty(kAppliedSelection, selection);
            const int start = displayPosition(c.text, c.selectionStart);
            const int end = displayPosition(c.text, c.selectionStart + c.selectionLength);
            QTextCursor cursor = text->textCursor();
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            const QSignalBlocker quiet(text);
            text->setTextCursor(cursor);
        }
    }
    widget->setVisible(c.visible);

    // The side panels' accessible names follow the left panel's header.
    if (id == ctl::Label1_2 && (panelTeam(c.text) == u'V') != m_sidePanelsSwapped) {
        m_sidePanelsSwapped = !m_sidePanelsSwapped;
        setUpAccessibility(this, [this](ControlId control) { return builtWidget(control); });
    }
}

void MainWindow::renderWindowSize()
{
    // The size this window reported itself is already in place (pixels to
    // twips and back need not give the same pixels at every zoom).
    if (QSize(m_state->windowWidth(), m_state->windowHeight()) == m_reportedSize)
        return;
    const QSize wanted(twipsToPixels(m_state->windowWidth(), m_zoom),
                       twipsToPixels(m_state->windowHeight() - kNonClientTwips, m_zoom));
    if (size() != wanted)
        resize(wanted);
}

void MainWindow::applyZoom(int percent)
{
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    if (auto *court = qobject_cast<CourtWidget *>(m_court))
        court->setZoom(percent);
    for (int i = 0; i < kControlCount; ++i)
        render(ControlId(i));
}

void MainWindow::setZoom(int percent)
{
    if (std::find(std::begin(kZoomSteps), std::end(kZoomSteps), percent) == std::end(kZoomSteps))
        return;
    applyZoom(percent);
    if (!isMaximized() && !isFullScreen()) {
        // The window keeps any extra height it was given; the width is the step's.
        const QSize step = designSize(percent);
        const int extraTwips = std::max(0, m_state->windowHeight() - 8505);
        resize(step.width(), step.height() + twipsToPixels(extraTwips, percent));
    }
}

QRect MainWindow::availableScreenArea() const
{
    const QScreen *s = screen();
    return s ? s->availableGeometry() : QRect();
}

void MainWindow::zoomIn()
{
    const auto next = std::upper_bound(std::begin(kZoomSteps), std::end(kZoomSteps), m_zoom);
    if (next == std::end(kZoomSteps) || isMaximized() || isFullScreen())
        return;
    // A step that the screen cannot show whole is refused.
    const QRect area = availableScreenArea();
    const QSize needed = designSize(*next) + (frameGeometry().size() - size());
    if (area.isValid() && (needed.width() > area.width() || needed.height() > area.height()))
        return;
    setZoom(*next);
}

void MainWindow::zoomOut()
{
    const auto at = std::lower_bound(std::begin(kZoomSteps), std::end(kZoomSteps), m_zoom);
    if (at == std::begin(kZoomSteps))
        return;
    if (isMaximized() || isFullScreen())
        showNormal();
    setZoom(*(at - 1));
}

void MainWindow::zoomReset()
{
    if (isMaximized() || isFullScreen())
        showNormal();
    setZoom(kDesignZoom);
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The icon's pictures are drawn after the first paint, which they would
    // only delay.
    if (!m_iconSet) {
        m_iconSet = true;
        QMetaObject::invokeMethod(
            this, [this] { setWindowIcon(programIcon()); }, Qt::QueuedConnection);
    }
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The largest step whose design size fits the window.
    int fitting = kDesignZoom;
    for (int step : kZoomSteps) {
        const QSize design = designSize(step);
        if (design.width() <= width() && design.height() <= height())
            fitting = step;
    }
    applyZoom(fitting);
    placeBottom();
    m_reportedSize =
        QSize(pixelsToTwips(width(), m_zoom), pixelsToTwips(height(), m_zoom) + kNonClientTwips);
    m_actions->resizeWindow(m_reportedSize.width(), m_reportedSize.height());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The viewer runs the closing steps and ends the program.
    event->ignore();
    m_actions->closeWindow();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        for (int i = 0; i < kTabCount; ++i) {
            if (watched == builtWidget(ctl::pctOptions(i)))
                buildPanel(i);
        }
    }
    // A tab chosen with the mouse leaves the keyboard to the window: Space
    // then plays and pauses instead of pressing whatever held the focus
    // (at first the first tab's caption).
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < kTabCount; ++i) {
            if (watched == builtWidget(ctl::lblCareerStats(i)))
                setFocus(Qt::MouseFocusReason);
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == builtWidget(ctl::txtCode)) {
        m_actions->clickTeamCode();
        return true;
    }
    // The team code is changed through its prompt: Return or Space opens it.
    if (event->type() == QEvent::KeyPress && watched == builtWidget(ctl::txtCode)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                || key->key() == Qt::Key_Space)) {
            m_actions->clickTeamCode();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace amb
