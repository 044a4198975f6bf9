#pragma once
// The one source of truth: every control of the window with the properties
// the routines read and write (text, tag, visibility, enabled, geometry,
// colours, font flags, picture), the five game tables, the window caption and
// the two timers. The window renders it; routines never touch widgets.
#include "model/control_spec.h"
#include "base/game_table.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

namespace amb {

struct Control {
    QString name;
    QString parent;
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
    QImage picture;        // pictures and images
    int selectionStart = 0; // text boxes
    int selectionLength = 0;
    int order = 0;         // position in the control table (stacking)
};

enum class TableId { EventsLeft = 0, EventsRight = 1, EventLog = 2, StatHome = 3, StatVisitor = 4 };

class WindowState : public QObject
{
    Q_OBJECT
public:
    // Builds every control from the control table with its design values.
    explicit WindowState(QObject *parent = nullptr);
    ~WindowState() override;

    bool has(const QString &name) const { return m_controls.contains(name); }
    // Read access; an unknown name reads as an empty control.
    const Control &get(const QString &name) const;
    QStringList controlNames() const; // in table order

    QString text(const QString &name) const { return get(name).text; }
    QString tag(const QString &name) const { return get(name).tag; }
    bool isVisible(const QString &name) const { return get(name).visible; }
    bool isEnabled(const QString &name) const { return get(name).enabled; }

    void setText(const QString &name, const QString &value);
    void setTag(const QString &name, const QString &value);
    void setTip(const QString &name, const QString &value);
    void setVisible(const QString &name, bool visible);
    void setEnabled(const QString &name, bool enabled);
    void setLeft(const QString &name, int twips);
    void setTop(const QString &name, int twips);
    void setWidth(const QString &name, int twips);
    void setHeight(const QString &name, int twips);
    void setBack(const QString &name, QRgb colour);
    void setFore(const QString &name, QRgb colour);
    void setBold(const QString &name, bool bold);
    void setUnderline(const QString &name, bool underline);
    void setFontSize(const QString &name, double points);
    void setPicture(const QString &name, const QImage &picture);
    void setSelection(const QString &name, int start, int length);

    // Window caption and outer size (twips).
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int windowWidth() const { return m_windowWidth; }
    int windowHeight() const { return m_windowHeight; }
    void setWindowSize(int widthTwips, int heightTwips);

    GameTable &table(TableId id) { return *m_tables[int(id)]; }
    const GameTable &table(TableId id) const { return *m_tables[int(id)]; }
    GameTable &eventLog() { return table(TableId::EventLog); }
    GameTable &eventsLeft() { return table(TableId::EventsLeft); }
    GameTable &eventsRight() { return table(TableId::EventsRight); }
    GameTable &statHome() { return table(TableId::StatHome); }
    GameTable &statVisitor() { return table(TableId::StatVisitor); }
    static QString tableName(TableId id); // "GridEvents(2)", "StatGrid(0)" ...

    // ---- Named state items (where each is kept) ----
    QString teamCode() const { return text(QStringLiteral("txtCode")); }
    void setTeamCode(const QString &v) { setText(QStringLiteral("txtCode"), v); }
    QString promptMark() const { return tag(QStringLiteral("txtCode")); }
    void setPromptMark(const QString &v) { setTag(QStringLiteral("txtCode"), v); }
    QString settingsReadMark() const { return tag(QStringLiteral("lblVersion")); }
    void setSettingsReadMark(const QString &v) { setTag(QStringLiteral("lblVersion"), v); }
    QString stopFlag() const { return tag(QStringLiteral("cmdCancel")); }
    void setStopFlag(const QString &v) { setTag(QStringLiteral("cmdCancel"), v); }
    bool stopRequested() const { return stopFlag() == QLatin1String("Q"); }
    QString adMode() const { return text(QStringLiteral("lblAds")); }
    void setAdMode(const QString &v) { setText(QStringLiteral("lblAds"), v); }
    QString updateRate() const { return text(QStringLiteral("lblSetTime")); }
    QString updateCountdown() const { return tag(QStringLiteral("lblSetTime")); }
    void setUpdateCountdown(const QString &v) { setTag(QStringLiteral("lblSetTime"), v); }
    QString drawCourtCounter() const { return tag(QStringLiteral("Timer1")); }
    void setDrawCourtCounter(const QString &v) { setTag(QStringLiteral("Timer1"), v); }
    QString sideMarker() const { return text(QStringLiteral("lblWhoisHome(2)")); }
    QString playPosition() const { return tag(QStringLiteral("cmdPlay(0)")); }
    void setPlayPosition(const QString &v) { setTag(QStringLiteral("cmdPlay(0)"), v); }
    QString liveIndicator() const { return text(QStringLiteral("lblLive")); }
    void setLiveIndicator(const QString &v) { setText(QStringLiteral("lblLive"), v); }
    QString stepDelay() const { return tag(QStringLiteral("lblTimeIndicator")); }
    void setStepDelay(const QString &v) { setTag(QStringLiteral("lblTimeIndicator"), v); }
    QString playbackSeconds() const { return text(QStringLiteral("lblTimeIndicator")); }
    QString shotCode() const { return text(QStringLiteral("lblShot")); }
    void setShotCode(const QString &v) { setText(QStringLiteral("lblShot"), v); }
    QString outgoingPlayer() const { return tag(QStringLiteral("lblPlayer")); }
    void setOutgoingPlayer(const QString &v) { setTag(QStringLiteral("lblPlayer"), v); }
    QString status() const { return text(QStringLiteral("lblStatus")); }
    void setStatus(const QString &v) { setText(QStringLiteral("lblStatus"), v); }
    bool timer1Enabled() const { return isEnabled(QStringLiteral("Timer1")); }
    void setTimer1Enabled(bool on) { setEnabled(QStringLiteral("Timer1"), on); }
    bool timer2Enabled() const { return isEnabled(QStringLiteral("Timer2")); }
    void setTimer2Enabled(bool on) { setEnabled(QStringLiteral("Timer2"), on); }

signals:
    void controlChanged(const QString &name);
    void captionChanged(const QString &caption);
    void windowSizeChanged();

private:
    Control &edit(const QString &name);

    QHash<QString, Control> m_controls;
    QStringList m_order;
    QString m_caption;
    int m_windowWidth = 15300;
    int m_windowHeight = 8505;
    std::unique_ptr<GameTable> m_tables[5];
};

} // namespace amb
