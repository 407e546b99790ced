#pragma once

namespace quillane {

// Whether the settings and the update check's file live beside the program. A program in a
// folder of its own (a build tree, an unpacked portable folder) keeps them there while it may
// write there; an installed one (its data under ../share/quillane) never does, even for root, so
// the package manager finds nothing of the user's among its files.
constexpr bool KeepsSettingsBesideProgram(bool installedUnderPrefix, bool programFolderWritable)
{
    return !installedUnderPrefix && programFolderWritable;
}

} // namespace quillane
