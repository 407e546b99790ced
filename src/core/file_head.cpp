/*
 * Reads the start of a file after checking its status through the caller's predicate. The check
 * and the read use the same open descriptor, so the file checked is the one read.
 */
#include "file_head.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace quillane {

std::optional<std::string> ReadFileHead(const std::filesystem::path& path, std::size_t limit, bool followLink,
                                        FileStatusCheck accept)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) return std::nullopt;
    std::optional<std::string> head;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && accept(info)) {
        // With a limit of 0 the loop never runs and the result is an empty string.
        head.emplace(limit, '\0');
        std::size_t filled = 0;
        while (filled < limit) {
            const ssize_t got = ::read(fd, head->data() + filled, limit - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                head.reset();
                break;
            }
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
        }
        // Shrinks the buffer from `limit` to the bytes actually read.
        if (head) head->resize(filled);
    }
    ::close(fd);
    return head;
}

} // namespace quillane
