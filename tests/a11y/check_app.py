#!/usr/bin/python3
# Starts a program of the project in a real window and checks that a pyatspi client finds its
# forms on the desktop with the controls it names.
#   check_app.py PROGRAM ROLE:NAME... [-- ARGS...]
# Each ROLE:NAME (NAME may be empty) must be found below one of the program's windows. Run
# in a session of its own (tests/a11y/run-session) with a display.
import faulthandler
import os
import signal
import subprocess
import sys

import pyatspi
from gi.repository import GLib


def find(acc, role, name):
    for i in range(acc.childCount):
        c = acc.getChildAtIndex(i)
        if c is None:
            continue
        if c.getRoleName() == role and (not name or c.name == name):
            return c
        hit = find(c, role, name)
        if hit is not None:
            return hit
    return None


def main():
    faulthandler.dump_traceback_later(90, exit=True)
    exe = sys.argv[1]
    rest = sys.argv[2:]
    args = rest[rest.index("--") + 1:] if "--" in rest else []
    wanted = rest[:rest.index("--")] if "--" in rest else rest
    proc = subprocess.Popen([exe] + args)
    name = os.path.basename(exe)
    app = None
    try:
        # The program appears on the desktop once it has shown its window and the registry
        # took it; the registry's signals say when the desktop changes.
        ctx = GLib.MainContext.default()
        GLib.timeout_add(100, lambda: True)
        give_up = GLib.get_monotonic_time() + 60 * 1000000
        while app is None and GLib.get_monotonic_time() < give_up and proc.poll() is None:
            for a in pyatspi.Registry.getDesktop(0):
                if a is not None and a.childCount > 0 and any(
                        find(a, *w.split(":", 1)) is not None for w in wanted[:1]):
                    app = a
            if app is None:
                ctx.iteration(True)
        if app is None:
            print("FAIL: %s is not on the desktop with its window" % name, file=sys.stderr)
            return 1
        missing = [w for w in wanted if find(app, *w.split(":", 1)) is None]
        for w in missing:
            print("FAIL: %s has no %s" % (name, w), file=sys.stderr)
        if not missing:
            print("all checks passed")
        return 1 if missing else 0
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()


if __name__ == "__main__":
    sys.exit(main())
