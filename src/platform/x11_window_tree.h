#pragma once

#include "core/window_geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillane {

// The top-level windows the X server shows now, bottom to top, each with its frame, its client
// window and the client's frame extents. `skip` lists windows (X ids) to leave out. Nothing where
// the program does not run on X or the tree cannot be read; a window that goes away while it is
// read is left out.
std::optional<std::vector<TopLevelWindow>> ReadX11WindowTree(const std::vector<std::uint32_t>& skip = {});

} // namespace quillane
