// Picture loading: the input as a picture file, decoded for a stretched box
// and at its natural size.
#include "fuzz_support.h"
#include "model/picture_file.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    amb::fuzz::application();
    const QString path = amb::fuzz::scratchFolder() + QStringLiteral("/home.bmp");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(amb::fuzz::bytes(data, size));
    file.close();
    const QSize box = amb::pictureBox(1065, 1335);
    const QImage boxed = amb::loadPictureFile(path, box);
    if (boxed.width() > box.width() || boxed.height() > box.height())
        __builtin_trap();
    const QImage natural = amb::loadPictureFile(path);
    if (qint64(natural.width()) * natural.height() * 4
        > qint64(amb::kNaturalPictureLimitMiB) * 1024 * 1024)
        __builtin_trap();
    return 0;
}
