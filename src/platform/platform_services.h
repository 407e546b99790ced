#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace quillane {

// The screen the ruler measures: the primary screen.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual QSize screenSize() const = 0;
    virtual int logicalDpiX() const = 0;
    virtual int logicalDpiY() const = 0;
    // The desktop less the panels, as the window system reports it now.
    virtual QRect workArea() const = 0;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts a program with an argument list, never through a shell; does not wait for it.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

class FileLocations {
public:
    virtual ~FileLocations() = default;
    // The folder of the running program file, with a trailing separator.
    virtual QString programFolder() const = 0;
    // The full path of the running program file.
    virtual QString programFile() const = 0;
    // Where the settings and the update check's file live: the program's folder when it is
    // writable, else the per-user configuration folder.
    virtual QString dataFolder() const = 0;

    // A file or folder the program ships (catalogues, help pages): beside the program in a
    // build tree, else under ../share/quillane/ of an installed copy. Empty when neither exists.
    QString findData(const QString& relative) const;
};

class QtDesktop final : public Desktop {
public:
    QSize screenSize() const override;
    int logicalDpiX() const override;
    int logicalDpiY() const override;
    QRect workArea() const override;
};

class QtProcessLauncher final : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

class QtFileLocations final : public FileLocations {
public:
    QString programFolder() const override;
    QString programFile() const override;
    QString dataFolder() const override;
};

// The services a ruler window uses; tests hand in fakes.
struct PlatformServices {
    Desktop* desktop = nullptr;
    ProcessLauncher* processes = nullptr;
    FileLocations* files = nullptr;

    static PlatformServices Real();
};

} // namespace quillane
