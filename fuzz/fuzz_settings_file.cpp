// The settings file as the start-up reads it.
#include "feed/settings_file.h"
#include "fuzz_support.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    amb::fuzz::application();
    const QString path = amb::fuzz::scratchFolder() + QStringLiteral("/webcast.dat");
    QFile file(path);
    // When the file cannot be opened the input is skipped, so the reader never gets an earlier
    // input's file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(amb::fuzz::bytes(data, size));
    file.close();
    const std::optional<QString> code = amb::readSettingsFile(path);
    // Finding no code is fine; a code that still holds a carriage return traps.
    if (code && code->contains(u'\r'))
        __builtin_trap();
    return 0;
}
