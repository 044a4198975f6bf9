#include "model/control_id.h"

#include <QHash>
#include <array>

namespace amb {

namespace {

struct Entry {
    const char *name;
    std::optional<FamilyMember> member;
};

// clang-format off
constexpr std::array<Entry, kControlCount> kEntries = {{
#define AMB_SINGLE(name) {#name, std::nullopt},
#define AMB_MEMBER(family, index) {#family "(" #index ")", FamilyMember{Family::family, index}},
    AMB_CONTROLS(AMB_SINGLE, AMB_MEMBER)
#undef AMB_SINGLE
#undef AMB_MEMBER
}};
// clang-format on

} // namespace

std::optional<FamilyMember> familyOf(ControlId id)
{
    return kEntries[size_t(id)].member;
}

ControlId familyMember(Family family, int index)
{
    // Members of a family are few (at most 29); the first one found is kept
    // as the fallback for an index the family does not have.
    std::optional<ControlId> first;
    for (size_t i = 0; i < kEntries.size(); ++i) {
        const auto &member = kEntries[i].member;
        if (!member || member->family != family)
            continue;
        if (member->index == index)
            return ControlId(i);
        if (!first)
            first = ControlId(i);
    }
    Q_ASSERT_X(false, "familyMember", "the family has no member with this index");
    return *first;
}

QString controlName(ControlId id)
{
    return QString::fromLatin1(kEntries[size_t(id)].name);
}

std::optional<ControlId> controlIdFromName(QStringView name)
{
    static const QHash<QString, ControlId> byName = [] {
        QHash<QString, ControlId> h;
        for (size_t i = 0; i < kEntries.size(); ++i)
            h.insert(QString::fromLatin1(kEntries[i].name), ControlId(i));
        return h;
    }();
    const auto it = byName.constFind(name.toString());
    if (it == byName.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace amb
