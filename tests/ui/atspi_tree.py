#!/usr/bin/python3
"""Reads the viewer's window as a screen reader does.

Runs the program on the demo game in a private X server (Xvfb) and a private
D-Bus session with the accessibility bridge on, lists the accessible tree
it publishes on the desktop accessibility bus (at-spi), and checks that the
scores, the clock and the players are there by name and that nothing shown
is unnamed.

    atspi_tree.py PROGRAM WORKDIR

Exit status 0: passed; 1: failed; 77: skipped because the bridge cannot
start here (no dbus-run-session, no Xvfb, no at-spi bindings or bus).
"""
import os
import shutil
import subprocess
import sys
import time

SKIP = 77
REQUIRED = ["Home score", "Visitor score", "Game clock", "Period",
            "Home player 1", "Visitor player 1", "Status"]
# Controls whose changes are announced; the demo changes them every few seconds.
ANNOUNCED = {"Home score", "Visitor score", "Game clock", "Court event", "Court player"}
APP_WAIT_S = 40
SETTLE_S = 6


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIP)


def outer(program, workdir):
    """Starts this script again inside a private session bus and X server."""
    for tool in ("dbus-run-session", "xvfb-run"):
        if not shutil.which(tool):
            skip(f"{tool} is not installed (scripts/dev.sh installs it)")
    env = dict(os.environ, AMB_ATSPI_INNER="1")
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("AT_SPI_BUS_ADDRESS", None)
    cmd = ["dbus-run-session", "--", "xvfb-run", "-a", "-s", "-screen 0 1280x800x24",
           sys.executable, os.path.abspath(__file__), program, workdir]
    return subprocess.call(cmd, env=env)


def describe(node):
    role = node.get_role_name()
    name = node.get_name() or ""
    text = ""
    try:
        iface = node.get_text_iface()
        if iface is not None:
            text = iface.get_text(0, -1) or ""
    except Exception:  # not every object answers the text interface
        text = ""
    return role, name, text


def walk(Atspi, node, depth, rows):
    role, name, text = describe(node)
    states = node.get_state_set()
    showing = states.contains(Atspi.StateType.SHOWING)
    rows.append((depth, role, name, text, showing))
    # A table's cells are read through the table; they need no names.
    if role in ("table", "tree table"):
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            walk(Atspi, child, depth + 1, rows)


def inner(program, workdir):
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
    except (ImportError, ValueError) as e:
        skip(f"the at-spi Python bindings are missing ({e}); "
             "scripts/dev.sh installs python3-pyatspi and gir1.2-atspi-2.0")

    os.makedirs(workdir, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    app = subprocess.Popen([program, "--demo", "--workdir", workdir, "--exit-after", "90"],
                           env=env)
    try:
        try:
            Atspi.init()
            desktop = Atspi.get_desktop(0)
        except Exception as e:
            skip(f"the accessibility bus cannot start here ({e})")
        found = None
        deadline = time.monotonic() + APP_WAIT_S
        while time.monotonic() < deadline and found is None:
            if app.poll() is not None:
                print(f"FAILED: the program ended early (status {app.returncode})")
                return 1
            try:
                for i in range(desktop.get_child_count()):
                    candidate = desktop.get_child_at_index(i)
                    if candidate is not None and (candidate.get_name() or "").lower() == "ambrevion":
                        found = candidate
            except Exception as e:
                skip(f"the accessibility registry does not answer ({e})")
            time.sleep(0.5)
        if found is None:
            print("FAILED: the program never appeared on the accessibility bus")
            return 1
        # Let the demo game fill the scoreboard, listening for value changes.
        changes = []

        def on_change(event):
            try:
                changes.append(event.source.get_name())
            except Exception:  # the source may be gone already
                pass

        listener = Atspi.EventListener.new(on_change)
        listener.register("object:property-change:accessible-value")
        loop = GLib.MainLoop()
        GLib.timeout_add_seconds(SETTLE_S, loop.quit)
        loop.run()
        listener.deregister("object:property-change:accessible-value")
        # A loaded machine may leave a child unanswered (None) in one walk:
        # walk again, a few times, until every required control is read.
        for _ in range(3):
            rows = []
            walk(Atspi, found, 0, rows)
            if set(REQUIRED) <= {name for _, _, name, _, _ in rows}:
                break
            time.sleep(1)
    finally:
        app.terminate()
        try:
            app.wait(20)
        except subprocess.TimeoutExpired:
            app.kill()

    for depth, role, name, text, showing in rows:
        shown = "" if showing else "  (not showing)"
        value = f" = {text!r}" if text and text != name else ""
        print(f"{'  ' * depth}{role}: {name!r}{value}{shown}")

    announced = sorted(set(changes) & ANNOUNCED)
    print(f"value changes heard from: {', '.join(announced) or 'nothing'}")
    problems = []
    if not announced:
        problems.append("no value change of the scores, the clock or the court's texts")
    names = {name for _, _, name, _, _ in rows}
    for wanted in REQUIRED:
        if wanted not in names:
            problems.append(f"no control named {wanted!r}")
    for depth, role, name, text, showing in rows:
        if showing and depth > 0 and not name.strip():
            problems.append(f"a shown {role} without a name (text {text!r})")
    if problems:
        print("FAILED:")
        for p in problems:
            print(f"  {p}")
        return 1
    print(f"PASSED: {len(rows)} accessible objects read")
    return 0


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, workdir = sys.argv[1], sys.argv[2]
    if os.environ.get("AMB_ATSPI_INNER") != "1":
        return outer(program, workdir)
    return inner(program, workdir)


if __name__ == "__main__":
    sys.exit(main())
