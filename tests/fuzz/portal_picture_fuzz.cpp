// libFuzzer target for the portal picture reader: any bytes are refused or give a picture of the
// size their header claims, within the limits, and the chunk walk never reads outside them. The
// first byte picks the screen the picture is held against.
#include "platform/portal_picture_file.h"

#include <QSize>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    static const QSize kScreens[] = {QSize(), QSize(16, 9), QSize(8, 8), QSize(1, 1)};
    const QSize screen = kScreens[data[0] % 4];
    quillane::MemorySource source(data + 1, size - 1);
    const quillane::PortalFile file = quillane::ReadPortalPicture(source, screen);
    if (file.problem != quillane::PortalFileProblem::None) {
        if (!file.picture.isNull()) std::abort();
        return 0;
    }
    if (file.picture.isNull()) std::abort();
    if (qint64(file.size.width()) * file.size.height() > quillane::kLargestPortalPicturePixels) std::abort();
    if (!quillane::HasScreenShape(file.size.width(), file.size.height(), screen.width(), screen.height()) &&
        screen.isValid())
        std::abort();
    if (file.picture.size() != (screen.isValid() ? screen : file.size)) std::abort();
    return 0;
}
