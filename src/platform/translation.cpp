#include "translation.h"

namespace quillane {

QString _(const char* text)
{
    return QString::fromUtf8(text);
}

void UseLanguage(const QString&) {}

void TranslateComponent(QWidget*) {}

} // namespace quillane
