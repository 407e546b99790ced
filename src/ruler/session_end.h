#pragma once

#include "core/settings_record.h"
#include "platform/termination_signals.h"

#include <QObject>

#include <string>

namespace quillane {

class TForm1;

// The ruler's settings reach the disk however the session ends, not only when the ruler is
// closed: a termination signal closes it as Esc does (a logout's SIGTERM, also while the options
// dialog is open); the session manager's request to save saves; a quit of the event loop by
// anything else saves; and when the program ends without returning (the X server gone), the
// record as it stood when the loop last went idle is written, with the monitors' calibrations.
class SessionEndSaver final : public QObject {
public:
    explicit SessionEndSaver(TForm1& form);
    ~SessionEndSaver() override;
    SessionEndSaver(const SessionEndSaver&) = delete;
    SessionEndSaver& operator=(const SessionEndSaver&) = delete;

    // What an end through exit() would write now.
    const SettingsRecord& preparedRecord() const { return prepared_; }

private:
    // The ruler has closed: its own save is done, nothing is written for it again.
    void closed();
    void prepare();

    TForm1& form_;
    TerminationSignals signals_;
    // Taken once: finding the settings folder asks the file system, too much for every idle moment.
    std::string settingsPath_;
    SettingsRecord prepared_{};
    bool closed_ = false;
};

} // namespace quillane
