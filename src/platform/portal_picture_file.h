#pragma once

#include <QImage>
#include <QString>

#include <ctime>

namespace quillane {

// The largest picture of the screen taken from the desktop: enough for several 8K monitors,
// small enough that a huge or crafted file cannot take the machine's memory.
inline constexpr int kLargestPortalPictureSide = 16384;
inline constexpr qint64 kLargestPortalPicturePixels = qint64(8192) * 8192;
inline constexpr qint64 kLargestPortalPictureFile = qint64(256) * 1024 * 1024;

// Why a picture file handed over by the desktop was not taken.
enum class PortalFileProblem { None, NotAFile, TooLarge, NotAPicture };

struct PortalFile {
    QImage picture;
    PortalFileProblem problem = PortalFileProblem::None;
};

// Reads the picture a file:// address names: only a regular file, never through a link, within
// the size limits above (the picture's header is checked before anything is decoded). The file
// is removed afterwards when it is one the desktop made for this request: a regular file of this
// user's, written at or after `requestStart` (CLOCK_REALTIME_COARSE), still the one that was read.
PortalFile TakePortalPictureFile(const QString& uri, const timespec& requestStart);

} // namespace quillane
