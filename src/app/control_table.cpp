/*
 * Holds a fixed table of window controls, with their parents, kinds, positions and starting texts,
 * and hands it out as a read-only view. The texts are the values the controls begin with, such as
 * "10" for lblSetTime.
 */
#include "app/control_spec.h"

// Placeholder table with the controls that carry named state items; the full
// window layout replaces it.
namespace amb {

namespace {
// Fields left out take the defaults of ControlSpec, and those given must follow its declaration
// order. Parents such as "pctOptions(3)" are plain names with no row of their own here.
constexpr ControlSpec kControls[] = {
    {.name = "Timer1", .parent = "", .kind = ControlKind::Timer, .enabled = false},
    {.name = "Timer2", .parent = "", .kind = ControlKind::Timer, .enabled = false},
    {.name = "txtCode", .parent = "pctOptions(3)", .kind = ControlKind::TextBox, .left = 13410, .top = 315, .width = 1575, .height = 345},
    {.name = "lblVersion", .parent = "", .kind = ControlKind::Label, .left = 14280, .top = 7050, .width = 855, .height = 285, .text = "1.0"},
    {.name = "cmdCancel", .parent = "pctOptions(3)", .kind = ControlKind::Button, .left = 14220, .top = 690, .width = 765, .height = 315, .text = "Stop"},
    {.name = "lblAds", .parent = "pctOptions(3)", .kind = ControlKind::Label, .left = 14790, .top = 1020, .text = "0"},
    {.name = "lblSetTime", .parent = "pctOptions(3)", .kind = ControlKind::Label, .left = 150, .top = 30, .text = "10"},
    {.name = "lblStatus", .parent = "pctOptions(3)", .kind = ControlKind::Label, .left = 1950, .top = 990, .width = 11475, .height = 285, .text = "Starting WebCast"},
    {.name = "lblLive", .parent = "Picture3", .kind = ControlKind::Label, .text = "Rec"},
    {.name = "lblShot", .parent = "Picture2", .kind = ControlKind::Label, .text = "0", .visible = false},
    {.name = "lblTimeIndicator", .parent = "Picture5", .kind = ControlKind::Label, .text = "10"},
};
} // namespace

// The view points into the static array, so it stays valid for the whole program and callers need
// not copy it.
std::span<const ControlSpec> controlTable()
{
    return kControls;
}

} // namespace amb
