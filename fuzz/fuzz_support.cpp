/*
 * Makes the application and the scratch folder on first call and keeps both for later inputs.
 */
#include "fuzz_support.h"

#include <QTemporaryDir>

namespace amb::fuzz {

QCoreApplication &application()
{
    // Static because QCoreApplication keeps referring to argc and argv.
    static int argc = 1;
    static char name[] = "ambrevion-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QCoreApplication(argc, argv);
    }();
    return *app;
}

QString scratchFolder()
{
    static QTemporaryDir *dir = new QTemporaryDir;
    return dir->path();
}

} // namespace amb::fuzz
