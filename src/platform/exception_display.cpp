#include "exception_display.h"

#include <QMessageBox>

namespace quillane {

void ShowException(const QString& message)
{
    QMessageBox::critical(nullptr, QStringLiteral("Quillane"), message);
}

} // namespace quillane
