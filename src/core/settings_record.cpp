#include "settings_record.h"

#include "file_head.h"

#include "monitor_layout.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillane {

namespace {

constexpr std::size_t kBackgroundColorAt = 0;
constexpr std::size_t kBorderColorAt = 4;
constexpr std::size_t kTickColorAt = 8;
constexpr std::size_t kFontColorAt = 12;
constexpr std::size_t kSkeletonAt = 16;
constexpr std::size_t kStayOnTopAt = 17;
constexpr std::size_t kOrientationAt = 18;
constexpr std::size_t kAlphaBlendValueAt = 20;
constexpr std::size_t kUnitsAt = 24;
constexpr std::size_t kHeightAt = 28;
constexpr std::size_t kWidthAt = 32;
constexpr std::size_t kTopAt = 36;
constexpr std::size_t kLeftAt = 40;
constexpr std::size_t kFontSizeAt = 44;
constexpr std::size_t kGripWidthAt = 48;
constexpr std::size_t kPixelsPerInchXAt = 52;
constexpr std::size_t kPixelsPerInchYAt = 56;
constexpr std::size_t kCheckUpdatesAt = 60;
constexpr std::size_t kLanguageCodeAt = 61;
static_assert(kLanguageCodeAt + kLanguageCodeMax + 1 <= kSettingsRecordSize);

// The lowest opacity the program itself ever sets; anything fainter came from a damaged file.
constexpr int kLowestStoredOpacity = 26;

void PutU32(SettingsRecord& record, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) record[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutI32(SettingsRecord& record, std::size_t at, std::int32_t value)
{
    PutU32(record, at, static_cast<std::uint32_t>(value));
}

std::uint32_t GetU32(const SettingsRecord& record, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(record[at + i]) << (8 * i);
    return value;
}

std::int32_t GetI32(const SettingsRecord& record, std::size_t at)
{
    return static_cast<std::int32_t>(GetU32(record, at));
}

// Closes on every path out, so an early return cannot leak the descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Hands the descriptor back so its close can be checked: a failed close may mean lost data.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

void EncodeSettings(const RulerSettings& settings, SettingsRecord& record)
{
    PutU32(record, kBackgroundColorAt, settings.BackgroundColor);
    PutU32(record, kBorderColorAt, settings.BorderColor);
    PutU32(record, kTickColorAt, settings.TickColor);
    PutU32(record, kFontColorAt, settings.FontColor);
    record[kSkeletonAt] = settings.Skeleton;
    record[kStayOnTopAt] = settings.StayOnTop;
    record[kOrientationAt] = settings.Orientation;
    PutU32(record, kAlphaBlendValueAt, settings.AlphaBlendValue);
    PutI32(record, kUnitsAt, settings.Units);
    PutI32(record, kHeightAt, settings.Height);
    PutI32(record, kWidthAt, settings.Width);
    PutI32(record, kTopAt, settings.Top);
    PutI32(record, kLeftAt, settings.Left);
    PutI32(record, kFontSizeAt, settings.FontSize);
    PutI32(record, kGripWidthAt, settings.GripWidth);
    PutI32(record, kPixelsPerInchXAt, settings.PixelsPerInchX);
    PutI32(record, kPixelsPerInchYAt, settings.PixelsPerInchY);
    record[kCheckUpdatesAt] = settings.CheckUpdatesOnStartup;

    std::size_t length = 0;
    while (length < settings.LanguageCode.size() && length < static_cast<std::size_t>(kLanguageCodeMax)) {
        record[kLanguageCodeAt + length] = static_cast<std::uint8_t>(settings.LanguageCode[length]);
        ++length;
    }
    record[kLanguageCodeAt + length] = 0;
}

RulerSettings DecodeSettings(const SettingsRecord& record)
{
    RulerSettings settings;
    settings.BackgroundColor = GetU32(record, kBackgroundColorAt);
    settings.BorderColor = GetU32(record, kBorderColorAt);
    settings.TickColor = GetU32(record, kTickColorAt);
    settings.FontColor = GetU32(record, kFontColorAt);
    settings.Skeleton = record[kSkeletonAt];
    settings.StayOnTop = record[kStayOnTopAt];
    settings.Orientation = record[kOrientationAt];
    settings.AlphaBlendValue = record[kAlphaBlendValueAt];
    settings.Units = GetI32(record, kUnitsAt);
    settings.Height = GetI32(record, kHeightAt);
    settings.Width = GetI32(record, kWidthAt);
    settings.Top = GetI32(record, kTopAt);
    settings.Left = GetI32(record, kLeftAt);
    settings.FontSize = GetI32(record, kFontSizeAt);
    settings.GripWidth = GetI32(record, kGripWidthAt);
    settings.PixelsPerInchX = GetI32(record, kPixelsPerInchXAt);
    settings.PixelsPerInchY = GetI32(record, kPixelsPerInchYAt);
    settings.CheckUpdatesOnStartup = record[kCheckUpdatesAt];

    // A code without its zero within the first eight bytes is cut, never read past its field.
    for (std::size_t i = 0; i < static_cast<std::size_t>(kLanguageCodeMax); ++i) {
        const std::uint8_t c = record[kLanguageCodeAt + i];
        if (c == 0) break;
        settings.LanguageCode.push_back(static_cast<char>(c));
    }
    return settings;
}

RulerSettings RepairLoadedSettings(RulerSettings loaded, const RulerSettings& defaults,
                                   const std::vector<Rect>& monitors)
{
    // Each of these would leave the ruler invisible, unreachable, or divide by zero when painted.
    if (loaded.PixelsPerInchX < 1) loaded.PixelsPerInchX = defaults.PixelsPerInchX;
    if (loaded.PixelsPerInchY < 1) loaded.PixelsPerInchY = defaults.PixelsPerInchY;
    if (loaded.AlphaBlendValue < kLowestStoredOpacity) loaded.AlphaBlendValue = defaults.AlphaBlendValue;

    // The default ruler turned the way the stored one is.
    const bool vertical = loaded.Orientation != 0;
    const bool defaultsVertical = defaults.Orientation != 0;
    const int defaultWidth = vertical == defaultsVertical ? defaults.Width : defaults.Height;
    const int defaultHeight = vertical == defaultsVertical ? defaults.Height : defaults.Width;
    const auto windowSize = [](std::int32_t v) { return v >= 1 && v <= kLargestWindowSize; };
    const auto windowPlace = [](std::int32_t v) { return v >= kSmallestWindowPlace && v <= kLargestWindowPlace; };
    if (!windowSize(loaded.Width)) loaded.Width = defaultWidth;
    if (!windowSize(loaded.Height)) loaded.Height = defaultHeight;
    if (!windowPlace(loaded.Left)) loaded.Left = defaults.Left;
    if (!windowPlace(loaded.Top)) loaded.Top = defaults.Top;
    if (monitors.empty()) return loaded;

    Rect desktop = monitors.front();
    for (const Rect& m : monitors) {
        desktop.left = std::min(desktop.left, m.left);
        desktop.top = std::min(desktop.top, m.top);
        desktop.right = std::max(desktop.right, m.right);
        desktop.bottom = std::max(desktop.bottom, m.bottom);
    }
    // The program never makes a ruler thicker than it was, so one that outgrows the desktop both
    // ways, or covers more than the desktop and the longest thin ruler together, is damage; its
    // window and face images would cost hundreds of megabytes.
    const std::int64_t area = std::int64_t{loaded.Width} * loaded.Height;
    const std::int64_t areaLimit = std::max(std::int64_t{desktop.width()} * desktop.height(),
                                            std::int64_t{kLargestWindowSize} * std::min(defaultWidth, defaultHeight));
    if ((loaded.Width > desktop.width() && loaded.Height > desktop.height()) || area > areaLimit) {
        loaded.Width = defaultWidth;
        loaded.Height = defaultHeight;
    }

    const Rect ruler{loaded.Left, loaded.Top, loaded.Left + loaded.Width, loaded.Top + loaded.Height};
    const bool seen = ShowsOnSomeMonitor(ruler, monitors);
    if (!seen) {
        loaded.Left = defaults.Left;
        loaded.Top = defaults.Top;
    }
    return loaded;
}

std::optional<SettingsRecord> ReadSettingsFile(const std::filesystem::path& path)
{
    // A FIFO in the file's place cannot hold up the start; only a regular file can be a settings
    // file.
    SettingsRecord record{};
    const std::optional<std::string> head = ReadFileHead(path, record.size());
    // A short file is refused whole: half a record would mix stored and zeroed fields.
    if (!head || head->size() < record.size()) return std::nullopt;
    std::copy(head->begin(), head->end(), reinterpret_cast<char*>(record.data()));
    // A record of zeros is no saved ruler (the program never writes one: its opacity and size
    // would be 0); applying even part of it would give an invisible or black ruler at 0, 0.
    if (std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0; })) return std::nullopt;
    return record;
}

namespace {

constexpr const char* kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporaryRandomLength = 6; // mkstemp's XXXXXX
// A save takes milliseconds; a temporary this old was left by a save that was killed.
constexpr std::time_t kStaleTemporarySeconds = 30;

// Follows a chain of symbolic links to the file they name, existing or not, so a linked
// settings file is updated where it lives and the link stays a link.
std::optional<std::filesystem::path> ResolveLinks(std::filesystem::path path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return std::nullopt;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::nullopt; // a loop
}

// Temporaries of our own naming that a killed save left behind; only the user's own regular
// files, and only old ones, since another copy of the program may be saving right now.
void RemoveStaleTemporaries(const std::filesystem::path& target)
{
    const std::string prefix = target.filename().native() + kTemporaryInfix;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    const std::time_t now = std::time(nullptr);
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().native();
        if (name.size() != prefix.size() + kTemporaryRandomLength || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (now - info.st_mtime < kStaleTemporarySeconds) continue;
        ::unlink(entry.path().c_str());
    }
}

// Overwrites a file in place: for a file that the user may write but not replace (another
// user's, or in a folder the user may not write), as a plain open for writing would.
bool WriteInPlace(const std::filesystem::path& path, std::string_view bytes)
{
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    if (file.get() < 0) return false;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (!WriteAll(file.get(), bytes.data(), bytes.size())) return false;
    if (::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0) return false;
    if (::fsync(file.get()) != 0) return false;
    return ::close(file.release()) == 0;
}

} // namespace

bool WriteSettingsFile(const std::filesystem::path& path, const SettingsRecord& record)
{
    // A file in place that could not be read may hold settings this ruler never saw (another
    // copy's, or the user's own kept apart): it is left as it is, as the monitors file is.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
        && ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0)
        return false;
    return ReplaceFileContents(path, std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
}

bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes)
{
    const std::optional<std::filesystem::path> resolved = ResolveLinks(path);
    if (!resolved) return false;
    const std::filesystem::path& target = *resolved;

    // Only a regular file the user may write is replaced; anything else is left as it is.
    struct stat previous {};
    const bool exists = ::lstat(target.c_str(), &previous) == 0;
    if (exists) {
        if (!S_ISREG(previous.st_mode)) return false;
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    }

    RemoveStaleTemporaries(target);

    // Beside the target, so the rename stays within one file system and is atomic.
    std::string temporary = target.native() + kTemporaryInfix + std::string(kTemporaryRandomLength, 'X');
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) return exists && WriteInPlace(target, bytes);

    const auto fail = [&temporary] {
        ::unlink(temporary.c_str());
        return false;
    };

    if (exists) {
        // Renaming over another user's file would take it over; write into it instead.
        if (previous.st_uid != ::geteuid()) {
            ::unlink(temporary.c_str());
            return WriteInPlace(target, bytes);
        }
        // mkstemp creates the file private; a file being replaced keeps the access it had.
        ::fchmod(file.get(), previous.st_mode & 07777);
    }

    if (!WriteAll(file.get(), bytes.data(), bytes.size())) return fail();
    if (::fsync(file.get()) != 0) return fail();
    if (::close(file.release()) != 0) return fail();
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail();

    // Make the rename itself durable; the new file is in place either way, so this cannot fail the save.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) ::fsync(directory.get());
    return true;
}

} // namespace quillane
