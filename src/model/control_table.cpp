#include "model/control_spec.h"
#include "model/settings.h"

// The main window frmWebcast as one declarative table. Positions and sizes are
// twips relative to the container; within a container a control listed
// earlier lies in front of a later one. Containers precede their contents.
namespace amb {

namespace {

constexpr QRgb rgb(int r, int g, int b)
{
    return 0xff000000u | (QRgb(r) << 16) | (QRgb(g) << 8) | QRgb(b);
}

using K = ControlKind;
using A = TextAlign;

// Colours.
constexpr QRgb kBoardBack = rgb(24, 24, 27);
constexpr QRgb kBoxBack = rgb(33, 33, 37);
constexpr QRgb kCaptionBox = rgb(224, 224, 224);
constexpr QRgb kDarkRed = rgb(128, 0, 0);
constexpr QRgb kGreen = rgb(0, 192, 0);
constexpr QRgb kYellow = rgb(192, 192, 0);
constexpr QRgb kScoreRed = rgb(192, 0, 0);
constexpr QRgb kGrey = rgb(128, 128, 128);
constexpr QRgb kWhite = rgb(255, 255, 255);
constexpr QRgb kBlack = rgb(0, 0, 0);
constexpr QRgb kPanelLabel = rgb(192, 192, 192);
constexpr QRgb kCourt = rgb(190, 163, 105);
constexpr QRgb kTabText = rgb(0, 0, 64);
constexpr QRgb kNavy = rgb(0, 0, 128);
constexpr QRgb kLogBack = rgb(250, 250, 209);
constexpr QRgb kSpinnerBack = rgb(240, 240, 240);

// Fonts.
constexpr FontSpec kSans{"MS Sans Serif", 8.25, false, false};
constexpr FontSpec kSansBold{"MS Sans Serif", 8.25, true, false};
constexpr FontSpec kSans975Bold{"MS Sans Serif", 9.75, true, false};
constexpr FontSpec kArial975Bold{"Arial", 9.75, true, false};
constexpr FontSpec kArial{"Arial", 8.25, false, false};
constexpr FontSpec kArialItalic{"Arial", 8.25, false, true};
constexpr FontSpec kArial12Bold{"Arial", 12, true, false};
constexpr FontSpec kArialBold{"Arial", 8.25, true, false};
constexpr FontSpec kArial9Italic{"Arial", 9, false, true};
constexpr FontSpec kScore{"QuickType II Condensed", 48, false, false};
constexpr FontSpec kClock{"Times New Roman", 26.25, true, false};
constexpr FontSpec kPeriod{"Microsoft Sans Serif", 14.25, false, false};
constexpr FontSpec kPanel{"Microsoft Sans Serif", 9.75, false, false};
constexpr FontSpec kLineCell{"Microsoft Sans Serif", 9, false, false};
constexpr FontSpec kLineTeam{"Microsoft Sans Serif", 9, true, false};
constexpr FontSpec kNarrow{"Arial Narrow", 8.25, false, false};
constexpr FontSpec kFixedPitch{"Courier New", 8.25, false, false};

// Middle band rows: headers at 1500, name rows k = 1..5 below.
constexpr int kHeaderTop = 1500;
constexpr int kRow1 = 1830, kRow2 = 2160, kRow3 = 2490, kRow4 = 2820, kRow5 = 3150;
constexpr int kRowH = 300;

// Line score rows on the Games/Settings panel: second team above, first below.
constexpr int kUpper = 315, kLower = 645, kCellH = 330;

constexpr const char kStatTip[] = "Press Update first, then double tap to sort";
constexpr const char kPeriodTip[] = "Click to change periods";

constexpr ControlSpec kControls[] = {
    // ---- Scoreboard ----
    {.name = "Picture3", .parent = "", .kind = K::Container, .left = 60, .top = 0, .width = 15225, .height = 1455, .back = kBoardBack},
    {.name = "PhotoHome(0)", .parent = "Picture3", .kind = K::Image, .left = 20, .top = 25, .width = 1065, .height = 1335, .stretch = true},
    {.name = "lblTeam(0)", .parent = "Picture3", .kind = K::Label, .left = 1110, .top = 120, .width = 3585, .height = 285, .text = "Home Team", .fore = kWhite, .font = kSans975Bold, .align = A::Center},
    {.name = "Label14(0)", .parent = "Picture3", .kind = K::Label, .left = 3300, .top = 495, .width = 375, .height = 255, .text = "0", .back = kBoxBack, .fore = kGreen, .font = kSans975Bold, .align = A::Center},
    {.name = "Label22(0)", .parent = "Picture3", .kind = K::Label, .left = 2220, .top = 480, .width = 1470, .height = 285, .text = "      Fouls", .back = kCaptionBox, .fore = kDarkRed, .font = kArial975Bold},
    {.name = "lblBonusText(0)", .parent = "Picture3", .kind = K::Label, .left = 3990, .top = 510, .width = 345, .height = 255, .text = "B", .fore = kYellow, .font = kSans975Bold, .align = A::Center, .tip = "Bonus"},
    {.name = "Label14(2)", .parent = "Picture3", .kind = K::Label, .left = 3300, .top = 885, .width = 375, .height = 255, .text = "0", .back = kBoxBack, .fore = kGreen, .font = kSans975Bold, .align = A::Center},
    {.name = "Label22(2)", .parent = "Picture3", .kind = K::Label, .left = 2220, .top = 870, .width = 1470, .height = 285, .text = " Time Outs", .back = kCaptionBox, .fore = kDarkRed, .font = kArial975Bold},
    {.name = "Label30(0)", .parent = "Picture3", .kind = K::Label, .left = 3780, .top = 900, .width = 765, .height = 255, .text = "0", .fore = kYellow, .font = kSans975Bold, .align = A::Center},
    {.name = "lblScoreboard(0)", .parent = "Picture3", .kind = K::Label, .left = 4710, .top = 90, .width = 1905, .height = 1155, .text = "0", .back = kBlack, .fore = kScoreRed, .font = kScore, .align = A::Center, .tip = "Click to add 1 pt"},
    {.name = "lblScoreboard(2)", .parent = "Picture3", .kind = K::Label, .left = 6300, .top = 1020, .width = 255, .height = 195, .text = "0", .fore = kGrey, .align = A::Center, .tip = "Scoring Run"},
    {.name = "lblLive", .parent = "Picture3", .kind = K::Label, .left = 6750, .top = 780, .width = 495, .height = 225, .text = "Rec", .fore = rgb(128, 128, 0), .font = kArialItalic, .align = A::Center},
    {.name = "lblTime", .parent = "Picture3", .kind = K::Label, .left = 6870, .top = 90, .width = 1395, .height = 585, .text = "20:00", .back = kBlack, .fore = rgb(0, 255, 0), .font = kClock, .align = A::Center, .tip = "Click to Start/Stop clock"},
    {.name = "Shape1", .parent = "Picture3", .kind = K::Shape, .left = 6780, .top = 75, .width = 1545, .height = 630, .fore = kCaptionBox},
    {.name = "Label14(4)", .parent = "Picture3", .kind = K::Label, .left = 7410, .top = 720, .width = 285, .height = 345, .text = "0", .back = kBoxBack, .fore = kYellow, .font = kPeriod, .align = A::Center, .tip = "Tap to change periods"},
    {.name = "Label22(4)", .parent = "Picture3", .kind = K::Label, .left = 7740, .top = 780, .width = 645, .height = 225, .text = "Period", .fore = kWhite, .font = kArial, .tip = kPeriodTip},
    {.name = "lblBonus(0)", .parent = "Picture3", .kind = K::Label, .left = 7170, .top = 1020, .width = 165, .height = 300, .text = "<", .fore = kGrey, .font = kArial12Bold},
    {.name = "Label22(5)", .parent = "Picture3", .kind = K::Label, .left = 7350, .top = 1050, .width = 435, .height = 255, .text = "Poss", .fore = kWhite, .font = kArial, .align = A::Center, .tip = kPeriodTip},
    {.name = "lblBonus(1)", .parent = "Picture3", .kind = K::Label, .left = 7800, .top = 1020, .width = 165, .height = 300, .text = ">", .fore = kGrey, .font = kArial12Bold},
    {.name = "lblScoreboard(3)", .parent = "Picture3", .kind = K::Label, .left = 8520, .top = 1020, .width = 255, .height = 195, .text = "0", .fore = kGrey, .align = A::Center, .tip = "Scoring Run"},
    {.name = "lblScoreboard(1)", .parent = "Picture3", .kind = K::Label, .left = 8520, .top = 90, .width = 1905, .height = 1155, .text = "0", .back = kBlack, .fore = kScoreRed, .font = kScore, .align = A::Center, .tip = "Click to add 1 pt"},
    {.name = "Label30(1)", .parent = "Picture3", .kind = K::Label, .left = 10710, .top = 900, .width = 765, .height = 255, .text = "0", .fore = kYellow, .font = kSans975Bold, .align = A::Center},
    {.name = "lblBonusText(1)", .parent = "Picture3", .kind = K::Label, .left = 10920, .top = 510, .width = 375, .height = 255, .text = "B", .fore = kYellow, .font = kSans975Bold, .align = A::Center, .tip = "Bonus"},
    {.name = "lblTeam(1)", .parent = "Picture3", .kind = K::Label, .left = 10470, .top = 120, .width = 3585, .height = 285, .text = "Visitor", .fore = kWhite, .font = kSans975Bold, .align = A::Center},
    {.name = "Label14(1)", .parent = "Picture3", .kind = K::Label, .left = 11580, .top = 495, .width = 375, .height = 255, .text = "0", .back = kBoxBack, .fore = kGreen, .font = kSans975Bold, .align = A::Center},
    {.name = "Label22(1)", .parent = "Picture3", .kind = K::Label, .left = 11565, .top = 480, .width = 1470, .height = 285, .text = "       Fouls  ", .back = kCaptionBox, .fore = kDarkRed, .font = kArial975Bold, .align = A::Center},
    {.name = "Label14(3)", .parent = "Picture3", .kind = K::Label, .left = 11580, .top = 885, .width = 375, .height = 255, .text = "0", .back = kBoxBack, .fore = kGreen, .font = kSans975Bold, .align = A::Center},
    {.name = "Label22(3)", .parent = "Picture3", .kind = K::Label, .left = 11565, .top = 870, .width = 1470, .height = 285, .text = "Time Outs ", .back = kCaptionBox, .fore = kDarkRed, .font = kArial975Bold, .align = A::Right},
    {.name = "PhotoVisitor(0)", .parent = "Picture3", .kind = K::Image, .left = 14050, .top = 25, .width = 1065, .height = 1335, .stretch = true},

    // ---- Middle band: left player panel ----
    {.name = "Label1(2)", .parent = "", .kind = K::Label, .left = 60, .top = kHeaderTop, .width = 4680, .height = kRowH, .text = "Player", .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.name = "Label1(6)", .parent = "", .kind = K::Label, .left = 60, .top = kHeaderTop, .width = 495, .height = kRowH, .text = "Pts", .visible = false, .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.name = "Label1(4)", .parent = "", .kind = K::Label, .left = 600, .top = kHeaderTop, .width = 495, .height = kRowH, .text = "Foul", .visible = false, .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblName(1)", .parent = "", .kind = K::Label, .left = 60, .top = kRow1, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblName(2)", .parent = "", .kind = K::Label, .left = 60, .top = kRow2, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblName(3)", .parent = "", .kind = K::Label, .left = 60, .top = kRow3, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblName(4)", .parent = "", .kind = K::Label, .left = 60, .top = kRow4, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblName(5)", .parent = "", .kind = K::Label, .left = 60, .top = kRow5, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblPts(0)", .parent = "", .kind = K::Label, .left = 60, .top = kRow1, .width = 495, .height = kRowH, .text = "40", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblPts(1)", .parent = "", .kind = K::Label, .left = 60, .top = kRow2, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblPts(2)", .parent = "", .kind = K::Label, .left = 60, .top = kRow3, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblPts(3)", .parent = "", .kind = K::Label, .left = 60, .top = kRow4, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblPts(4)", .parent = "", .kind = K::Label, .left = 60, .top = kRow5, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblFoul(0)", .parent = "", .kind = K::Label, .left = 600, .top = kRow1, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblFoul(1)", .parent = "", .kind = K::Label, .left = 600, .top = kRow2, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblFoul(2)", .parent = "", .kind = K::Label, .left = 600, .top = kRow3, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblFoul(3)", .parent = "", .kind = K::Label, .left = 600, .top = kRow4, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblFoul(4)", .parent = "", .kind = K::Label, .left = 600, .top = kRow5, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "GridEvents(0)", .parent = "", .kind = K::Grid, .left = 60, .top = 3510, .width = 4685, .height = 1485, .back = kWhite, .font = kNarrow},

    // ---- Middle band: court picture and transport bar ----
    {.name = "Label1(0)", .parent = "", .kind = K::Label, .left = 4770, .top = kHeaderTop, .width = 5775, .height = kRowH, .text = "Event", .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.name = "Picture2", .parent = "", .kind = K::Container, .left = 4770, .top = 1830, .width = 5775, .height = 3180, .back = kCourt, .font = kSansBold},
    {.name = "lblEventNo", .parent = "Picture2", .kind = K::Label, .left = 150, .top = 2880, .width = 765, .height = 255, .text = "-", .font = kSansBold, .align = A::Center},
    {.name = "lblGood", .parent = "Picture2", .kind = K::Label, .left = 3420, .top = 150, .width = 1005, .height = 285, .text = "Good!", .visible = false, .font = kSans975Bold},
    {.name = "lblPlayer", .parent = "Picture2", .kind = K::Label, .left = 2070, .top = 2850, .width = 1725, .height = 345, .visible = false, .font = kSansBold, .align = A::Center},
    {.name = "lblEvent", .parent = "Picture2", .kind = K::Label, .left = 1290, .top = 2850, .width = 3225, .height = 315, .visible = false, .font = kSansBold, .align = A::Center},
    {.name = "imgBall", .parent = "Picture2", .kind = K::Image, .left = 120, .top = 210, .width = 345, .height = 360, .stretch = true},
    {.name = "lblShot", .parent = "Picture2", .kind = K::Label, .left = 150, .top = 2580, .width = 765, .height = 255, .text = "0", .visible = false, .font = kSansBold},
    {.name = "Picture1", .parent = "", .kind = K::Container, .left = 4770, .top = 5020, .width = 5775, .height = 405, .back = kBoardBack},
    {.name = "Image1(0)", .parent = "Picture1", .kind = K::Image, .left = 30, .top = -30, .width = 615, .height = 375, .stretch = true},
    {.name = "Image1(1)", .parent = "Picture1", .kind = K::Image, .left = 90, .top = -30, .width = 615, .height = 375, .visible = false, .stretch = true},
    {.name = "Picture5", .parent = "Picture1", .kind = K::Container, .left = 5100, .top = 0, .width = 375, .height = 325, .back = kSpinnerBack},
    {.name = "lblTimeIndicator", .parent = "Picture5", .kind = K::Label, .left = 60, .top = 60, .width = 285, .height = 285, .text = "10", .font = kSansBold, .align = A::Center, .tip = "Set Playback Speed"},
    {.name = "HScroll1", .parent = "Picture1", .kind = K::HScrollBar, .left = 4860, .top = 0, .width = 855, .height = 345},
    {.name = "cmdPlay(6)", .parent = "Picture1", .kind = K::Button, .left = 4890, .top = 0, .width = 825, .height = 345, .text = "Speed: 1", .tip = "Adjust the playback speed"},
    {.name = "cmdPlay(5)", .parent = "Picture1", .kind = K::Button, .left = 3750, .top = 0, .width = 1100, .height = 345, .text = "Go to Top", .tip = "Restart the game from the beginning"},
    {.name = "cmdPlay(4)", .parent = "Picture1", .kind = K::Button, .left = 2760, .top = 0, .width = 975, .height = 345, .text = ">"},
    {.name = "cmdPlay(3)", .parent = "Picture1", .kind = K::Button, .left = 1830, .top = 0, .width = 915, .height = 345, .text = "<"},
    {.name = "cmdPlay(1)", .parent = "Picture1", .kind = K::Button, .left = 1830, .top = 0, .width = 795, .height = 345, .text = "Pause"},
    {.name = "cmdPlay(0)", .parent = "Picture1", .kind = K::Button, .left = 1830, .top = 0, .width = 825, .height = 345, .text = "Play"},
    {.name = "cmdPlay(2)", .parent = "Picture1", .kind = K::Button, .left = 720, .top = 0, .width = 1095, .height = 345, .text = "Go to Live", .tip = "Press Pause first, then jump to live events"},

    // ---- Middle band: right player panel ----
    {.name = "Label1(3)", .parent = "", .kind = K::Label, .left = 10590, .top = kHeaderTop, .width = 4680, .height = kRowH, .text = "Player", .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.name = "Label1(1)", .parent = "", .kind = K::Label, .left = 14250, .top = kHeaderTop, .width = 495, .height = kRowH, .text = "Foul", .visible = false, .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.name = "Label1(5)", .parent = "", .kind = K::Label, .left = 14790, .top = kHeaderTop, .width = 495, .height = kRowH, .text = "Pts", .visible = false, .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblName(6)", .parent = "", .kind = K::Label, .left = 10590, .top = kRow1, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblName(7)", .parent = "", .kind = K::Label, .left = 10590, .top = kRow2, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblName(8)", .parent = "", .kind = K::Label, .left = 10590, .top = kRow3, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblName(9)", .parent = "", .kind = K::Label, .left = 10590, .top = kRow4, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblName(10)", .parent = "", .kind = K::Label, .left = 10590, .top = kRow5, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblFoul(5)", .parent = "", .kind = K::Label, .left = 14250, .top = kRow1, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblFoul(6)", .parent = "", .kind = K::Label, .left = 14250, .top = kRow2, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblFoul(7)", .parent = "", .kind = K::Label, .left = 14250, .top = kRow3, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblFoul(8)", .parent = "", .kind = K::Label, .left = 14250, .top = kRow4, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblFoul(9)", .parent = "", .kind = K::Label, .left = 14250, .top = kRow5, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblPts(5)", .parent = "", .kind = K::Label, .left = 14790, .top = kRow1, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblPts(6)", .parent = "", .kind = K::Label, .left = 14790, .top = kRow2, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblPts(7)", .parent = "", .kind = K::Label, .left = 14790, .top = kRow3, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblPts(8)", .parent = "", .kind = K::Label, .left = 14790, .top = kRow4, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "lblPts(9)", .parent = "", .kind = K::Label, .left = 14790, .top = kRow5, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.name = "GridEvents(1)", .parent = "", .kind = K::Grid, .left = 10590, .top = 3510, .width = 4695, .height = 1485, .back = kWhite, .font = kNarrow},

    // ---- Tab strip ----
    {.name = "Picture4", .parent = "", .kind = K::Container, .left = 20, .top = 5220, .width = 15245, .height = 320, .fore = kWhite, .font = kSansBold},
    {.name = "lblCareerStats(0)", .parent = "Picture4", .kind = K::Label, .left = 30, .top = 15, .width = 2205, .height = 270, .text = "Home Team", .fore = kTabText, .font = kSansBold, .align = A::Center},
    {.name = "lblCareerStats(1)", .parent = "Picture4", .kind = K::Label, .left = 2430, .top = 15, .width = 2220, .height = 270, .text = "Visiting Team", .fore = kTabText, .font = kSans, .align = A::Center},
    {.name = "lblCareerStats(3)", .parent = "Picture4", .kind = K::Label, .left = 10680, .top = 15, .width = 1470, .height = 270, .text = "Games/Settings", .fore = kTabText, .font = kSans, .align = A::Center},
    {.name = "lblCareerStats(4)", .parent = "Picture4", .kind = K::Label, .left = 12390, .top = 15, .width = 1515, .height = 270, .text = "Play by Play", .fore = kTabText, .font = kSans, .align = A::Center},
    {.name = "lblCareerStats(2)", .parent = "Picture4", .kind = K::Label, .left = 14070, .top = 15, .width = 1155, .height = 270, .text = "BoxScore", .visible = false, .fore = kTabText, .font = kSans, .align = A::Center},
    {.name = "shpTab", .parent = "Picture4", .kind = K::Shape, .left = 10, .top = 0, .width = 2265, .height = 345, .fore = kBlack},
    {.name = "pctTabLine", .parent = "Picture4", .kind = K::Picture, .left = 30, .top = 300, .width = 2250, .height = 60},
    {.name = "Line1", .parent = "Picture4", .kind = K::Line, .left = 0, .top = 300, .width = 15280, .height = 0, .fore = kBlack},

    // ---- Tab panels ----
    {.name = "pctOptions(0)", .parent = "", .kind = K::Container, .left = 30, .top = 5520, .width = 15225, .height = 1545},
    {.name = "StatGrid(0)", .parent = "pctOptions(0)", .kind = K::Grid, .left = 90, .top = 60, .width = 14895, .height = 1395, .font = kNarrow, .tip = kStatTip},
    {.name = "pctOptions(1)", .parent = "", .kind = K::Container, .left = 30, .top = 5520, .width = 15225, .height = 1545, .visible = false},
    {.name = "StatGrid(1)", .parent = "pctOptions(1)", .kind = K::Grid, .left = 90, .top = 60, .width = 14955, .height = 1425, .font = kNarrow, .tip = kStatTip},
    {.name = "pctOptions(2)", .parent = "", .kind = K::Container, .left = 30, .top = 5520, .width = 15225, .height = 1545, .visible = false},
    {.name = "txtBoxScore", .parent = "pctOptions(2)", .kind = K::MultiLineTextBox, .left = 60, .top = 30, .width = 15075, .height = 1425, .font = kFixedPitch},
    {.name = "pctOptions(3)", .parent = "", .kind = K::Container, .left = 30, .top = 5520, .width = 15225, .height = 1545, .visible = false},
    // Line score: column captions.
    {.name = "Label2(20)", .parent = "pctOptions(3)", .kind = K::Label, .left = 3750, .top = 60, .width = 630, .height = 240, .text = "Final", .fore = kBlack, .font = kArial9Italic, .align = A::Center},
    {.name = "Label2(1)", .parent = "pctOptions(3)", .kind = K::Label, .left = 4410, .top = 60, .width = 480, .height = 240, .text = "1st", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.name = "Label2(2)", .parent = "pctOptions(3)", .kind = K::Label, .left = 4920, .top = 60, .width = 480, .height = 240, .text = "2nd", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.name = "Label2(3)", .parent = "pctOptions(3)", .kind = K::Label, .left = 5430, .top = 60, .width = 480, .height = 240, .text = "3rd", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.name = "Label2(4)", .parent = "pctOptions(3)", .kind = K::Label, .left = 5970, .top = 60, .width = 480, .height = 240, .text = "4th", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.name = "Label2(5)", .parent = "pctOptions(3)", .kind = K::Label, .left = 6450, .top = 60, .width = 480, .height = 240, .text = "OT", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.name = "Label2(6)", .parent = "pctOptions(3)", .kind = K::Label, .left = 6990, .top = 60, .width = 480, .height = 240, .text = "OT", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.name = "Label2(7)", .parent = "pctOptions(3)", .kind = K::Label, .left = 7500, .top = 60, .width = 480, .height = 240, .text = "OT", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.name = "Label2(0)", .parent = "pctOptions(3)", .kind = K::Label, .left = 8010, .top = 60, .width = 4110, .height = 240, .text = "     Paint     off-TO  2nd-Ch   Trans   Bench     Ucst ", .fore = kNavy, .font = kArialBold},
    // Line score: team rows, date and time, the "Final" cells.
    {.name = "lblTeam(3)", .parent = "pctOptions(3)", .kind = K::Label, .left = 2220, .top = kUpper, .width = 1575, .height = 345, .text = "Visitor", .font = kLineTeam},
    {.name = "lblTeam(2)", .parent = "pctOptions(3)", .kind = K::Label, .left = 2220, .top = kLower, .width = 1575, .height = 330, .text = "Home", .font = kLineTeam},
    {.name = "Label2(8)", .parent = "pctOptions(3)", .kind = K::Label, .left = 150, .top = kUpper, .width = 735, .height = kCellH, .text = "Date", .font = kLineCell, .align = A::Center},
    {.name = "txtRunsGiven(1)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 930, .top = kUpper, .width = 945, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "Label2(9)", .parent = "pctOptions(3)", .kind = K::Label, .left = 150, .top = 630, .width = 735, .height = kCellH, .text = "Time", .font = kLineCell, .align = A::Center},
    {.name = "txtRunsGiven(2)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 930, .top = 630, .width = 945, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(0)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 3765, .top = kUpper, .width = 610, .height = 340, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "lblRunsScored", .parent = "pctOptions(3)", .kind = K::Label, .left = 3765, .top = kLower, .width = 615, .height = kCellH, .back = kWhite, .font = kLineCell, .align = A::Center, .border = true},
    // Line score: periods 1st..4th and three overtimes (odd: second team, even: first team).
    {.name = "txtRunsGiven(3)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 4365, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(4)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 4365, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(5)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 4890, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(6)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 4890, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(7)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 5415, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(8)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 5415, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(9)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 5940, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(10)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 5940, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(11)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 6435, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(12)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 6435, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(13)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 6960, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(14)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 6960, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(15)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 7485, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(16)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 7485, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    // Line score: the six scoring factors.
    {.name = "txtRunsGiven(17)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 8115, .top = kUpper, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(18)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 8115, .top = kLower, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(19)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 8775, .top = kUpper, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(20)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 8775, .top = kLower, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(21)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 9435, .top = kUpper, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(22)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 9435, .top = kLower, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(23)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 10095, .top = kUpper, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(24)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 10095, .top = kLower, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(25)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 10755, .top = kUpper, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(26)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 10755, .top = kLower, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(27)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 11415, .top = kUpper, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "txtRunsGiven(28)", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 11415, .top = kLower, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.name = "lblWhoisHome(2)", .parent = "pctOptions(3)", .kind = K::Label, .left = 2820, .top = 30, .width = 375, .height = 255, .text = "-", .align = A::Center},
    {.name = "txtLocation", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 150, .top = 960, .width = 1725, .height = 330, .font = kLineCell},
    // Settings.
    {.name = "lblSetTime", .parent = "pctOptions(3)", .kind = K::Label, .left = 150, .top = 30, .width = 375, .height = 255, .text = "10", .tip = "update every X seconds"},
    {.name = "Label5", .parent = "pctOptions(3)", .kind = K::Label, .left = 12360, .top = 60, .width = 2865, .height = 255, .text = "Enter Customer Serial Number below"},
    {.name = "Label3", .parent = "pctOptions(3)", .kind = K::Label, .left = 12330, .top = 315, .width = 1035, .height = 255, .text = "Team Code"},
    {.name = "txtCode", .parent = "pctOptions(3)", .kind = K::TextBox, .left = 13410, .top = 315, .width = 1575, .height = 345, .text = kDemoTeamCode, .back = kWhite, .align = A::Center, .border = true},
    {.name = "Label4", .parent = "pctOptions(3)", .kind = K::Label, .left = 12330, .top = 645, .width = 1035, .height = 255, .text = "Update Rate"},
    {.name = "VScroll1", .parent = "pctOptions(3)", .kind = K::VScrollBar, .left = 13800, .top = 690, .width = 195, .height = 315},
    {.name = "lblIndicator", .parent = "pctOptions(3)", .kind = K::Label, .left = 14010, .top = 720, .width = 165, .height = 255, .text = "+", .font = kSansBold, .align = A::Center},
    {.name = "cmdCancel", .parent = "pctOptions(3)", .kind = K::Button, .left = 14220, .top = 690, .width = 765, .height = 315, .text = "Stop", .tip = "Stop checking online for game updates"},
    {.name = "lblStatus", .parent = "pctOptions(3)", .kind = K::Label, .left = 1950, .top = 990, .width = 11475, .height = 285, .text = "Starting WebCast", .align = A::Center},
    {.name = "lblAds", .parent = "pctOptions(3)", .kind = K::Label, .left = 14790, .top = 1020, .width = 255, .height = 255, .text = "0", .visible = false},
    {.name = "pctOptions(4)", .parent = "", .kind = K::Container, .left = 30, .top = 5520, .width = 15225, .height = 1545, .visible = false},
    {.name = "txtPlaybyPlay", .parent = "pctOptions(4)", .kind = K::MultiLineTextBox, .left = 60, .top = 30, .width = 15075, .height = 1335, .font = kFixedPitch},

    // ---- Bottom band ----
    {.name = "Image2", .parent = "", .kind = K::Image, .left = 60, .top = 6990, .width = 2205, .height = 1455, .border = true, .stretch = true},
    {.name = "Photo", .parent = "", .kind = K::Image, .left = 2370, .top = 6990, .width = 11475, .height = 1515, .border = true},
    {.name = "lblVersion", .parent = "", .kind = K::Label, .left = 14280, .top = 7050, .width = 855, .height = 285, .text = "1.0", .fore = kScoreRed, .font = kSansBold},
    {.name = "cmdUpdates", .parent = "", .kind = K::Button, .left = 14280, .top = 7290, .width = 915, .height = 375, .text = "Updates", .visible = false, .tip = "Update your webcast software online"},
    {.name = "cmdPrint(0)", .parent = "", .kind = K::Button, .left = 14280, .top = 7710, .width = 915, .height = 375, .text = "Print", .tip = "Print Box Score"},
    {.name = "cmdPrint(1)", .parent = "", .kind = K::Button, .left = 13290, .top = 8100, .width = 915, .height = 375, .text = "Events", .visible = false, .tip = "View Play-by-Play events"},
    {.name = "Command1", .parent = "", .kind = K::Button, .left = 14280, .top = 8130, .width = 915, .height = 375, .text = "Exit"},
    {.name = "GridEvents(2)", .parent = "", .kind = K::Grid, .left = 2370, .top = 7080, .width = 11415, .height = 1395, .visible = false, .back = kLogBack},

    // ---- Timers ----
    {.name = "Timer1", .parent = "", .kind = K::Timer, .enabled = false},
    {.name = "Timer2", .parent = "", .kind = K::Timer, .enabled = false},
};

} // namespace

std::span<const ControlSpec> controlTable()
{
    return kControls;
}

} // namespace amb
