/*
 * Shows the message of an error nothing else handled in a critical box titled Quillane.
 */
#include "exception_display.h"

#include "platform/translation.h"

#include <QMessageBox>

namespace quillane {

void ShowException(const QString& message)
{
    EnsureQtTranslations();
    QMessageBox::critical(nullptr, QStringLiteral("Quillane"), message);
}

} // namespace quillane
