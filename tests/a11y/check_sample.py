#!/usr/bin/python3
# Reads and drives ombrix-a11y-program through AT-SPI2 (pyatspi), as a screen reader does.
#   check_sample.py tree_and_text|events|actions PROGRAM
# Run in a session bus of its own (tests/a11y/run-session). Exits non-zero on the first
# check that fails, saying which.
#
# The program answers each command on its stdin with "ok" once it has run, after whatever
# the bus's requests queued before it; the events a command causes are awaited until they
# have all come, never for a length of time.
import faulthandler
import os
import subprocess
import sys
import tempfile

import pyatspi
from gi.repository import GLib

APP_NAME = "ombrix-a11y-program"
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


class Program:
    def __init__(self, exe):
        self.dir = tempfile.TemporaryDirectory()
        self.proc = subprocess.Popen([exe, os.path.join(self.dir.name, "cities.db")],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline().strip()
        if line != "ready":
            raise SystemExit("the program did not start: %r" % line)
        self.app = find_app()

    def cmd(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise SystemExit("the program ended during %r" % command)
            line = line.strip()
            if line == "ok":
                return lines
            lines.append(line)

    def quit(self):
        try:
            self.proc.stdin.write("quit\n")
            self.proc.stdin.flush()
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        code = self.proc.wait(timeout=60)
        check(code == 0, "the program ends cleanly (exit %s)" % code)
        self.dir.cleanup()


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == APP_NAME:
            return app
    raise SystemExit("the program is not on the desktop")


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def states(acc):
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def find(acc, role=None, name=None):
    """The first object below acc (depth first) with that role name and name."""
    for c in children(acc):
        if c is None:
            continue
        if (role is None or c.getRoleName() == role) and (name is None or c.name == name):
            return c
        hit = find(c, role, name)
        if hit is not None:
            return hit
    return None


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, -1)


def frame_of(app, name):
    for c in children(app):
        if c is not None and c.name == name:
            return c
    return None


# --- tree and text -------------------------------------------------------------------------------

def check_tree_and_text(prog):
    app = prog.app
    check(app.getRoleName() == "application", "the root is an application")
    frame = frame_of(app, "Orders \u00e9t\u00e9")
    check(frame is not None, "the form is a child of the application, its caption in UTF-8")
    if frame is None:
        return
    check(frame.getRoleName() == "frame", "the form is a frame")
    check("active" in states(frame), "the shown form is active")

    day = find(frame, "combo box", "Day:")
    check(day is not None, "the auto-completing combo box is named by its label")
    check(day.description == "The day of delivery", "the combo box's hint is its description")
    check({"expandable", "collapsed"} <= states(day), "the closed combo box is collapsed")
    parts = children(day)
    check([p.getRoleName() for p in parts] == ["text", "list"],
          "a combo box has an edit part and a list")
    check([i.name for i in children(parts[1])][:2] == ["Monday", "Tuesday"],
          "the list's items are the combo box's items")
    check("Text" in parts[0].get_interfaces() and "EditableText" in parts[0].get_interfaces(),
          "the edit part is an editable text")

    city = find(frame, "combo box", "City:")
    check(city is not None, "the multi-column combo box is named by its label")
    items = [i.name for i in children(children(city)[1])]
    check(items == ["Warszawa, Polska, 1 790 658", "Krak\u00f3w, Polska, 779 115",
                    "Wien, \u00d6sterreich, 1 897 491"],
          "the multi-column items name their columns in order: %r" % items)

    name = find(frame, "text", "Name:")
    check(name is not None, "the data control is a text named by its label")
    check("read only" in states(name) and "editable" not in states(name),
          "a read-only edit is not editable")
    check(text_of(name) == "Aachen", "the data control shows the current record")
    t = name.queryText()
    check(t.characterCount == 6, "the character count is in characters")

    box = find(frame, "check box", "Ask before deleting")
    check(box is not None and "checked" in states(box), "the check box is checked")
    check(box is not None and "focused" in states(box), "the form starts with the check box")

    bar = find(frame, "tool bar")
    check(bar is not None, "the navigator is a tool bar")
    buttons = children(bar)
    names = [b.name for b in buttons]
    check(names[:4] == ["First record", "Prior record", "Next record", "Last record"],
          "the navigator's buttons are named by what they do: %r" % names)
    check([b.getRoleName() for b in buttons] == ["push button"] * len(buttons),
          "the navigator's buttons are push buttons")
    check(buttons[0].description == "First one", "a button's hint is its description")
    check("enabled" not in states(buttons[1]), "Prior is disabled on the first record")
    check("enabled" in states(buttons[2]), "Next is enabled on the first record")
    action = buttons[2].queryAction()
    check(action.nActions == 1 and action.getName(0) == "click", "a button's action is click")

    # Text from outside: the edit part takes what the screen reader writes.
    edit = children(day)[0]
    edit.queryEditableText().setTextContents("Fri")
    prog.cmd("sync")
    check(text_of(edit) == "Friday", "setTextContents changes the text, as typing does (completed)")
    edit.queryText().setCaretOffset(1)
    check(edit.queryText().caretOffset == 1, "setCaretOffset moves the caret")


# --- events --------------------------------------------------------------------------------------

class Events:
    def __init__(self):
        self.seen = []
        # Wakes the blocking iterations of take now and then.
        GLib.timeout_add(50, lambda: True)
        pyatspi.Registry.registerEventListener(
            self.on_event, "object:state-changed", "object:text-changed",
            "object:text-caret-moved", "object:text-selection-changed",
            "object:selection-changed", "object:active-descendant-changed", "window")

    def on_event(self, e):
        src = e.source
        try:
            role, name = src.getRoleName(), src.name
        except Exception:  # noqa: BLE001 - a source already gone
            role, name = "?", "?"
        self.seen.append((e.type, e.detail1, e.detail2, e.any_data, role, name))

    def take(self, *wanted):
        """The events so far, once each of the wanted predicates holds for them (or after
        a long while, when one never does: the check that needs it fails then)."""
        ctx = GLib.MainContext.default()
        give_up = GLib.get_monotonic_time() + 30 * 1000000
        while ctx.pending():
            ctx.iteration(False)
        while not all(w(self.seen) for w in wanted) and GLib.get_monotonic_time() < give_up:
            ctx.iteration(True)
        seen, self.seen = self.seen, []
        return seen


def event(type_, **kw):
    return lambda seen: has(seen, type_, **kw)


def has(seen, type_, **kw):
    for (t, d1, d2, anydata, role, name) in seen:
        if t != type_:
            continue
        if "d1" in kw and d1 != kw["d1"]:
            continue
        if "any" in kw and anydata != kw["any"]:
            continue
        if "role" in kw and role != kw["role"]:
            continue
        return True
    return False


def check_events(prog):
    events = Events()
    events.take()
    prog.cmd("key Tab")
    seen = events.take(event("object:state-changed:focused", d1=1, role="text"),
                       event("object:state-changed:focused", d1=0, role="check box"))
    check(has(seen, "object:state-changed:focused", d1=1, role="text"),
          "Tab into the combo box focuses its edit part: %r" % seen)
    check(has(seen, "object:state-changed:focused", d1=0, role="check box"),
          "the check box loses the focus")

    prog.cmd("type Mon")
    seen = events.take(event("object:text-changed:insert", d1=0, any="M"),
                       event("object:text-changed:insert", d1=3, any="day"),
                       event("object:text-selection-changed"),
                       event("object:text-caret-moved"))
    check(has(seen, "object:text-changed:insert", d1=0, any="M"), "typing M inserts it")
    check(has(seen, "object:text-changed:insert", d1=3, any="day"),
          "the completion is an insert of the tail: %r" % seen)
    check(has(seen, "object:text-selection-changed"), "the completed tail is selected")
    check(has(seen, "object:text-caret-moved"), "the caret moves while typing")
    frame = frame_of(prog.app, "Orders \u00e9t\u00e9")
    edit = children(find(frame, "combo box", "Day:"))[0]
    text = edit.queryText()
    check(text_of(edit) == "Monday", "the edit part reads the completed text")
    check(text.getNSelections() == 1 and tuple(text.getSelection(0)) == (3, 6),
          "the selection is the completed tail")

    prog.cmd("key Down")
    heard = lambda seen: (has(seen, "object:text-changed:insert", role="text") or
                          has(seen, "object:selection-changed") or
                          has(seen, "object:state-changed:expanded", d1=1))
    seen = events.take(heard)
    check(heard(seen), "arrow down is heard (the list or the text follows): %r" % seen)
    check(text_of(edit) == "Tuesday", "arrow down picks the next day")

    # The multi-column combo box drops down as it takes the focus.
    prog.cmd("key Tab")
    seen = events.take(event("object:state-changed:expanded", d1=1, role="combo box"))
    check(has(seen, "object:state-changed:expanded", d1=1, role="combo box"),
          "the multi-column combo box opens on focus: %r" % seen)
    prog.cmd("key Down")
    told = lambda seen: (has(seen, "object:active-descendant-changed") or
                         has(seen, "object:selection-changed"))
    seen = events.take(event("object:state-changed:focused", d1=1, role="list"), told)
    check(has(seen, "object:state-changed:focused", d1=1, role="list"),
          "arrow down moves the focus into the list: %r" % seen)
    check(told(seen), "the list's highlighted item is told")


# --- actions -------------------------------------------------------------------------------------

def check_actions(prog):
    frame = frame_of(prog.app, "Orders \u00e9t\u00e9")
    bar = find(frame, "tool bar")
    buttons = {b.name: b for b in children(bar)}
    name = find(frame, "text", "Name:")

    check(buttons["Next record"].queryAction().doAction(0), "Next's action is taken")
    prog.cmd("sync")
    check(prog.cmd("record") == ["record 2 Bern"], "Next moves the data set")
    check(text_of(name) == "Bern", "the data control follows the data set")
    check("enabled" in states(buttons["Prior record"]), "Prior is enabled past the first record")

    # Delete asks first: the reply comes at once, the confirmation is a dialog of its own.
    check(buttons["Delete record"].queryAction().doAction(0),
          "Delete's action replies while its confirmation waits")
    prog.cmd("sync")
    alert = None
    for c in children(prog.app):
        if c is not None and c.getRoleName() == "alert":
            alert = c
    check(alert is not None, "the confirmation is an alert of the application")
    if alert is None:
        return
    check(find(alert, "label", "Ok to delete this record?") is not None,
          "the confirmation's question is readable")
    ok = find(alert, "push button", "OK") or find(alert, "push button", "Yes")
    check(ok is not None, "the confirmation has an OK button")
    check(ok.queryAction().doAction(0), "the OK button's action is taken")
    prog.cmd("sync")
    check(prog.cmd("record") == ["record 2 Caf\u00e9 Town"],
          "the record is deleted and the next one is current")
    check(all(c is None or c.getRoleName() != "alert" for c in children(prog.app)),
          "the confirmation is gone")
    # The dialog's button is gone with it: its path names no object now, asked directly.
    check(raw_error(ok.path, ok.app.bus_name) == "org.freedesktop.DBus.Error.UnknownObject",
          "a freed control's path answers unknown object")
    check(raw_error(ok.path + "9", ok.app.bus_name) == "org.freedesktop.DBus.Error.UnknownObject",
          "a path of no control answers unknown object")
    check(raw_error(name.path, name.app.bus_name) == "",
          "a live control's path answers")


def raw_error(path, bus_name):
    """The D-Bus error name of GetRole on the object, asked without libatspi's caches."""
    from gi.repository import Gio
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), 0, -1, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    try:
        bus.call_sync(bus_name, path, "org.a11y.atspi.Accessible", "GetRole", None,
                      GLib.VariantType("(u)"), 0, -1, None)
        return ""
    except GLib.Error as e:
        return Gio.DBusError.get_remote_error(e) or str(e)


def main():
    # A check that hangs says where, before the test's time (120 s) runs out. A loaded machine
    # (the sanitized build beside other tests) has taken longer than 45 s to start the program
    # in a real window; no check waits for time, so the watchdog only has to come before ctest's.
    faulthandler.dump_traceback_later(100, exit=True)
    mode, exe = sys.argv[1], sys.argv[2]
    prog = Program(exe)
    try:
        {"tree_and_text": check_tree_and_text, "events": check_events,
         "actions": check_actions}[mode](prog)
    finally:
        prog.quit()
    if failures:
        print("%d check(s) failed" % len(failures), file=sys.stderr)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
