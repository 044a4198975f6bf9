/*
 * Supplies the fixed design of every control (place, size, text, colours, font and starting
 * visibility) as constant data indexed by ControlId. The named colours, fonts and row positions
 * come first because the rows of kControls are built from them, and the demo team code shown in
 * txtCode comes from the settings header. A compile-time check then ties the order and number of
 * rows to the identifier list, which is what allows controlSpec() to find a row by plain indexing.
 * Callers reach the data through controlTable(), as a read-only view, so anything that changes
 * while the program runs has to be kept elsewhere.
 */
#include "model/control_spec.h"
#include "model/settings.h"

// The main window frmWebcast as one declarative table. Positions and sizes are
// twips relative to the container; within a container a control listed
// earlier lies in front of a later one. Containers precede their contents.
namespace amb {

namespace {

// Packs three channels into Qt's 0xAARRGGBB form with alpha fixed at 255. Nothing is clamped: each
// argument must be 0 to 255, since a larger value spills into the next channel and a negative one
// sets the high bits. Being constexpr, it can be used in the constant table below.
constexpr QRgb rgb(int r, int g, int b)
{
    // The casts come before the shifts so that the arithmetic is done on unsigned values. For
    // kBoardBack, 24, 24 and 27 become 0x180000, 0x1800 and 0x1b, which together with the alpha
    // give 0xff18181b. The alpha is also what separates a real colour from kNoColor, whose alpha
    // is 0.
    return 0xff000000u | (QRgb(r) << 16) | (QRgb(g) << 8) | QRgb(b);
}

namespace C = ctl;
using K = ControlKind;
using A = TextAlign;

// Colours.
constexpr QRgb kBoardBack = rgb(24, 24, 27);
// Background of the Label14 number boxes, a shade lighter than kBoardBack (33, 33, 37 against 24,
// 24, 27) so that the boxes stand out from the scoreboard strip. If the board colour changes, keep
// some distance between the two.
constexpr QRgb kBoxBack = rgb(33, 33, 37);
// Light grey with two roles: background of the header cells and of the captions Label22_0 to
// Label22_3, and border colour of Shape1, the frame around lblTime. ControlSpec keeps a border
// colour in the fore field, so changing this constant recolours the clock frame along with the
// captions.
constexpr QRgb kCaptionBox = rgb(224, 224, 224);
// Text colour chosen to read on light surfaces: the Label22 captions on kCaptionBox and
// lblBehindLive on the court. It would be hard to make out directly on kBoardBack.
constexpr QRgb kDarkRed = rgb(128, 0, 0);
// Digits of Label14_0 to Label14_3. Label14_4 has the same box background but takes kYellow, which
// sets the period apart from the team counts. The clock uses a brighter green, written directly in
// its row, so a change here does not reach it.
constexpr QRgb kGreen = rgb(0, 192, 0);
// Shared by the bonus letters, the two Label30 texts and the period digit. The text of lblLive is
// a darker yellow, 128, 128, 0, given in its own row and not tied to this constant.
constexpr QRgb kYellow = rgb(192, 192, 0);
// Colour of the two large score labels, which sit on kBlack, and also of lblVersion in the bottom
// band. Recolouring the score therefore recolours the version text unless that row is given a
// colour of its own.
constexpr QRgb kScoreRed = rgb(192, 0, 0);
// A subdued colour for the scoreboard's secondary texts: the small scoring-run numbers
// lblScoreboard_2 and lblScoreboard_3, and the "<" and ">" of lblBonus. For the arrows it is just
// the design state; the table holds no second colour for a highlighted arrow.
constexpr QRgb kGrey = rgb(128, 128, 128);
// Used as text colour on the dark scoreboard and as background for the player grids, lblRunsScored
// and txtCode. A row that needs a white field must say so, because leaving back out means
// kNoColor, which is transparent or inherited and not white.
constexpr QRgb kWhite = rgb(255, 255, 255);
// Its value is 0xff000000, which is not the same as kNoColor, 0x00000000. Code that tests for "no
// colour" must compare the whole value or the alpha: looking at red, green and blue alone would
// make the black behind the scores and the clock count as transparent.
constexpr QRgb kBlack = rgb(0, 0, 0);
// Background of the name, points and foul cells. At 192 per channel it is darker than the 224 of
// the header cells directly above them, so the header row can be told from the player rows
// although both use the same font and border.
constexpr QRgb kPanelLabel = rgb(192, 192, 192);
// Floor colour of Picture2. The labels placed on it leave back at kNoColor so that the court shows
// through them; lblConnectFailure is the exception and brings its own background. Check that
// kDarkRed and black text remain readable if this colour changes.
constexpr QRgb kCourt = rgb(190, 163, 105);
// Text colour of the five lblCareerStats tab captions. Selected and unselected tabs do not differ
// in colour: the table marks the first tab by its bold font and by the outline shpTab, which spans
// 10 to 2275 around a caption spanning 30 to 2235. Its panel, pctOptions_0, is the one panel that
// starts visible.
constexpr QRgb kTabText = rgb(0, 0, 64);
// Captions of the line-score columns, Label2_0 to Label2_7. The "Final" caption, Label2_20, is
// black and italic instead, so the total stands apart from the single periods.
constexpr QRgb kNavy = rgb(0, 0, 128);
// Background of GridEvents_2. That grid starts hidden, and its box (2370 to 13785 across, 7080 to
// 8475 down) lies inside that of Photo, which is listed earlier and so is in front. Making the
// grid visible is therefore not enough to uncover it; Photo has to give way too.
constexpr QRgb kLogBack = rgb(250, 250, 209);
// Background of Picture5, which lies over the middle of HScroll1. The bar runs from 4860 to 5715
// and the box from 5100 to 5475, leaving 240 twips free at either end for the arrows. The fill has
// to be opaque, or the bar and the button cmdPlay_6 behind it would show through around the
// number.
constexpr QRgb kSpinnerBack = rgb(240, 240, 240);
// Pale yellow behind the connection message, to lift it off the court. The label is the last child
// of Picture2 and so the rearmost. Its box runs from 600 to 2280 down, clear of the others at
// their design positions: imgBall ends at 570 and lblBehindLive starts at 2330. Anything moved
// into that range would cover the message.
constexpr QRgb kFailureBack = rgb(255, 243, 205);
// Text of the connection message. It is darker than kDarkRed, 96 against 128 in the red channel,
// which gives the longer bold text more contrast on kFailureBack.
constexpr QRgb kFailureText = rgb(96, 0, 0);

// Fonts.
constexpr FontSpec kSans{"MS Sans Serif", 8.25, false, false};
// The four values are family, point size, bold and italic, in that order; exchanging the two flags
// still compiles and turns bold into italic. This differs from kSans in weight alone, which is how
// the table tells the first tab caption from the other four. kSans itself equals the FontSpec
// defaults, so rows without a font look the same as rows that name it.
constexpr FontSpec kSansBold{"MS Sans Serif", 8.25, true, false};
// There are 20 twips to a point, so font sizes can be checked against the boxes: 9.75 points are
// 195 twips, which fit the 255-twip number boxes with 60 to spare. The connection message uses
// this font as well, so a larger size also reduces how much text fits there.
constexpr FontSpec kSans975Bold{"MS Sans Serif", 9.75, true, false};
// Font of the "Fouls" and "Time Outs" captions. Each caption box also holds a Label14 number:
// Label22_0 runs from 2220 to 3690 and its number from 3300 to 3675, leaving 1080 twips for the
// words. Some texts are pushed into place with spaces, whose width depends on the font, so a
// change here can slide words under the number.
constexpr FontSpec kArial975Bold{"Arial", 9.75, true, false};
// Regular weight for the small scoreboard texts: the period and possession captions and
// lblFeedHealth. At 8.25 points it needs about 165 twips of height and so fits the 225-twip box of
// Label22_4, the lowest of the three.
constexpr FontSpec kArial{"Arial", 8.25, false, false};
// Here the last flag is the one that is set, giving italic without bold. It belongs to lblLive,
// whose box is just 495 twips wide; a longer text than "Rec" may need a smaller size or a wider
// row.
constexpr FontSpec kArialItalic{"Arial", 8.25, false, true};
// Size of the two possession arrows. The whole number 12 is accepted in braces for a double
// because it is a constant that converts exactly; a run-time int in the same place would be
// rejected as a narrowing conversion.
constexpr FontSpec kArial12Bold{"Arial", 12, true, false};
// Label2_0 carries six column captions in one string, spaced out with blanks to stand over the
// boxes of txtRunsGiven_17 to txtRunsGiven_28, which run from 8115 to 12085. Their alignment rests
// on the character widths of this font, so another family, size or weight means spacing that
// string again.
constexpr FontSpec kArialBold{"Arial", 8.25, true, false};
// Marks the "Final" column caption, together with its black colour. At 9 points it is slightly
// larger than the 8.25 of the period captions beside it, still well within the shared 240-twip
// caption height.
constexpr FontSpec kArial9Italic{"Arial", 9, false, true};
// The big score digits: 48 points are 960 twips in a label 1155 high. A condensed face helps three
// digits fit into 1905 twips. On a system without the family Qt picks a substitute, which may be
// wider, so check a score above 99 before changing the size or the box.
constexpr FontSpec kScore{"QuickType II Condensed", 48, false, false};
// The game clock, 26.25 points or 525 twips in a box 585 high, which leaves little room to grow.
// The width of 1395 is meant for a text such as "20:00"; a longer format has to be tried against
// it, and Shape1 must be widened along with lblTime.
constexpr FontSpec kClock{"Times New Roman", 26.25, true, false};
// Used for the period digit alone. 14.25 points take 285 twips of the 345-twip height, and the box
// is also just 285 wide, so it suits a single character better than a longer text.
constexpr FontSpec kPeriod{"Microsoft Sans Serif", 14.25, false, false};
// Font of the header cells and of the name, points and foul cells, so one change restyles both
// player panels evenly. Its 195 twips sit in rows of kRowH, 300; beyond 15 points the text would
// be taller than the row.
constexpr FontSpec kPanel{"Microsoft Sans Serif", 9.75, false, false};
// Font of the line-score boxes, of the date, time and location fields, and of lblRunsScored. One
// of the two "Final" cells is a text box and the other a label, so sharing the font is part of
// what makes them look alike.
constexpr FontSpec kLineCell{"Microsoft Sans Serif", 9, false, false};
// Bold form of kLineCell at the same 9 points, for the team names that start the two line-score
// rows. Keeping the sizes equal keeps a name level with the numbers to its right.
constexpr FontSpec kLineTeam{"Microsoft Sans Serif", 9, true, false};
// A narrow face gets more columns into the two player grids and the two statistics grids.
// GridEvents_2 names no font and so falls back to the FontSpec default; it does not follow a
// change made here.
constexpr FontSpec kNarrow{"Arial Narrow", 8.25, false, false};
// For txtBoxScore and txtPlaybyPlay. Text set in columns with blanks lines up only when each
// character has the same width, so a replacement must be a fixed-pitch family too.
constexpr FontSpec kFixedPitch{"Courier New", 8.25, false, false};

// Middle band rows: headers at 1500, name rows k = 1..5 below.
constexpr int kHeaderTop = 1500;
// The step is 330, which is kRowH plus a gap of 30: the header at 1500 gives 1830 for the first
// row, and the fifth ends at 3150 + 300 = 3450, 60 above the grids at 3510. These are separate
// literals, so moving the header moves neither the rows nor the grids. Name labels count from 1
// but points and fouls from 0: row 2 holds lblName_2 with lblPts_1 on the left, and lblName_7 with
// lblPts_6 on the right.
constexpr int kRow1 = 1830, kRow2 = 2160, kRow3 = 2490, kRow4 = 2820, kRow5 = 3150;
// Must stay below the step of 330 or neighbouring rows overlap. Within a row the name label spans
// the whole panel, 4680 twips, and is listed before the points and foul cells, so it lies in front
// of them. Making those hidden cells visible therefore shows nothing new until the name label is
// narrowed or moved.
constexpr int kRowH = 300;

// Line score rows on the Games/Settings panel: second team above, first below.
constexpr int kUpper = 315, kLower = 645, kCellH = 330;

// Shared by StatGrid_0 and StatGrid_1. The rows store a bare pointer to the characters, which
// works because an array at namespace scope lives as long as the program; a pointer into a
// temporary string would not.
constexpr const char kStatTip[] = "Press Update first, then double tap to sort";
// Shared by two scoreboard captions, Label22_4 and Label22_5, so editing the text changes both
// tips. The digit between them, Label14_4, has a tip of its own.
constexpr const char kPeriodTip[] = "Click to change periods";

// One row per control, as the window lists them.
// clang-format off
constexpr ControlSpec kControls[] = {
    // ---- Scoreboard ----
    {.id = C::Picture3, .kind = K::Container, .left = 60, .top = 0, .width = 15225, .height = 1455, .back = kBoardBack},
    {.id = C::PhotoHome_0, .parent = C::Picture3, .kind = K::Image, .left = 20, .top = 25, .width = 1065, .height = 1335, .stretch = true},
    {.id = C::lblTeam_0, .parent = C::Picture3, .kind = K::Label, .left = 1110, .top = 120, .width = 3585, .height = 285, .text = "Home Team", .fore = kWhite, .font = kSans975Bold, .align = A::Center},
    {.id = C::Label14_0, .parent = C::Picture3, .kind = K::Label, .left = 3300, .top = 495, .width = 375, .height = 255, .text = "0", .back = kBoxBack, .fore = kGreen, .font = kSans975Bold, .align = A::Center},
    {.id = C::Label22_0, .parent = C::Picture3, .kind = K::Label, .left = 2220, .top = 480, .width = 1470, .height = 285, .text = "      Fouls", .back = kCaptionBox, .fore = kDarkRed, .font = kArial975Bold},
    {.id = C::lblBonusText_0, .parent = C::Picture3, .kind = K::Label, .left = 3990, .top = 510, .width = 345, .height = 255, .text = "B", .fore = kYellow, .font = kSans975Bold, .align = A::Center, .tip = "Bonus"},
    {.id = C::Label14_2, .parent = C::Picture3, .kind = K::Label, .left = 3300, .top = 885, .width = 375, .height = 255, .text = "0", .back = kBoxBack, .fore = kGreen, .font = kSans975Bold, .align = A::Center},
    {.id = C::Label22_2, .parent = C::Picture3, .kind = K::Label, .left = 2220, .top = 870, .width = 1470, .height = 285, .text = " Time Outs", .back = kCaptionBox, .fore = kDarkRed, .font = kArial975Bold},
    {.id = C::Label30_0, .parent = C::Picture3, .kind = K::Label, .left = 3780, .top = 900, .width = 765, .height = 255, .text = "0", .fore = kYellow, .font = kSans975Bold, .align = A::Center},
    {.id = C::lblScoreboard_0, .parent = C::Picture3, .kind = K::Label, .left = 4710, .top = 90, .width = 1905, .height = 1155, .text = "0", .back = kBlack, .fore = kScoreRed, .font = kScore, .align = A::Center, .tip = "Score"},
    {.id = C::lblScoreboard_2, .parent = C::Picture3, .kind = K::Label, .left = 6300, .top = 1020, .width = 255, .height = 195, .text = "0", .fore = kGrey, .align = A::Center, .tip = "Scoring Run"},
    {.id = C::lblLive, .parent = C::Picture3, .kind = K::Label, .left = 6750, .top = 780, .width = 495, .height = 225, .text = "Rec", .fore = rgb(128, 128, 0), .font = kArialItalic, .align = A::Center},
    {.id = C::lblTime, .parent = C::Picture3, .kind = K::Label, .left = 6870, .top = 90, .width = 1395, .height = 585, .text = "20:00", .back = kBlack, .fore = rgb(0, 255, 0), .font = kClock, .align = A::Center, .tip = "Game clock"},
    {.id = C::Shape1, .parent = C::Picture3, .kind = K::Shape, .left = 6780, .top = 75, .width = 1545, .height = 630, .fore = kCaptionBox},
    {.id = C::Label14_4, .parent = C::Picture3, .kind = K::Label, .left = 7410, .top = 720, .width = 285, .height = 345, .text = "0", .back = kBoxBack, .fore = kYellow, .font = kPeriod, .align = A::Center, .tip = "Period"},
    {.id = C::Label22_4, .parent = C::Picture3, .kind = K::Label, .left = 7740, .top = 780, .width = 645, .height = 225, .text = "Period", .fore = kWhite, .font = kArial, .tip = kPeriodTip},
    {.id = C::lblBonus_0, .parent = C::Picture3, .kind = K::Label, .left = 7170, .top = 1020, .width = 165, .height = 300, .text = "<", .fore = kGrey, .font = kArial12Bold},
    {.id = C::Label22_5, .parent = C::Picture3, .kind = K::Label, .left = 7350, .top = 1050, .width = 435, .height = 255, .text = "Poss", .fore = kWhite, .font = kArial, .align = A::Center, .tip = kPeriodTip},
    {.id = C::lblBonus_1, .parent = C::Picture3, .kind = K::Label, .left = 7800, .top = 1020, .width = 165, .height = 300, .text = ">", .fore = kGrey, .font = kArial12Bold},
    {.id = C::lblScoreboard_3, .parent = C::Picture3, .kind = K::Label, .left = 8520, .top = 1020, .width = 255, .height = 195, .text = "0", .fore = kGrey, .align = A::Center, .tip = "Scoring Run"},
    {.id = C::lblScoreboard_1, .parent = C::Picture3, .kind = K::Label, .left = 8520, .top = 90, .width = 1905, .height = 1155, .text = "0", .back = kBlack, .fore = kScoreRed, .font = kScore, .align = A::Center, .tip = "Score"},
    {.id = C::Label30_1, .parent = C::Picture3, .kind = K::Label, .left = 10710, .top = 900, .width = 765, .height = 255, .text = "0", .fore = kYellow, .font = kSans975Bold, .align = A::Center},
    {.id = C::lblBonusText_1, .parent = C::Picture3, .kind = K::Label, .left = 10920, .top = 510, .width = 375, .height = 255, .text = "B", .fore = kYellow, .font = kSans975Bold, .align = A::Center, .tip = "Bonus"},
    {.id = C::lblTeam_1, .parent = C::Picture3, .kind = K::Label, .left = 10470, .top = 120, .width = 3585, .height = 285, .text = "Visitor", .fore = kWhite, .font = kSans975Bold, .align = A::Center},
    {.id = C::Label14_1, .parent = C::Picture3, .kind = K::Label, .left = 11580, .top = 495, .width = 375, .height = 255, .text = "0", .back = kBoxBack, .fore = kGreen, .font = kSans975Bold, .align = A::Center},
    {.id = C::Label22_1, .parent = C::Picture3, .kind = K::Label, .left = 11565, .top = 480, .width = 1470, .height = 285, .text = "       Fouls  ", .back = kCaptionBox, .fore = kDarkRed, .font = kArial975Bold, .align = A::Center},
    {.id = C::Label14_3, .parent = C::Picture3, .kind = K::Label, .left = 11580, .top = 885, .width = 375, .height = 255, .text = "0", .back = kBoxBack, .fore = kGreen, .font = kSans975Bold, .align = A::Center},
    {.id = C::Label22_3, .parent = C::Picture3, .kind = K::Label, .left = 11565, .top = 870, .width = 1470, .height = 285, .text = "Time Outs ", .back = kCaptionBox, .fore = kDarkRed, .font = kArial975Bold, .align = A::Right},
    {.id = C::PhotoVisitor_0, .parent = C::Picture3, .kind = K::Image, .left = 14050, .top = 25, .width = 1065, .height = 1335, .stretch = true},
    // Feed health: how long ago the last good poll was (Picture3's free strip under the home team's boxes).
    {.id = C::lblFeedHealth, .parent = C::Picture3, .kind = K::Label, .left = 1110, .top = 1185, .width = 3585, .height = 240, .visible = false, .fore = kFeedHealthyColor, .font = kArial, .align = A::Right},

    // ---- Middle band: left player panel ----
    {.id = C::Label1_2, .kind = K::Label, .left = 60, .top = kHeaderTop, .width = 4680, .height = kRowH, .text = "Player", .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::Label1_6, .kind = K::Label, .left = 60, .top = kHeaderTop, .width = 495, .height = kRowH, .text = "Pts", .visible = false, .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::Label1_4, .kind = K::Label, .left = 600, .top = kHeaderTop, .width = 495, .height = kRowH, .text = "Foul", .visible = false, .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblName_1, .kind = K::Label, .left = 60, .top = kRow1, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblName_2, .kind = K::Label, .left = 60, .top = kRow2, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblName_3, .kind = K::Label, .left = 60, .top = kRow3, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblName_4, .kind = K::Label, .left = 60, .top = kRow4, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblName_5, .kind = K::Label, .left = 60, .top = kRow5, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblPts_0, .kind = K::Label, .left = 60, .top = kRow1, .width = 495, .height = kRowH, .text = "40", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblPts_1, .kind = K::Label, .left = 60, .top = kRow2, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblPts_2, .kind = K::Label, .left = 60, .top = kRow3, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblPts_3, .kind = K::Label, .left = 60, .top = kRow4, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblPts_4, .kind = K::Label, .left = 60, .top = kRow5, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblFoul_0, .kind = K::Label, .left = 600, .top = kRow1, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblFoul_1, .kind = K::Label, .left = 600, .top = kRow2, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblFoul_2, .kind = K::Label, .left = 600, .top = kRow3, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblFoul_3, .kind = K::Label, .left = 600, .top = kRow4, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblFoul_4, .kind = K::Label, .left = 600, .top = kRow5, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::GridEvents_0, .kind = K::Grid, .left = 60, .top = 3510, .width = 4685, .height = 1485, .back = kWhite, .font = kNarrow},

    // ---- Middle band: court picture and transport bar ----
    {.id = C::Label1_0, .kind = K::Label, .left = 4770, .top = kHeaderTop, .width = 5775, .height = kRowH, .text = "Event", .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::Picture2, .kind = K::Container, .left = 4770, .top = 1830, .width = 5775, .height = 3180, .back = kCourt, .font = kSansBold},
    {.id = C::lblEventNo, .parent = C::Picture2, .kind = K::Label, .left = 150, .top = 2880, .width = 765, .height = 255, .text = "-", .font = kSansBold, .align = A::Center},
    {.id = C::lblGood, .parent = C::Picture2, .kind = K::Label, .left = 3420, .top = 150, .width = 1005, .height = 285, .text = "Good!", .visible = false, .font = kSans975Bold},
    {.id = C::lblPlayer, .parent = C::Picture2, .kind = K::Label, .left = 2070, .top = 2850, .width = 1725, .height = 345, .visible = false, .font = kSansBold, .align = A::Center},
    {.id = C::lblEvent, .parent = C::Picture2, .kind = K::Label, .left = 1290, .top = 2850, .width = 3225, .height = 315, .visible = false, .font = kSansBold, .align = A::Center},
    {.id = C::imgBall, .parent = C::Picture2, .kind = K::Image, .left = 120, .top = 210, .width = 345, .height = 360, .stretch = true},
    {.id = C::lblShot, .parent = C::Picture2, .kind = K::Label, .left = 150, .top = 2580, .width = 765, .height = 255, .text = "0", .visible = false, .font = kSansBold},
    // How far the replay is behind the live end, above the event number.
    {.id = C::lblBehindLive, .parent = C::Picture2, .kind = K::Label, .left = 150, .top = 2330, .width = 4200, .height = 240, .visible = false, .fore = kDarkRed, .font = kSansBold},
    // Why the viewer could not connect, and what to do, over the court.
    {.id = C::lblConnectFailure, .parent = C::Picture2, .kind = K::Label, .left = 450, .top = 600, .width = 4875, .height = 1680, .visible = false, .back = kFailureBack, .fore = kFailureText, .font = kSans975Bold, .align = A::Center, .border = true},
    {.id = C::Picture1, .kind = K::Container, .left = 4770, .top = 5020, .width = 5775, .height = 405, .back = kBoardBack},
    {.id = C::Image1_0, .parent = C::Picture1, .kind = K::Image, .left = 30, .top = -30, .width = 615, .height = 375, .stretch = true},
    {.id = C::Image1_1, .parent = C::Picture1, .kind = K::Image, .left = 90, .top = -30, .width = 615, .height = 375, .visible = false, .stretch = true},
    {.id = C::Picture5, .parent = C::Picture1, .kind = K::Container, .left = 5100, .top = 0, .width = 375, .height = 325, .back = kSpinnerBack},
    {.id = C::lblTimeIndicator, .parent = C::Picture5, .kind = K::Label, .left = 60, .top = 60, .width = 285, .height = 285, .text = "10", .font = kSansBold, .align = A::Center, .tip = "Seconds between two events in playback"},
    {.id = C::HScroll1, .parent = C::Picture1, .kind = K::HScrollBar, .left = 4860, .top = 0, .width = 855, .height = 345, .tip = "Seconds between two events: one more or one less"},
    {.id = C::cmdPlay_6, .parent = C::Picture1, .kind = K::Button, .left = 4890, .top = 0, .width = 825, .height = 345, .text = "Speed: 1", .tip = "Adjust the playback speed"},
    {.id = C::cmdPlay_5, .parent = C::Picture1, .kind = K::Button, .left = 3750, .top = 0, .width = 1100, .height = 345, .text = "Go to Top", .tip = "Restart the game from the beginning"},
    {.id = C::cmdPlay_4, .parent = C::Picture1, .kind = K::Button, .left = 2760, .top = 0, .width = 975, .height = 345, .text = ">"},
    {.id = C::cmdPlay_3, .parent = C::Picture1, .kind = K::Button, .left = 1830, .top = 0, .width = 915, .height = 345, .text = "<"},
    {.id = C::cmdPlay_1, .parent = C::Picture1, .kind = K::Button, .left = 1830, .top = 0, .width = 795, .height = 345, .text = "Pause"},
    {.id = C::cmdPlay_0, .parent = C::Picture1, .kind = K::Button, .left = 1830, .top = 0, .width = 825, .height = 345, .text = "Play"},
    {.id = C::cmdPlay_2, .parent = C::Picture1, .kind = K::Button, .left = 720, .top = 0, .width = 1095, .height = 345, .text = "Go to Live", .tip = "Jump to the live events"},

    // ---- Middle band: right player panel ----
    {.id = C::Label1_3, .kind = K::Label, .left = 10590, .top = kHeaderTop, .width = 4680, .height = kRowH, .text = "Player", .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::Label1_1, .kind = K::Label, .left = 14250, .top = kHeaderTop, .width = 495, .height = kRowH, .text = "Foul", .visible = false, .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::Label1_5, .kind = K::Label, .left = 14790, .top = kHeaderTop, .width = 495, .height = kRowH, .text = "Pts", .visible = false, .back = kCaptionBox, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblName_6, .kind = K::Label, .left = 10590, .top = kRow1, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblName_7, .kind = K::Label, .left = 10590, .top = kRow2, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblName_8, .kind = K::Label, .left = 10590, .top = kRow3, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblName_9, .kind = K::Label, .left = 10590, .top = kRow4, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblName_10, .kind = K::Label, .left = 10590, .top = kRow5, .width = 4680, .height = kRowH, .text = "Name", .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblFoul_5, .kind = K::Label, .left = 14250, .top = kRow1, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblFoul_6, .kind = K::Label, .left = 14250, .top = kRow2, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblFoul_7, .kind = K::Label, .left = 14250, .top = kRow3, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblFoul_8, .kind = K::Label, .left = 14250, .top = kRow4, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblFoul_9, .kind = K::Label, .left = 14250, .top = kRow5, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblPts_5, .kind = K::Label, .left = 14790, .top = kRow1, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblPts_6, .kind = K::Label, .left = 14790, .top = kRow2, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblPts_7, .kind = K::Label, .left = 14790, .top = kRow3, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblPts_8, .kind = K::Label, .left = 14790, .top = kRow4, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::lblPts_9, .kind = K::Label, .left = 14790, .top = kRow5, .width = 495, .height = kRowH, .text = "0", .visible = false, .back = kPanelLabel, .font = kPanel, .align = A::Center, .border = true},
    {.id = C::GridEvents_1, .kind = K::Grid, .left = 10590, .top = 3510, .width = 4695, .height = 1485, .back = kWhite, .font = kNarrow},

    // ---- Tab strip ----
    {.id = C::Picture4, .kind = K::Container, .left = 20, .top = 5220, .width = 15245, .height = 320, .fore = kWhite, .font = kSansBold},
    {.id = C::lblCareerStats_0, .parent = C::Picture4, .kind = K::Label, .left = 30, .top = 15, .width = 2205, .height = 270, .text = "Home Team", .fore = kTabText, .font = kSansBold, .align = A::Center},
    {.id = C::lblCareerStats_1, .parent = C::Picture4, .kind = K::Label, .left = 2430, .top = 15, .width = 2220, .height = 270, .text = "Visiting Team", .fore = kTabText, .font = kSans, .align = A::Center},
    {.id = C::lblCareerStats_3, .parent = C::Picture4, .kind = K::Label, .left = 10680, .top = 15, .width = 1470, .height = 270, .text = "Games/Settings", .fore = kTabText, .font = kSans, .align = A::Center},
    {.id = C::lblCareerStats_4, .parent = C::Picture4, .kind = K::Label, .left = 12390, .top = 15, .width = 1515, .height = 270, .text = "Play by Play", .fore = kTabText, .font = kSans, .align = A::Center},
    {.id = C::lblCareerStats_2, .parent = C::Picture4, .kind = K::Label, .left = 14070, .top = 15, .width = 1155, .height = 270, .text = "BoxScore", .visible = false, .fore = kTabText, .font = kSans, .align = A::Center},
    {.id = C::shpTab, .parent = C::Picture4, .kind = K::Shape, .left = 10, .top = 0, .width = 2265, .height = 345, .fore = kBlack},
    {.id = C::pctTabLine, .parent = C::Picture4, .kind = K::Picture, .left = 30, .top = 300, .width = 2250, .height = 60},
    {.id = C::Line1, .parent = C::Picture4, .kind = K::Line, .left = 0, .top = 300, .width = 15280, .height = 0, .fore = kBlack},

    // ---- Tab panels ----
    {.id = C::pctOptions_0, .kind = K::Container, .left = 30, .top = 5520, .width = 15225, .height = 1545},
    {.id = C::StatGrid_0, .parent = C::pctOptions_0, .kind = K::Grid, .left = 90, .top = 60, .width = 14895, .height = 1395, .font = kNarrow, .tip = kStatTip},
    {.id = C::pctOptions_1, .kind = K::Container, .left = 30, .top = 5520, .width = 15225, .height = 1545, .visible = false},
    {.id = C::StatGrid_1, .parent = C::pctOptions_1, .kind = K::Grid, .left = 90, .top = 60, .width = 14955, .height = 1425, .font = kNarrow, .tip = kStatTip},
    {.id = C::pctOptions_2, .kind = K::Container, .left = 30, .top = 5520, .width = 15225, .height = 1545, .visible = false},
    {.id = C::txtBoxScore, .parent = C::pctOptions_2, .kind = K::MultiLineTextBox, .left = 60, .top = 30, .width = 15075, .height = 1425, .font = kFixedPitch},
    {.id = C::pctOptions_3, .kind = K::Container, .left = 30, .top = 5520, .width = 15225, .height = 1545, .visible = false},
    // Line score: column captions.
    {.id = C::Label2_20, .parent = C::pctOptions_3, .kind = K::Label, .left = 3750, .top = 60, .width = 630, .height = 240, .text = "Final", .fore = kBlack, .font = kArial9Italic, .align = A::Center},
    {.id = C::Label2_1, .parent = C::pctOptions_3, .kind = K::Label, .left = 4410, .top = 60, .width = 480, .height = 240, .text = "1st", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.id = C::Label2_2, .parent = C::pctOptions_3, .kind = K::Label, .left = 4920, .top = 60, .width = 480, .height = 240, .text = "2nd", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.id = C::Label2_3, .parent = C::pctOptions_3, .kind = K::Label, .left = 5430, .top = 60, .width = 480, .height = 240, .text = "3rd", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.id = C::Label2_4, .parent = C::pctOptions_3, .kind = K::Label, .left = 5970, .top = 60, .width = 480, .height = 240, .text = "4th", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.id = C::Label2_5, .parent = C::pctOptions_3, .kind = K::Label, .left = 6450, .top = 60, .width = 480, .height = 240, .text = "OT", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.id = C::Label2_6, .parent = C::pctOptions_3, .kind = K::Label, .left = 6990, .top = 60, .width = 480, .height = 240, .text = "OT", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.id = C::Label2_7, .parent = C::pctOptions_3, .kind = K::Label, .left = 7500, .top = 60, .width = 480, .height = 240, .text = "OT", .fore = kNavy, .font = kArialBold, .align = A::Center},
    {.id = C::Label2_0, .parent = C::pctOptions_3, .kind = K::Label, .left = 8010, .top = 60, .width = 4110, .height = 240, .text = "     Paint     off-TO  2nd-Ch   Trans   Bench     Ucst ", .fore = kNavy, .font = kArialBold},
    // Line score: team rows, date and time, the "Final" cells.
    {.id = C::lblTeam_3, .parent = C::pctOptions_3, .kind = K::Label, .left = 2220, .top = kUpper, .width = 1575, .height = 345, .text = "Visitor", .font = kLineTeam},
    {.id = C::lblTeam_2, .parent = C::pctOptions_3, .kind = K::Label, .left = 2220, .top = kLower, .width = 1575, .height = 330, .text = "Home", .font = kLineTeam},
    {.id = C::Label2_8, .parent = C::pctOptions_3, .kind = K::Label, .left = 150, .top = kUpper, .width = 735, .height = kCellH, .text = "Date", .font = kLineCell, .align = A::Center},
    {.id = C::txtRunsGiven_1, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 930, .top = kUpper, .width = 945, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::Label2_9, .parent = C::pctOptions_3, .kind = K::Label, .left = 150, .top = 630, .width = 735, .height = kCellH, .text = "Time", .font = kLineCell, .align = A::Center},
    {.id = C::txtRunsGiven_2, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 930, .top = 630, .width = 945, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_0, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 3765, .top = kUpper, .width = 610, .height = 340, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::lblRunsScored, .parent = C::pctOptions_3, .kind = K::Label, .left = 3765, .top = kLower, .width = 615, .height = kCellH, .back = kWhite, .font = kLineCell, .align = A::Center, .border = true},
    // Line score: periods 1st..4th and three overtimes (odd: second team, even: first team).
    {.id = C::txtRunsGiven_3, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 4365, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_4, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 4365, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_5, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 4890, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_6, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 4890, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_7, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 5415, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_8, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 5415, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_9, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 5940, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_10, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 5940, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_11, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 6435, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_12, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 6435, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_13, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 6960, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_14, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 6960, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_15, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 7485, .top = kUpper, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_16, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 7485, .top = kLower, .width = 535, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    // Line score: the six scoring factors.
    {.id = C::txtRunsGiven_17, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 8115, .top = kUpper, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_18, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 8115, .top = kLower, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_19, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 8775, .top = kUpper, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_20, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 8775, .top = kLower, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_21, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 9435, .top = kUpper, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_22, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 9435, .top = kLower, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_23, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 10095, .top = kUpper, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_24, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 10095, .top = kLower, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_25, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 10755, .top = kUpper, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_26, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 10755, .top = kLower, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_27, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 11415, .top = kUpper, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::txtRunsGiven_28, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 11415, .top = kLower, .width = 670, .height = kCellH, .font = kLineCell, .align = A::Center, .border = true},
    {.id = C::lblWhoisHome_2, .parent = C::pctOptions_3, .kind = K::Label, .left = 2820, .top = 30, .width = 375, .height = 255, .text = "-", .align = A::Center},
    {.id = C::txtLocation, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 150, .top = 960, .width = 1725, .height = 330, .font = kLineCell},
    // Settings.
    {.id = C::lblSetTime, .parent = C::pctOptions_3, .kind = K::Label, .left = 150, .top = 30, .width = 375, .height = 255, .text = "10", .tip = "update every X seconds"},
    {.id = C::Label5, .parent = C::pctOptions_3, .kind = K::Label, .left = 12360, .top = 60, .width = 2865, .height = 255, .text = "Enter Customer Serial Number below"},
    {.id = C::Label3, .parent = C::pctOptions_3, .kind = K::Label, .left = 12330, .top = 315, .width = 1035, .height = 255, .text = "Team Code"},
    {.id = C::txtCode, .parent = C::pctOptions_3, .kind = K::TextBox, .left = 13410, .top = 315, .width = 1575, .height = 345, .text = kDemoTeamCode, .back = kWhite, .align = A::Center, .border = true},
    {.id = C::Label4, .parent = C::pctOptions_3, .kind = K::Label, .left = 12330, .top = 645, .width = 1035, .height = 255, .text = "Update Rate"},
    {.id = C::VScroll1, .parent = C::pctOptions_3, .kind = K::VScrollBar, .left = 13800, .top = 690, .width = 195, .height = 315, .tip = "Seconds between two events: one more or one less"},
    {.id = C::lblIndicator, .parent = C::pctOptions_3, .kind = K::Label, .left = 14010, .top = 720, .width = 165, .height = 255, .text = "+", .font = kSansBold, .align = A::Center},
    {.id = C::cmdCancel, .parent = C::pctOptions_3, .kind = K::Button, .left = 14220, .top = 690, .width = 765, .height = 315, .text = "Stop", .tip = "Stop checking online for game updates"},
    {.id = C::lblStatus, .parent = C::pctOptions_3, .kind = K::Label, .left = 1950, .top = 990, .width = 11475, .height = 285, .text = "Starting WebCast", .align = A::Center},
    {.id = C::lblAds, .parent = C::pctOptions_3, .kind = K::Label, .left = 14790, .top = 1020, .width = 255, .height = 255, .text = "0", .visible = false},
    {.id = C::pctOptions_4, .kind = K::Container, .left = 30, .top = 5520, .width = 15225, .height = 1545, .visible = false},
    {.id = C::txtPlaybyPlay, .parent = C::pctOptions_4, .kind = K::MultiLineTextBox, .left = 60, .top = 30, .width = 15075, .height = 1335, .font = kFixedPitch},

    // ---- Bottom band ----
    {.id = C::Image2, .kind = K::Image, .left = 60, .top = 6990, .width = 2205, .height = 1455, .border = true, .stretch = true},
    {.id = C::Photo, .kind = K::Image, .left = 2370, .top = 6990, .width = 11475, .height = 1515, .border = true},
    {.id = C::lblVersion, .kind = K::Label, .left = 14280, .top = 7050, .width = 855, .height = 285, .text = "1.0", .fore = kScoreRed, .font = kSansBold},
    {.id = C::cmdUpdates, .kind = K::Button, .left = 14280, .top = 7290, .width = 915, .height = 375, .text = "Updates", .visible = false, .tip = "Update your webcast software online"},
    {.id = C::cmdPrint_0, .kind = K::Button, .left = 14280, .top = 7710, .width = 915, .height = 375, .text = "Print", .tip = "Print Box Score"},
    {.id = C::cmdPrint_1, .kind = K::Button, .left = 13290, .top = 8100, .width = 915, .height = 375, .text = "Events", .visible = false, .tip = "View Play-by-Play events"},
    {.id = C::Command1, .kind = K::Button, .left = 14280, .top = 8130, .width = 915, .height = 375, .text = "Exit"},
    {.id = C::GridEvents_2, .kind = K::Grid, .left = 2370, .top = 7080, .width = 11415, .height = 1395, .visible = false, .back = kLogBack},

    // ---- Timers ----
    {.id = C::Timer1, .kind = K::Timer, .enabled = false},
    {.id = C::Timer2, .kind = K::Timer, .enabled = false},
};
// clang-format on

// Row i describes the control with identifier i: every control has exactly
// one row, and the rows keep the stacking order of the identifiers.
constexpr bool rowsFollowTheIdentifiers()
{
    // The bound is the table's own length and not kControlCount, so a table that is too short is
    // never read past its end. That would not even compile here, but it would hide the clear
    // message of the assertion.
    for (size_t i = 0; i < std::size(kControls); ++i) {
        // The enumerators have no explicit values, so they count up from 0 without gaps and
        // ControlId(i) is the i-th name of the list. If the rows of lblTeam_0 (2) and Label14_0
        // (3) were exchanged, the test would fail at i = 2. A duplicated row, or one left out in
        // the middle, shifts its successors and is caught the same way.
        if (kControls[i].id != ControlId(i))
            return false;
    }
    // The loop alone would accept a table that stops early. Without the row for Timer2, for
    // example, each remaining row still matches its index, but the length is one less than
    // kControlCount and the result is false. The cast avoids comparing a signed with an unsigned
    // number.
    return std::size(kControls) == size_t(kControlCount);
}
// Stops the build instead of letting controlSpec() return the wrong row, as that function indexes
// without a check. To add a control, put its name in AMB_CONTROLS and its row at the same place
// here, with the fields in the order ControlSpec declares them. What is not checked: that a parent
// precedes its children, that it is a container, and that boxes do not overlap by accident.
static_assert(rowsFollowTheIdentifiers(), "the control table and control_id.h disagree");

} // namespace

// Walking the view from the front meets each container before the controls inside it, so a parent
// can be looked up while its children are being created. Stacking runs the other way from Qt's
// habit: a newly created child widget goes on top of its older siblings, while here the earlier
// row is in front, so code that creates widgets in row order must restack them.
std::span<const ControlSpec> controlTable()
{
    // The array converts to a span that carries its address and length, so nothing is copied. The
    // data is a compile-time constant with static storage: the view, and references taken from it,
    // stay valid for the whole run and can be used even while other static objects are being
    // initialised.
    return kControls;
}

} // namespace amb
