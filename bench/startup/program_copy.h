#pragma once

// A whole-process benchmark runs the program from a copy in a folder of its own, with no
// settings file, as on a first start.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace startup {

// Copies `program` into `folder` as `name`; with `shippedFiles`, the files the program finds
// beside itself (catalogues, help pages) go with it.
inline bool CopyProgram(const QString& program, const QString& folder, const QString& name, bool shippedFiles)
{
    if (!QFile::copy(program, QDir(folder).filePath(name))) return false;
    if (!shippedFiles) return true;
    const QString home = QFileInfo(program).path();
    for (const QString& shipped : {QStringLiteral("locale"), QStringLiteral("help")}) {
        QDirIterator it(QDir(home).filePath(shipped), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = QDir(folder).filePath(QDir(home).relativeFilePath(source));
            if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target)) return false;
        }
    }
    return true;
}

} // namespace startup
