// The users file and the version file of the server: the input cut in two,
// the first part read as a users file for a team code taken from its first
// line, the second as a version file.
#include "feed/server_resources.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    amb::fuzz::application();
    const auto [users, version] = amb::fuzz::halves(amb::fuzz::bytes(data, size));
    const QString usersText = QString::fromLatin1(users);
    const QString code = usersText.section(u'\n', 0, 0).left(14);
    const std::optional<QString> mode = amb::adModeFromUsersFile(usersText, code);
    if (mode && *mode != u"1" && *mode != u"2")
        __builtin_trap();
    (void)amb::updateNotice(QString::fromLatin1(version), QStringLiteral("1.0b"));
    return 0;
}
