#pragma once

#include "core/rect.h"

#include <ostream>

namespace quillane {

// gtest prints a failing rectangle as its place and size rather than as bytes.
inline void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ") " << r.width() << " x " << r.height();
}

} // namespace quillane
