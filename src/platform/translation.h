#pragma once

#include <QString>

class QWidget;

namespace quillane {

// Every interface text passes through here. Until catalogues are loaded the text is returned as
// written, which is the program's own English.
QString _(const char* text);

void UseLanguage(const QString& code);
void TranslateComponent(QWidget* root);

} // namespace quillane
