#pragma once

// What an installed copy of the program must hold and how it must behave, shared by the test of
// `cmake --install` and the test of the Debian package.

#include "harness.h"

#include <QString>

#include <string>
#include <vector>

namespace e2e::installed {

inline const QString kAppId = QStringLiteral("io.github.quillane.Quillane");

// Faults of the installed tree under `prefix` (bin/, share/...), compared with the build tree
// that made it (`builtProgramFolder` holds the program, its catalogues and help pages). Every
// catalogue of po/ and every help page of docs/ must be in the build tree and then installed.
std::vector<std::string> layoutFaults(const QString& prefix, const QString& builtProgramFolder);

// Faults that desktop-file-validate (any output at all), appstreamcli and groff find in the
// installed files, and translations missing from the desktop entry and the metainfo.
std::vector<std::string> validatorFaults(const QString& prefix);

// Runs prefix/bin/quillane as an ordinary user (root drops to nobody with setpriv) from a prefix
// that user may not write, with a fresh HOME: the default ruler appears with its window class
// as the desktop entry names it; F1 hands a help page under the prefix to a stand-in xdg-open;
// Esc saves the settings in HOME/.config/quillane; a French settings file then opens a French
// options dialog. Records failures through gtest.
void expectRunsAsUser(const QString& prefix);

// Runs prefix/bin/quillane as root, as a user may do with an installed copy (the prefix is then
// writable), with a fresh HOME: the settings go to HOME/.config/quillane and nothing is written
// under the prefix. Records failures through gtest.
void expectRunsAsRootWithoutWritingThePrefix(const QString& prefix);

// "a\n  b\n  c" for a failure message.
std::string listed(const std::vector<std::string>& faults);

} // namespace e2e::installed
