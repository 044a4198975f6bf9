#include "model/picture_file.h"

#include <QImageReader>

#include <algorithm>

namespace amb {

namespace {
qint64 bytesOf(QSize size)
{
    return qint64(size.width()) * size.height() * 4;
}
} // namespace

QImage loadPictureFile(const QString &path, QSize box)
{
    QImageReader::setAllocationLimit(kPictureAllocationLimitMiB);
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid() && bytesOf(size) > qint64(kPictureAllocationLimitMiB) * 1024 * 1024)
        return {};
    if (!box.isEmpty()) {
        if (size.isValid() && (size.width() > box.width() || size.height() > box.height()))
            reader.setScaledSize(
                QSize(std::min(size.width(), box.width()), std::min(size.height(), box.height())));
    } else if (size.isValid() && bytesOf(size) > qint64(kNaturalPictureLimitMiB) * 1024 * 1024) {
        return {};
    }
    QImage image;
    if (!reader.read(&image))
        return {};
    // A file whose header gave no size is held to the same bounds.
    if (!box.isEmpty() && (image.width() > box.width() || image.height() > box.height()))
        image = image.scaled(std::min(image.width(), box.width()),
                             std::min(image.height(), box.height()), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    else if (box.isEmpty() && bytesOf(image.size()) > qint64(kNaturalPictureLimitMiB) * 1024 * 1024)
        return {};
    return image;
}

} // namespace amb
