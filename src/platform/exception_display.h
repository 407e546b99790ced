#pragma once

#include <QString>

namespace quillane {

// The program's display of an error it cannot handle: a box titled "Quillane" with the message.
void ShowException(const QString& message);

} // namespace quillane
