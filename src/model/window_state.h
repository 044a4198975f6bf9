#pragma once
// The state of the window: every control with the properties the routines
// read and write (text, tag, visibility, enabled, geometry, colours, font
// flags, picture), the five tables the grids show, the window caption and
// the two timers. The window renders it; routines never touch widgets. What
// a game is lives in its Game; the binder shows it here.
#include "base/game_table.h"
#include "model/control_spec.h"
#include "model/game.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <array>
#include <memory>

namespace amb {

struct Control {
    ControlId id{};
    std::optional<ControlId> parent;
    ControlKind kind = ControlKind::Label;
    QString text;
    QString tag;
    QString tip;
    bool visible = true;
    bool enabled = true;
    int left = 0, top = 0, width = 0, height = 0; // twips
    QRgb back = kNoColor;
    QRgb fore = kNoColor;
    bool bold = false;
    bool underline = false;
    double fontSize = 8.25;
    QImage picture;         // pictures and images
    int selectionStart = 0; // text boxes
    int selectionLength = 0;
    int order = 0; // position in the control table (stacking)
};

enum class TableId { EventsLeft = 0, EventsRight = 1, EventLog = 2, StatHome = 3, StatVisitor = 4 };

class WindowState : public QObject
{
    Q_OBJECT
public:
    // Builds every control from the control table with its design values.
    explicit WindowState(QObject *parent = nullptr);
    ~WindowState() override;

    // Texts of controls (but multi-line boxes), tips and the caption are cut
    // to this many characters as they come in: no input can make painting
    // slow, and no control shows more than this anyway.
    static constexpr qsizetype kMaxShownText = 1000;
    static QString shownText(const QString &text);

    const Control &get(ControlId id) const { return m_controls[size_t(id)]; }
    // Every control, in the order of the control table.
    const std::array<Control, kControlCount> &controls() const { return m_controls; }

    QString text(ControlId id) const { return get(id).text; }
    QString tag(ControlId id) const { return get(id).tag; }
    bool isVisible(ControlId id) const { return get(id).visible; }
    bool isEnabled(ControlId id) const { return get(id).enabled; }

    void setText(ControlId id, const QString &value);
    void setTag(ControlId id, const QString &value);
    void setTip(ControlId id, const QString &value);
    void setVisible(ControlId id, bool visible);
    void setEnabled(ControlId id, bool enabled);
    void setLeft(ControlId id, int twips);
    void setTop(ControlId id, int twips);
    // Left and top together, with one change: a moving control is never
    // seen half-moved.
    void setPosition(ControlId id, int left, int top);
    void setWidth(ControlId id, int twips);
    void setHeight(ControlId id, int twips);
    void setBack(ControlId id, QRgb colour);
    void setFore(ControlId id, QRgb colour);
    void setBold(ControlId id, bool bold);
    void setUnderline(ControlId id, bool underline);
    void setFontSize(ControlId id, double points);
    void setPicture(ControlId id, const QImage &picture);
    void setSelection(ControlId id, int start, int length);

    // Window caption and outer size (twips).
    QString caption() const { return m_caption; }
    // The caption the window has before any connection run names its progress.
    static QString designCaption() { return QStringLiteral("Ambrevion"); }
    void setCaption(const QString &caption);
    int windowWidth() const { return m_windowWidth; }
    int windowHeight() const { return m_windowHeight; }
    void setWindowSize(int widthTwips, int heightTwips);

    GameTable &table(TableId id) { return *m_shown[int(id)]; }
    const GameTable &table(TableId id) const { return *m_shown[int(id)]; }
    // The tables the grids show from now on (a bound game's), in the order of
    // TableId; each gets the width of its grid.
    void showTables(const std::array<GameTable *, 5> &tables);
    GameTable &eventLog() { return table(TableId::EventLog); }
    GameTable &eventsLeft() { return table(TableId::EventsLeft); }
    GameTable &eventsRight() { return table(TableId::EventsRight); }
    GameTable &statHome() { return table(TableId::StatHome); }
    GameTable &statVisitor() { return table(TableId::StatVisitor); }
    static ControlId tableControl(TableId id); // GridEvents(2), StatGrid(0) ...
    static constexpr std::array<TableId, 5> kTables = {TableId::EventsLeft, TableId::EventsRight,
                                                       TableId::EventLog, TableId::StatHome,
                                                       TableId::StatVisitor};

    // ---- Named state items (where each is kept) ----
    QString teamCode() const { return text(ctl::txtCode); }
    void setTeamCode(const QString &v) { setText(ctl::txtCode, v); }
    QString promptMark() const { return tag(ctl::txtCode); }
    void setPromptMark(const QString &v) { setTag(ctl::txtCode, v); }
    QString settingsReadMark() const { return tag(ctl::lblVersion); }
    void setSettingsReadMark(const QString &v) { setTag(ctl::lblVersion, v); }
    QString adMode() const { return text(ctl::lblAds); }
    void setAdMode(const QString &v) { setText(ctl::lblAds, v); }
    QString updateRate() const { return text(ctl::lblSetTime); }
    QString drawCourtCounter() const { return tag(ctl::Timer1); }
    void setDrawCourtCounter(const QString &v) { setTag(ctl::Timer1, v); }
    QString sideMarker() const { return text(ctl::lblWhoisHome_2); }
    QString stepDelay() const { return tag(ctl::lblTimeIndicator); }
    void setStepDelay(const QString &v) { setTag(ctl::lblTimeIndicator, v); }
    QString playbackSeconds() const { return text(ctl::lblTimeIndicator); }
    QString shotCode() const { return text(ctl::lblShot); }
    void setShotCode(const QString &v) { setText(ctl::lblShot, v); }
    QString outgoingPlayer() const { return tag(ctl::lblPlayer); }
    void setOutgoingPlayer(const QString &v) { setTag(ctl::lblPlayer, v); }
    QString status() const { return text(ctl::lblStatus); }
    void setStatus(const QString &v) { setText(ctl::lblStatus, v); }
    bool timer1Enabled() const { return isEnabled(ctl::Timer1); }
    void setTimer1Enabled(bool on) { setEnabled(ctl::Timer1, on); }
    bool timer2Enabled() const { return isEnabled(ctl::Timer2); }
    void setTimer2Enabled(bool on) { setEnabled(ctl::Timer2, on); }

signals:
    void controlChanged(amb::ControlId id);
    void captionChanged(const QString &caption);
    void windowSizeChanged();

private:
    std::array<Control, kControlCount> m_controls;
    QString m_caption;
    int m_windowWidth = 15300;
    int m_windowHeight = 8505;
    std::unique_ptr<GameTable> m_tables[5]; // shown until a game's are
    std::array<GameTable *, 5> m_shown{};
};

} // namespace amb
