#pragma once
// A light control drawn by the window itself: labels, image and picture boxes,
// containers, shapes and lines. It paints what the window state says and
// reports clicks and mouse movement; it keeps no state of its own.
#include "model/window_state.h"
#include "ui/wrapped_text.h"

#include <QImage>
#include <QWidget>

namespace amb {

class PaintedControl : public QWidget
{
    Q_OBJECT
public:
    PaintedControl(const ControlSpec &spec, QWidget *parent);

    // Takes the control's current look: text, colours, font, picture.
    // designPicture is shown while the control has no picture of its own.
    void render(const Control &control, const QImage &designPicture);

    const ControlSpec &spec() const { return m_spec; }
    QString text() const { return m_text; }
    bool isUnderlined() const { return font().underline(); }
    // The background colour, kNoColor where the control shows through.
    QRgb background() const { return m_back; }
    // Natural-size pictures are drawn at the window's zoom in percent.
    void setZoom(int percent);

signals:
    void clicked();
    void hovered();
    // The text the control shows changed (not emitted for the first render).
    void textChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // A control that takes focus is pressed with Return, Enter or Space.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void paintLabel(QPainter &p);
    void updateOpacity();
    QRgb parentFill() const;
    void paintImage(QPainter &p);

    const ControlSpec &m_spec;
    QString m_text;
    QImage m_picture;
    QRgb m_back = kNoColor;
    QRgb m_fore = kNoColor;
    QRgb m_fill = kNoColor; // the plain parent's colour, painted beneath a label
    bool m_pressed = false;
    bool m_rendered = false;
    int m_zoom = 100;
    WrappedText m_textBlock; // the label's text, laid out
};

} // namespace amb
