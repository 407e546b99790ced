#pragma once

#include "core/png_chunks.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <ctime>

namespace quillane {

// The largest picture of the screen taken from the desktop: enough for several 8K monitors,
// small enough that a huge or crafted file cannot take the machine's memory.
inline constexpr int kLargestPortalPictureSide = 16384;
inline constexpr qint64 kLargestPortalPicturePixels = qint64(8192) * 8192;
inline constexpr qint64 kLargestPortalPictureFile = qint64(256) * 1024 * 1024;
// What the decoded picture may take (four bytes a pixel, eight at 16 bits a channel).
inline constexpr qint64 kLargestPortalPictureBytes = kLargestPortalPicturePixels * 4;
// Room for what a file holds beside its pixels (text, an ICC profile): it is passed over unread,
// but a file past its pixels' data and this is not a screenshot.
inline constexpr qint64 kPortalPictureMetadataAllowance = qint64(16) * 1024 * 1024;

// Why a picture file handed over by the desktop was not taken.
enum class PortalFileProblem { None, NotAFile, TooLarge, NotAPicture, NotTheScreen };

struct PortalFile {
    QImage picture;
    PortalFileProblem problem = PortalFileProblem::None;
    // The picture's size as its header gives it, once read, and the screen it was held against.
    QSize size;
    QSize screen;
};

// A portal's picture from any bytes: a PNG only (what every desktop's portal writes), its header
// checked first, its chunks walked so that only the pixels reach the decoder (see png_chunks.h).
// Time and memory follow the header's pixels, never the file's other content. With a valid
// `screen`, a picture not of its shape (HasScreenShape) is refused before decoding, and the picture
// comes back at the screen's size.
PortalFile ReadPortalPicture(ByteSource& source, QSize screen = QSize());

// Reads the picture a file:// address names: only a regular file, never through a link, as
// ReadPortalPicture does. The file is removed afterwards when it is one the desktop made for this
// request: a regular file of this user's, written at or after `requestStart`
// (CLOCK_REALTIME_COARSE), still the one that was read.
PortalFile TakePortalPictureFile(const QString& uri, const timespec& requestStart, QSize screen = QSize());

// The picture brought to the screen's pixels when HasScreenShape allows it, else a null picture.
// Each pixel keeps a colour the screen showed, as the loupe and the gap tool need.
QImage FitPortalPictureToScreen(const QImage& picture, QSize screen);

// What the user reads when the picture is not of the screen's shape, in the interface language.
QString PortalPictureShapeProblem(QSize picture, QSize screen);

} // namespace quillane
