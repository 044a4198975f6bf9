#pragma once
// The vocabulary of the window model: one identifier per control of the main
// window, in the order of the control table (front to back within each
// container). This list is the one place where control names are spelled:
// S(name) is a single control "name", M(family, i) the member "family(i)" of
// an indexed family. Code names a control as ctl::lblStatus, ctl::lblTeam_0,
// or, with an index known only at run time, ctl::lblName(i).
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

// clang-format off
#define AMB_CONTROLS(S, M) \
    S(Picture3) \
    M(PhotoHome, 0) \
    M(lblTeam, 0) \
    M(Label14, 0) \
    M(Label22, 0) \
    M(lblBonusText, 0) \
    M(Label14, 2) \
    M(Label22, 2) \
    M(Label30, 0) \
    M(lblScoreboard, 0) \
    M(lblScoreboard, 2) \
    S(lblLive) \
    S(lblTime) \
    S(Shape1) \
    M(Label14, 4) \
    M(Label22, 4) \
    M(lblBonus, 0) \
    M(Label22, 5) \
    M(lblBonus, 1) \
    M(lblScoreboard, 3) \
    M(lblScoreboard, 1) \
    M(Label30, 1) \
    M(lblBonusText, 1) \
    M(lblTeam, 1) \
    M(Label14, 1) \
    M(Label22, 1) \
    M(Label14, 3) \
    M(Label22, 3) \
    M(PhotoVisitor, 0) \
    S(lblFeedHealth) \
    M(Label1, 2) \
    M(Label1, 6) \
    M(Label1, 4) \
    M(lblName, 1) \
    M(lblName, 2) \
    M(lblName, 3) \
    M(lblName, 4) \
    M(lblName, 5) \
    M(lblPts, 0) \
    M(lblPts, 1) \
    M(lblPts, 2) \
    M(lblPts, 3) \
    M(lblPts, 4) \
    M(lblFoul, 0) \
    M(lblFoul, 1) \
    M(lblFoul, 2) \
    M(lblFoul, 3) \
    M(lblFoul, 4) \
    M(GridEvents, 0) \
    M(Label1, 0) \
    S(Picture2) \
    S(lblEventNo) \
    S(lblGood) \
    S(lblPlayer) \
    S(lblEvent) \
    S(imgBall) \
    S(lblShot) \
    S(lblBehindLive) \
    S(lblConnectFailure) \
    S(Picture1) \
    M(Image1, 0) \
    M(Image1, 1) \
    S(Picture5) \
    S(lblTimeIndicator) \
    S(HScroll1) \
    M(cmdPlay, 6) \
    M(cmdPlay, 5) \
    M(cmdPlay, 4) \
    M(cmdPlay, 3) \
    M(cmdPlay, 1) \
    M(cmdPlay, 0) \
    M(cmdPlay, 2) \
    M(Label1, 3) \
    M(Label1, 1) \
    M(Label1, 5) \
    M(lblName, 6) \
    M(lblName, 7) \
    M(lblName, 8) \
    M(lblName, 9) \
    M(lblName, 10) \
    M(lblFoul, 5) \
    M(lblFoul, 6) \
    M(lblFoul, 7) \
    M(lblFoul, 8) \
    M(lblFoul, 9) \
    M(lblPts, 5) \
    M(lblPts, 6) \
    M(lblPts, 7) \
    M(lblPts, 8) \
    M(lblPts, 9) \
    M(GridEvents, 1) \
    S(Picture4) \
    M(lblCareerStats, 0) \
    M(lblCareerStats, 1) \
    M(lblCareerStats, 3) \
    M(lblCareerStats, 4) \
    M(lblCareerStats, 2) \
    S(shpTab) \
    S(pctTabLine) \
    S(Line1) \
    M(pctOptions, 0) \
    M(StatGrid, 0) \
    M(pctOptions, 1) \
    M(StatGrid, 1) \
    M(pctOptions, 2) \
    S(txtBoxScore) \
    M(pctOptions, 3) \
    M(Label2, 20) \
    M(Label2, 1) \
    M(Label2, 2) \
    M(Label2, 3) \
    M(Label2, 4) \
    M(Label2, 5) \
    M(Label2, 6) \
    M(Label2, 7) \
    M(Label2, 0) \
    M(lblTeam, 3) \
    M(lblTeam, 2) \
    M(Label2, 8) \
    M(txtRunsGiven, 1) \
    M(Label2, 9) \
    M(txtRunsGiven, 2) \
    M(txtRunsGiven, 0) \
    S(lblRunsScored) \
    M(txtRunsGiven, 3) \
    M(txtRunsGiven, 4) \
    M(txtRunsGiven, 5) \
    M(txtRunsGiven, 6) \
    M(txtRunsGiven, 7) \
    M(txtRunsGiven, 8) \
    M(txtRunsGiven, 9) \
    M(txtRunsGiven, 10) \
    M(txtRunsGiven, 11) \
    M(txtRunsGiven, 12) \
    M(txtRunsGiven, 13) \
    M(txtRunsGiven, 14) \
    M(txtRunsGiven, 15) \
    M(txtRunsGiven, 16) \
    M(txtRunsGiven, 17) \
    M(txtRunsGiven, 18) \
    M(txtRunsGiven, 19) \
    M(txtRunsGiven, 20) \
    M(txtRunsGiven, 21) \
    M(txtRunsGiven, 22) \
    M(txtRunsGiven, 23) \
    M(txtRunsGiven, 24) \
    M(txtRunsGiven, 25) \
    M(txtRunsGiven, 26) \
    M(txtRunsGiven, 27) \
    M(txtRunsGiven, 28) \
    M(lblWhoisHome, 2) \
    S(txtLocation) \
    S(lblSetTime) \
    S(Label5) \
    S(Label3) \
    S(txtCode) \
    S(Label4) \
    S(VScroll1) \
    S(lblIndicator) \
    S(cmdCancel) \
    S(lblStatus) \
    S(lblAds) \
    M(pctOptions, 4) \
    S(txtPlaybyPlay) \
    S(Image2) \
    S(Photo) \
    S(lblVersion) \
    S(cmdUpdates) \
    M(cmdPrint, 0) \
    M(cmdPrint, 1) \
    S(Command1) \
    M(GridEvents, 2) \
    S(Timer1) \
    S(Timer2)

#define AMB_FAMILIES(F) \
    F(PhotoHome) \
    F(lblTeam) \
    F(Label14) \
    F(Label22) \
    F(lblBonusText) \
    F(Label30) \
    F(lblScoreboard) \
    F(lblBonus) \
    F(PhotoVisitor) \
    F(Label1) \
    F(lblName) \
    F(lblPts) \
    F(lblFoul) \
    F(GridEvents) \
    F(Image1) \
    F(cmdPlay) \
    F(lblCareerStats) \
    F(pctOptions) \
    F(StatGrid) \
    F(Label2) \
    F(txtRunsGiven) \
    F(lblWhoisHome) \
    F(cmdPrint)
// clang-format on

namespace amb {

enum class ControlId : quint16 {
#define AMB_SINGLE(name) name,
#define AMB_MEMBER(family, index) family##_##index,
    AMB_CONTROLS(AMB_SINGLE, AMB_MEMBER)
#undef AMB_SINGLE
#undef AMB_MEMBER
};

#define AMB_COUNT(...) +1
inline constexpr int kControlCount = 0 AMB_CONTROLS(AMB_COUNT, AMB_COUNT);
#undef AMB_COUNT

// The indexed families ("lblName" of lblName(1)..lblName(10)).
enum class Family : quint8 {
#define AMB_FAMILY(family) family,
    AMB_FAMILIES(AMB_FAMILY)
#undef AMB_FAMILY
};

struct FamilyMember {
    Family family;
    int index;
};

// The family and index of a member; nullopt for a single control.
std::optional<FamilyMember> familyOf(ControlId id);
// The member `index` of a family. An index the family does not have is a
// programming error: it asserts, and gives the family's first member.
ControlId familyMember(Family family, int index);

// The control's name as the window spells it: "lblTeam(0)", "cmdCancel".
QString controlName(ControlId id);
// The control a name stands for; nullopt for a name the table does not list.
std::optional<ControlId> controlIdFromName(QStringView name);

namespace ctl {
#define AMB_SINGLE(name) inline constexpr ControlId name = ControlId::name;
#define AMB_MEMBER(family, index)                                                                  \
    inline constexpr ControlId family##_##index = ControlId::family##_##index;
AMB_CONTROLS(AMB_SINGLE, AMB_MEMBER)
#undef AMB_SINGLE
#undef AMB_MEMBER

#define AMB_FAMILY(family)                                                                         \
    inline ControlId family(int index)                                                             \
    {                                                                                              \
        return familyMember(Family::family, index);                                                \
    }
AMB_FAMILIES(AMB_FAMILY)
#undef AMB_FAMILY
} // namespace ctl

} // namespace amb
