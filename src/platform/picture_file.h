#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace quillane {

// The folder pictures are saved to, from this process's environment and the user's folders
// file (read with a bound, never through a shell), else the home folder. Empty when not even a
// home folder is named.
std::string PicturesFolder();

struct SavedFile {
    std::string path; // the file written, or the one that was meant when `error` is set
    int error = 0;    // an errno value; 0 when written
};

// Writes `bytes` to a new file in `folder` named PictureFileName(`local`, …), never replacing a
// file there: the first name free. The bytes go to a temporary file of that folder first, synced,
// then get their name, so no half-written file ever carries it. Temporaries that killed saves of
// ours left there are removed first.
SavedFile SaveNewPicture(const std::string& folder, const std::tm& local, std::string_view bytes);

} // namespace quillane
