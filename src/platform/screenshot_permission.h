#pragma once

// GNOME's answer to "Allow Applications to Take Screenshots?", which it keeps in the desktop
// portal's permission store for every program outside a sandbox (the application id ''): with
// nothing stored it shows that dialog on the next request, with "no" it refuses at once.
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

namespace quillane {

enum class ScreenshotPermission { Unknown, NotStored, Allowed, Refused };

// What the store holds for programs outside a sandbox; Unknown where no store answers.
void LookUpScreenshotPermission(QDBusConnection bus, QObject* context, std::chrono::milliseconds timeout,
                                std::function<void(ScreenshotPermission)> done);

// Whether GNOME's portal backend, the one that asks, runs on the bus.
void LookUpGnomePortal(QDBusConnection bus, QObject* context, std::chrono::milliseconds timeout,
                       std::function<void(bool)> done);

// Removes the stored answer for programs outside a sandbox, so that GNOME asks again; only ever
// on the user's word. `done` hears whether the store took it.
void ForgetScreenshotRefusal(QDBusConnection bus, QObject* context, std::function<void(bool)> done);

// The command that does the same from a terminal.
QString ForgetScreenshotRefusalCommand();

} // namespace quillane
