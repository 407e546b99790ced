#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace quillane {

// How many rulers of one user may run at once: a held Ctrl+N, or a script pressing it, must not
// fill the machine with copies.
inline constexpr int kRulerSlots = 16;

// Each running ruler holds a lock on one of kRulerSlots files in a folder of the user's own (the
// runtime folder). The system drops a lock when its process ends, a crash included, so a count
// of held locks never outlives the rulers. A ruler about to be started is counted from the
// moment it is asked for: its starter marks a free file as promised for a short while, long
// enough for the new copy to take a lock of its own.
class RulerSlots {
public:
    // `folder` with a trailing separator, or empty when there is no folder to count in.
    explicit RulerSlots(QString folder) : folder_(std::move(folder)) {}

    // The slots' folder in the user's runtime folder; empty when there is none of the user's own.
    static QString DefaultFolder();

    // A slot held until this object is destroyed (the program keeps its own until it ends).
    class Held {
    public:
        explicit Held(int fd) : fd_(fd) {}
        Held(Held&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
        Held& operator=(Held&&) = delete;
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held();

    private:
        int fd_;
    };

    // Takes a free slot. Nothing when all are taken (a ruler the user starts still runs: only the
    // starts that the program makes itself are refused) or the folder is unusable.
    std::optional<Held> take();

    // Promises a free slot to a ruler about to start. False when every slot is held or promised;
    // true when there is no folder to count in, since nothing can be counted then.
    bool promiseForNewRuler();

private:
    QString slotPath(int index) const;

    QString folder_;
};

} // namespace quillane
