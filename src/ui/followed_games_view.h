#pragma once
// The followed games in the window: the scores strip under the window (one
// compact entry per game, on every tab; a click shows that game) and the
// list of followed games (follow a team code, remove, reorder), opened from
// the Games/Settings tab.
#include "app/viewer_app.h"

#include <QHash>
#include <QPushButton>
#include <QWidget>

class QLabel;
class QListWidget;
class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace amb {

// "Ants": the last word of a team name, as fans shorten it.
QString shortTeamName(const QString &name);
// One game in a few words: "Ants 5-10 Magic  P1 7:23", "Final", "Not found".
QString glanceText(const GameGlance &glance);
// The same spelled out for a tip and a screen reader.
QString glanceDescription(const GameGlance &glance);

// Placed by the window across its bottom edge.
class ScoresStrip : public QWidget
{
    Q_OBJECT
public:
    // A score that changed stays marked this long.
    static constexpr int kMarkMs = 6000;

    explicit ScoresStrip(ViewerApp &app, QWidget *parent = nullptr);

signals:
    // The strip is wanted (several games) or not.
    void wantedChanged(bool wanted);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    ViewerApp &m_app;
    QHBoxLayout *m_layout;
    bool m_wanted = false;
    QList<QToolButton *> m_entries;
    QHash<QString, GameGlance> m_last;  // by code, as last shown
    QHash<QString, quint64> m_markedAt; // by code: the mark's generation
    quint64 m_marks = 0;
};

// The followed games as a list: the game chosen is shown (activate), a team
// code is followed (Follow), the chosen game removed or moved up and down.
class FollowedGamesPanel : public QWidget
{
    Q_OBJECT
public:
    explicit FollowedGamesPanel(ViewerApp &app, QWidget *parent = nullptr);

    QLineEdit *codeBox() const { return m_code; }

private:
    // Moves the chosen game one place up (-1) or down (1).
    void moveChosen(int by);
    // Follows the code in the code box.
    void followCode();
    void refresh();

    ViewerApp &m_app;
    QListWidget *m_list;
    QLineEdit *m_code;
    QPushButton *m_follow;
    QPushButton *m_remove;
    QPushButton *m_up;
    QPushButton *m_down;
    QLabel *m_problem;
};

// A button on a tab panel whose top keeps `bottomTwips` from the panel's
// bottom edge (beside the status line, which the panel's height moves),
// placed in twips on the panel's design width.
class PanelBottomButton : public QPushButton
{
    Q_OBJECT
public:
    PanelBottomButton(const QString &text, QWidget *panel, int panelWidthTwips, int leftTwips,
                      int widthTwips, int heightTwips, int bottomTwips);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    int m_panelWidthTwips, m_left, m_width, m_height, m_bottom;
};

} // namespace amb
