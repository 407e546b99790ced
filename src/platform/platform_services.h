#pragma once

#include "platform/network_presence.h"

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace quillane {

// One monitor as the window system reports it now.
struct Monitor {
    QRect geometry;
    QRect workArea;
    int dpiX = 0;
    int dpiY = 0;
    // In millimetres, as the monitor's EDID gives it to the window system; empty when the monitor
    // gave none (see ForgetUnknownSizes), and may still be wrong.
    QSizeF physicalSize{};
    // The EDID's names where the window system passes them on, and the output's name.
    QString manufacturer{};
    QString model{};
    QString serialNumber{};
    QString name{};
    // The millimetres as the window system reported them, stand-ins included: calibrations stored
    // before unknown sizes were told apart are found by them.
    QSizeF reportedPhysicalSize{};
};

// For a monitor that reports no size, Qt gives the whole X screen's millimetres instead (or the
// monitor keeps a side of 0). Empties physicalSize where it is no monitor's own: a side of 0 or
// less, or, on a desktop of several monitors, the size of the whole X screen
// (`screenMillimetres`, empty when not known). reportedPhysicalSize keeps what was reported.
void ForgetUnknownSizes(std::vector<Monitor>& monitors, const QSizeF& screenMillimetres);

// The monitors the ruler measures and docks against.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Every monitor, the primary first; empty when the window system reports none.
    virtual std::vector<Monitor> monitors() const = 0;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts a program with an argument list, never through a shell; does not wait for it.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // The same, in the given working directory.
    virtual bool startDetachedIn(const QString& workingDirectory, const QString& program,
                                 const QStringList& arguments) = 0;
    // Starts a program in the given working directory with no input and its output and error
    // output going to the null device; does not wait for it and never ends it. `failed` is called
    // once, from the event loop, when it cannot be started or exits with an error.
    virtual void startQuietlyIn(const QString& workingDirectory, const QString& program, const QStringList& arguments,
                                std::function<void()> failed) = 0;
};

class FileLocations {
public:
    virtual ~FileLocations() = default;
    // The folder of the running program file, with a trailing separator.
    virtual QString programFolder() const = 0;
    // The full path of the running program file.
    virtual QString programFile() const = 0;
    // Where the settings and the update check's file live: the program's folder when it is a
    // folder of its own (not installed under a prefix) and writable, else the per-user
    // configuration folder.
    virtual QString dataFolder() const = 0;
    // Where the running rulers of this user count themselves (RulerSlots), with a trailing
    // separator; empty when there is no folder of the user's own for it. The user's runtime
    // folder unless a test says otherwise.
    virtual QString rulerSlotsFolder() const;

    // A file or folder the program ships (catalogues, help pages): beside the program in a
    // build tree or portable folder, else under ../share/quillane/ of an installed copy (never
    // beside it). Empty when neither exists.
    QString findData(const QString& relative) const;
};

class QtDesktop final : public Desktop {
public:
    std::vector<Monitor> monitors() const override;
};

class QtProcessLauncher final : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
    bool startDetachedIn(const QString& workingDirectory, const QString& program,
                         const QStringList& arguments) override;
    void startQuietlyIn(const QString& workingDirectory, const QString& program, const QStringList& arguments,
                        std::function<void()> failed) override;
};

class QtFileLocations final : public FileLocations {
public:
    QString programFolder() const override;
    QString programFile() const override;
    QString dataFolder() const override;
};

// Whether `programFolder` holds a folder "locale" with a catalogue of our text domain
// (<code>/LC_MESSAGES/default.mo): what a build tree and a portable folder carry beside the program.
bool HoldsOurCatalogues(const QString& programFolder);
// Whether the program in `programFolder` is installed under a prefix: none of our catalogues beside
// it, its data in ../share/quillane.
bool InstalledUnderPrefix(const QString& programFolder);
// The settings folder, with a trailing separator, of a program in `programFolder`; `userFolder`
// (made when missing) is the per-user configuration folder.
QString SettingsFolderFor(const QString& programFolder, const QString& userFolder);

class ScreenCapture;

// The services a ruler window uses; tests hand in fakes.
struct PlatformServices {
    Desktop* desktop = nullptr;
    ProcessLauncher* processes = nullptr;
    FileLocations* files = nullptr;
    NetworkPresence* network = nullptr;
    // The picture of the screen to measure on: from the X server, or in a Wayland session from
    // the desktop's screenshot portal.
    ScreenCapture* capture = nullptr;

    static PlatformServices Real();
};

} // namespace quillane
