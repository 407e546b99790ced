#pragma once

namespace quillane {

// Whether the X server lets this program read the screen. A server may refuse (an untrusted
// client under the SECURITY extension): Qt's grab then hands back a black picture, not an error.
// True where the program does not run on X.
bool XScreenReadable();

} // namespace quillane
