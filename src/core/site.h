#pragma once

namespace quillane {

// The help site's base address, ending in "/".
inline constexpr char HelpSiteUrl[] = "https://quillane.example.org/";

} // namespace quillane
