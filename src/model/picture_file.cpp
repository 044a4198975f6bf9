#include "model/picture_file.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QMutex>

#include <algorithm>

namespace amb {

namespace {
qint64 bytesOf(QSize size)
{
    return qint64(size.width()) * size.height() * 4;
}

// Decoded pictures that are still shown somewhere, by file bytes and box:
// followed games of one server show the same advertisements and logo, and
// one decode serves them all. An entry nobody else holds goes at the next
// load, so the cache keeps nothing alive by itself.
class SharedDecodes
{
public:
    QImage find(const QByteArray &key)
    {
        QMutexLocker lock(&m_mutex);
        sweep();
        return m_images.value(key);
    }
    void add(const QByteArray &key, const QImage &image)
    {
        QMutexLocker lock(&m_mutex);
        m_images.insert(key, image);
    }

private:
    void sweep()
    {
        for (auto it = m_images.begin(); it != m_images.end();)
            it = it->isDetached() ? m_images.erase(it) : std::next(it);
    }
    QMutex m_mutex;
    QHash<QByteArray, QImage> m_images;
};

SharedDecodes &sharedDecodes()
{
    static SharedDecodes decodes;
    return decodes;
}

QImage decodePicture(QIODevice *device, QSize box)
{
    QImageReader::setAllocationLimit(kPictureAllocationLimitMiB);
    QImageReader reader(device);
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
} // namespace

QImage loadPictureFile(const QString &path, QSize box)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file this large is read from disk as it decodes, never whole.
    if (file.size() > qint64(kPictureAllocationLimitMiB) * 1024 * 1024)
        return decodePicture(&file, box);
    QByteArray bytes = file.readAll();
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)
                           + QByteArray::number(box.width()) + 'x'
                           + QByteArray::number(box.height());
    if (QImage shared = sharedDecodes().find(key); !shared.isNull())
        return shared;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QImage image = decodePicture(&buffer, box);
    if (!image.isNull())
        sharedDecodes().add(key, image);
    return image;
}

} // namespace amb
