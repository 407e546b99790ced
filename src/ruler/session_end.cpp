/*
 * Connects four ways a session can end to one closed_ flag. They are a termination signal, the
 * session manager's save request, the loop's quit and the form's own close. Once the flag is set,
 * nothing saves again and the exit work is cleared. prepare() refreshes the record each time the
 * loop is about to block, so the exit work only writes what is ready.
 */
#include "session_end.h"

#include "platform/exit_work.h"
#include "ruler/ruler_window.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>

namespace quillane {

SessionEndSaver::SessionEndSaver(TForm1& form) : form_(form), settingsPath_(form.SettingsPath().toStdString())
{
    connect(&signals_, &TerminationSignals::arrived, this, [this] {
        if (closed_) return;
        TCloseAction action = caFree;
        form_.FormClose(action);
    });
    connect(&form_, &TForm1::closeRequested, this, &SessionEndSaver::closed);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        if (!closed_) form_.SaveSettings();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (closed_) return;
        form_.SaveSettings();
        closed();
    });
    // The state is read while the loop is idle: when exit() comes there may be no safe way to.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &SessionEndSaver::prepare);
    // Primed once now, so an exit before the first idle moment still has a real record rather than
    // the empty initial one.
    prepare();
    SetExitWork([this] {
        WriteSettingsFile(settingsPath_, prepared_);
        form_.SaveMonitorCalibrations();
    });
}

SessionEndSaver::~SessionEndSaver()
{
    SetExitWork({});
}

void SessionEndSaver::closed()
{
    closed_ = true;
    // With the exit work cleared, a later exit() writes nothing for a ruler that has already
    // saved.
    SetExitWork({});
}

void SessionEndSaver::prepare()
{
    if (!closed_) prepared_ = form_.EncodedSettings();
}

} // namespace quillane
