#pragma once
// One row of the declarative table the window is built from. Positions and
// sizes are twips relative to the parent container; a control listed earlier
// lies in front of a later one of the same container.
#include "model/control_id.h"

#include <QRgb>
#include <optional>
#include <span>

namespace amb {

enum class ControlKind {
    Window,
    Container,
    Label,
    Button,
    TextBox,
    MultiLineTextBox,
    Picture,
    Image,
    Shape,
    Line,
    Grid,
    HScrollBar,
    VScrollBar,
    Timer
};

enum class TextAlign { Left, Center, Right };

struct FontSpec {
    const char *family = "MS Sans Serif";
    double pointSize = 8.25;
    bool bold = false;
    bool italic = false;
};

inline constexpr QRgb kNoColor = 0x00000000; // alpha 0: the container's/system's colour
// The feed-health indicator on the scoreboard: quiet while polls succeed,
// amber once they have failed for a while.
inline constexpr QRgb kFeedHealthyColor = 0xffb4b4b4;
inline constexpr QRgb kFeedWarningColor = 0xffffb000;

struct ControlSpec {
    ControlId id;
    std::optional<ControlId> parent = std::nullopt; // the container; none for the window itself
    ControlKind kind;
    int left = 0, top = 0, width = 0, height = 0; // twips
    const char *text = "";                        // design text or caption
    bool visible = true;
    bool enabled = true;
    QRgb back = kNoColor; // background, kNoColor = transparent/inherit
    QRgb fore = kNoColor; // text or border colour
    FontSpec font = {};
    TextAlign align = TextAlign::Left;
    bool border = false;
    const char *tip = "";
    bool stretch = false; // pictures: stretched to the box
};

// Every control of the main window, front to back within each container;
// row i describes ControlId(i).
std::span<const ControlSpec> controlTable();
inline const ControlSpec &controlSpec(ControlId id)
{
    return controlTable()[size_t(id)];
}

} // namespace amb
