#pragma once

#include <QWindow>

namespace quillane {

// Asks a compositor that tiles X windows to float this one instead: tiling compositors float
// utility windows by convention. The types Qt set stay listed, the first ones before it, so a
// desktop that reads one of those first still does. Call before the window is mapped; nothing without X.
void AskToFloat(QWindow* window);

} // namespace quillane
