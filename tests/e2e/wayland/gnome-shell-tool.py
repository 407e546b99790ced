#!/usr/bin/env python3
"""GNOME Shell's own input, pictures and permissions, for tests inside scripts/gnome-session.

  gnome-shell-tool.py input        reads commands from standard input, one a line, and answers
                                   each with "ok" (or "error: WHY") once it is done:
                                   move X Y | click [BUTTON] | key KEYSYM (hex, or a name below)
  gnome-shell-tool.py shot FILE    the compositor's picture of the whole screen, as PNG
  gnome-shell-tool.py permission yes|no|none
                                   the stored answer to "take screenshots?" for every
                                   unsandboxed program; none forgets it

Input goes through mutter's RemoteDesktop interface, as a person's would: the compositor routes
it and decides who has the keyboard (XTEST would reach X programs past it).
"""
import sys
import time

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

KEYSYMS = {'Escape': 0xff1b, 'Return': 0xff0d, 'Tab': 0xff09, 'Left': 0xff51, 'Up': 0xff52,
           'Right': 0xff53, 'Down': 0xff54, 'Shift_L': 0xffe1, 'space': 0x20, 'm': 0x6d}
# Linux input button codes: left, middle, right.
BUTTONS = {'1': 0x110, '2': 0x112, '3': 0x111}


def remote_desktop(bus):
    """A started RemoteDesktop session and the screen-cast stream that absolute motion needs."""
    desktop = bus.get_object('org.gnome.Mutter.RemoteDesktop', '/org/gnome/Mutter/RemoteDesktop')
    path = desktop.CreateSession(dbus_interface='org.gnome.Mutter.RemoteDesktop')
    session_object = bus.get_object('org.gnome.Mutter.RemoteDesktop', path)
    session_id = session_object.Get('org.gnome.Mutter.RemoteDesktop.Session', 'SessionId',
                                    dbus_interface='org.freedesktop.DBus.Properties')
    cast = bus.get_object('org.gnome.Mutter.ScreenCast', '/org/gnome/Mutter/ScreenCast')
    cast_path = cast.CreateSession({'remote-desktop-session-id': session_id},
                                   dbus_interface='org.gnome.Mutter.ScreenCast')
    cast_session = bus.get_object('org.gnome.Mutter.ScreenCast', cast_path)
    stream = cast_session.RecordMonitor('', {}, dbus_interface='org.gnome.Mutter.ScreenCast.Session')
    loop = GLib.MainLoop()
    bus.add_signal_receiver(lambda *_: loop.quit(), 'PipeWireStreamAdded',
                            'org.gnome.Mutter.ScreenCast.Stream', None, stream)
    session = dbus.Interface(session_object, 'org.gnome.Mutter.RemoteDesktop.Session')
    session.Start()
    GLib.timeout_add(5000, loop.quit)
    loop.run()
    return session, stream


def press(session, keysym):
    session.NotifyKeyboardKeysym(dbus.UInt32(keysym), True)
    time.sleep(0.03)
    session.NotifyKeyboardKeysym(dbus.UInt32(keysym), False)


def serve_input(bus):
    session, stream = remote_desktop(bus)
    # A new session's first key press is lost (X programs see only its release): a harmless one.
    press(session, KEYSYMS['Shift_L'])
    time.sleep(0.2)
    print('ready', flush=True)
    for line in sys.stdin:
        words = line.split()
        try:
            if words[0] == 'move' and len(words) == 3:
                session.NotifyPointerMotionAbsolute(stream, float(words[1]), float(words[2]))
            elif words[0] == 'click' and len(words) <= 2:
                button = BUTTONS[words[1] if len(words) == 2 else '1']
                session.NotifyPointerButton(button, True)
                time.sleep(0.05)
                session.NotifyPointerButton(button, False)
            elif words[0] == 'key' and len(words) == 2:
                press(session, KEYSYMS.get(words[1]) or int(words[1], 16))
            else:
                raise ValueError('unknown command')
            # The compositor has taken the events once a round trip to it is done.
            bus.get_object('org.gnome.Mutter.RemoteDesktop', '/org/gnome/Mutter/RemoteDesktop').Introspect(
                dbus_interface='org.freedesktop.DBus.Introspectable')
            print('ok', flush=True)
        except (ValueError, KeyError, IndexError, dbus.DBusException) as error:
            print('error: %s' % error, flush=True)
    session.Stop()


def shot(bus, path):
    # gnome-shell answers only callers that own one of its screenshot tools' names.
    bus.request_name('org.gnome.Screenshot')
    shell = bus.get_object('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot')
    ok, _ = shell.Screenshot(False, False, path, dbus_interface='org.gnome.Shell.Screenshot')
    return 0 if ok else 1


def permission(bus, answer):
    store = dbus.Interface(bus.get_object('org.freedesktop.impl.portal.PermissionStore',
                                          '/org/freedesktop/impl/portal/PermissionStore'),
                           'org.freedesktop.impl.portal.PermissionStore')
    if answer == 'none':
        try:
            store.Delete('screenshot', 'screenshot')
        except dbus.DBusException:
            pass  # nothing stored
    else:
        store.SetPermission('screenshot', True, 'screenshot', '', [answer])
    return 0


def main(arguments):
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if arguments == ['input']:
        serve_input(bus)
        return 0
    if len(arguments) == 2 and arguments[0] == 'shot':
        return shot(bus, arguments[1])
    if len(arguments) == 2 and arguments[0] == 'permission' and arguments[1] in ('yes', 'no', 'none'):
        return permission(bus, arguments[1])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
