#pragma once

#include <QObject>

#include <array>

#include <signal.h>

class QSocketNotifier;

namespace quillane {

// SIGTERM (a logout, a service manager), SIGHUP (the terminal that started the program closed)
// and SIGINT (Ctrl+C in it) handed to the event loop: the handler only writes a byte to a pipe,
// and `arrived` is emitted from the loop, where anything may be done. A signal the program was
// started with ignored (nohup) stays ignored. One object at a time; the signals' earlier
// handling comes back when it goes.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

signals:
    void arrived();

private:
    int readEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::array<struct sigaction, kSignals.size()> previous_{};
    std::array<bool, kSignals.size()> installed_{};
};

} // namespace quillane
