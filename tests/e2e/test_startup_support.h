#pragma once

// Runs the built program as a terminal user would, for the cases that end before a window:
// the command line and a missing display.

#include "harness.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <utility>

namespace e2e {

using EnvironmentEdits = QList<std::pair<QString, QString>>; // a null value removes the variable

// The program's exit, output and error output; `finished` is false for a crash or a hang.
inline ToolResult runQuillane(const QStringList& arguments, const EnvironmentEdits& edits = {},
                              std::chrono::milliseconds timeout = 20s)
{
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    for (const auto& [name, value] : edits) {
        if (value.isNull())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    program.start(QStringLiteral(QUILLANE_BINARY), arguments);
    ToolResult result;
    if (!program.waitForStarted(5000)) {
        result.err = program.errorString().toLocal8Bit();
        return result;
    }
    if (!program.waitForFinished(static_cast<int>(timeout.count()))) {
        program.kill();
        program.waitForFinished(2000);
        result.err = QByteArrayLiteral("timed out: ") + program.readAllStandardError();
        return result;
    }
    result.finished = program.exitStatus() == QProcess::NormalExit;
    result.exitCode = program.exitCode();
    result.out = program.readAllStandardOutput();
    result.err = program.readAllStandardError();
    return result;
}

// A display name that no X server on this machine answers to.
inline QString unusedDisplay()
{
    for (int n = 99; n < 1000; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    }
    return QStringLiteral(":999");
}

} // namespace e2e
