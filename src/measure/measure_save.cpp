// Saving what was measured: the frozen screen with its pins, as a picture to share.
#include "measure_overlay.h"

#include "core/pictures_folder.h"
#include "platform/picture_file.h"
#include "platform/translation.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace quillane {
namespace {

QString ReasonFor(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return _("there is no space left");
    case EACCES:
    case EPERM:
    case EROFS:
        return _("there is no permission to write there");
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return _("it is not a folder");
    case ENOMEM:
        return _("there is not enough memory");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

QImage MeasureOverlay::pictureWithPins() const
{
    // Made as the overlay paints itself, from the tiles its pins were drawn into: the same pixels
    // on every monitor, where painting the pins afresh would smooth their edges a shade apart.
    QImage image(picture_.size(), picture_.format());
    if (image.isNull()) return image;
    QPainter painter(&image);
    painter.translate(-pictureOrigin_);
    pinnedLayer_.paint(painter, QRect(pictureOrigin_, picture_.size()));
    if (!pinnedLayer_.complete())
        for (const Part part : {Part::Lines, Part::Label})
            for (std::size_t i = 0; i < pinned_.size(); ++i) paintPinned(painter, i, part);
    return image;
}

void MeasureOverlay::savePicture()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    const std::string folder = PicturesFolder();
    SavedFile saved;
    const QImage image = pictureWithPins();
    QByteArray png;
    if (image.isNull()) {
        saved.error = ENOMEM;
    } else {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image)) saved.error = ENOMEM;
    }
    if (saved.error)
        saved.path = (folder.empty() || folder.back() == '/' ? folder : folder + '/') + PictureFileName(local, 1);
    else
        saved = SaveNewPicture(folder, local, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    const QString path = QFile::decodeName(QByteArray::fromStdString(saved.path));
    setNotice(saved.error ? _("Could not save %1: %2").arg(path, ReasonFor(saved.error)) : _("Saved as %1").arg(path));
}

} // namespace quillane
