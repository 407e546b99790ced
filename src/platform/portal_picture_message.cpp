#include "platform/portal_picture_file.h"
#include "platform/translation.h"

namespace quillane {

QString PortalPictureShapeProblem(QSize picture, QSize screen)
{
    // Monitors at different scales give such pictures, and trying again does not change them.
    return _("The desktop's screenshot (%1 × %2 pixels) does not have the shape of the screen (%3 × %4 pixels, or an "
             "even enlargement of it), so it cannot be measured on. Monitors at different scales give such pictures.")
        .arg(picture.width())
        .arg(picture.height())
        .arg(screen.width())
        .arg(screen.height());
}

} // namespace quillane
