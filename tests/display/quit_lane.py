#!/usr/bin/python3
"""Quitting the real ZwilBrumoApp on a virtual X display (Xvfb) while a cleanup or its undo moves
files.

A home holds many pairs of identical files, scanned by the real tool. The application starts on
that scan, the ticked copies are moved to the Trash, and Ctrl+Q is pressed while they move. The
window must stay on screen saying that it is finishing; a second start meanwhile must bring that
window forward and end, opening no window of its own; the process must end once every file has
moved, and every file must then be in exactly one place, as the cleanup's journal says. Then the
application starts again, Ctrl+Z undoes that cleanup, and the window is closed as a window
manager closes it: it stays until every file is back, and the process ends.

So that each quit surely comes while files move, the lane holds the data folder's lock, as a
cleanup of the tool in the same data folder would, until it has looked at the finishing window;
the files move once it lets go.

Run under dbus-run-session. Exits 77 (skipped) only when Xvfb cannot start.
"""

import argparse
import fcntl
import os
import re
import subprocess
import sys
import tempfile
from lane import (App, controls, cover_over, find_app, grab, lane_arguments, make_home,
                  on_display, press, reported, settle, tool, wait_for, write)

# Enough pairs that the files move for a while once the lane lets go of the data folder.
PAIRS = 20000
# Each wait ends as soon as what it waits for shows; the limits are long because a machine busy
# with a build beside the tests can take a minute to start the application or repaint a line.
MOVE = {"en": "Move Selected to Trash", "vi": "Chuyển file đã chọn vào Thùng rác"}
CONFIRM = {"en": "Move to Trash", "vi": "Chuyển vào Thùng rác"}
MOVING = {"en": "Moving %d files to the Trash", "vi": "Đang chuyển %d file vào Thùng rác"}
FINISHING = {"en": "Finishing: moving %d files to the Trash…",
             "vi": "Đang hoàn tất: chuyển %d file vào Thùng rác…"}
RESTORING = {"en": "Restoring %d files", "vi": "Đang khôi phục %d file"}
FINISHING_UNDO = {"en": "Finishing: restoring %d files…", "vi": "Đang hoàn tất: khôi phục %d file…"}


class DataFolderHeld:
    """The data folder's lock, taken as another cleanup in that folder takes it."""

    def __init__(self, home):
        self.fd = os.open(os.path.join(home, ".local", "share", "app.velmora.zwilbrumo"),
                          os.O_RDONLY | os.O_DIRECTORY)
        fcntl.flock(self.fd, fcntl.LOCK_EX)

    def release(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


def pairs_home(args, root):
    """PAIRS files in Documents, each with one copy in Downloads, and the tool's scan of both."""
    home = make_home(root, "ana")
    for i in range(PAIRS):
        body = b"%08d" % i * 16
        write(os.path.join(home, "Documents", "d%d" % (i // 1000), "note %d.txt" % i), body)
        write(os.path.join(home, "Downloads", "d%d" % (i // 1000), "note %d (1).txt" % i), body)
    tool(args, home, "find_duplicates", "--folders", os.path.join(home, "Documents"),
         os.path.join(home, "Downloads"))
    return home


def labels(pid):
    app = find_app(pid)
    try:
        return [c[2] or "" for c in controls(app) if c[1] == "label"] if app else []
    except Exception:
        return []  # the tree changed while it was read


def label_starting(pid, start):
    return next((n for n in labels(pid) if n.startswith(start)), None)


def press_keys(display, window, *names):
    """Presses the keys together on `window`, as a user's keyboard does (XTEST)."""
    from Xlib import X, XK
    from Xlib.ext import xtest
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    display.x.sync()
    codes = [display.x.keysym_to_keycode(XK.string_to_keysym(n)) for n in names]
    for code in codes:
        xtest.fake_input(display.x, X.KeyPress, code)
    for code in reversed(codes):
        xtest.fake_input(display.x, X.KeyRelease, code)
    display.x.sync()


def zwil_windows(display):
    """The pids of every shown ZwilBrumo window."""
    from Xlib import X
    atom = display.x.intern_atom("_NET_WM_PID")
    found = []
    for child in display.root.query_tree().children:
        try:
            if child.get_attributes().map_state != X.IsViewable or \
                    child.get_wm_name() != "ZwilBrumo":
                continue
            prop = child.get_full_property(atom, X.AnyPropertyType)
            found.append(int(prop.value[0]) if prop and prop.value else None)
        except Exception:
            continue
    return found


def close_window(display, window):
    """Closes `window` as a window manager does: WM_DELETE_WINDOW."""
    from Xlib import X
    from Xlib.protocol import event
    protocols = display.x.intern_atom("WM_PROTOCOLS")
    delete = display.x.intern_atom("WM_DELETE_WINDOW")
    window.send_event(event.ClientMessage(window=window, client_type=protocols,
                                          data=(32, [delete, X.CurrentTime, 0, 0, 0])))
    display.x.sync()


def file_faults(args, home, undone):
    """Every pair has its copy in exactly one place, the Trash holds what the journal moved, and
    the cleanup moved (or its undo brought back) every copy."""
    faults = []
    trash = os.path.join(home, ".local", "share", "Trash")
    trashed = set(os.listdir(os.path.join(trash, "files"))) if os.path.isdir(trash) else set()
    infos = set(n[:-len(".trashinfo")] for n in os.listdir(os.path.join(trash, "info"))) \
        if os.path.isdir(trash) else set()
    both, neither, originals = 0, 0, 0
    for i in range(PAIRS):
        if not os.path.exists(os.path.join(home, "Documents", "d%d" % (i // 1000),
                                           "note %d.txt" % i)):
            originals += 1
        name = "note %d (1).txt" % i
        here = os.path.exists(os.path.join(home, "Downloads", "d%d" % (i // 1000), name))
        there = name in trashed
        both += here and there
        neither += not here and not there
    if originals:
        faults.append("%d kept files are gone" % originals)
    if both or neither:
        faults.append("copies in two places: %d, in none: %d" % (both, neither))
    if trashed != infos:
        faults.append("%d Trash entries without their info, %d infos without their file"
                      % (len(trashed - infos), len(infos - trashed)))
    listed = tool(args, home, "list_cleanups")
    moved = re.search(r"· (\d+) file\(s\)", listed)
    if not moved or int(moved.group(1)) != PAIRS:
        faults.append("the journal (%r) does not name the %d files moved" % (listed.strip(), PAIRS))
    if len(trashed) != (0 if undone else PAIRS):
        faults.append("the process ended with %d of %d copies in the Trash"
                      % (len(trashed), 0 if undone else PAIRS))
    return faults


def finishing_faults(display, app, window, line):
    """The window is still shown, with the finishing line, and the process runs."""
    pid = app.process.pid
    try:
        wait_for("the finishing line", lambda: label_starting(pid, line), timeout=60)
    except TimeoutError as error:
        return ["%s (window shown: %s, labels: %r)"
                % (error, display.app_window(pid) is not None, labels(pid)[:8])]
    faults = []
    if display.app_window(pid) is None:
        faults.append("the window went away while files still move")
    if app.process.poll() is not None:
        faults.append("the process ended while files still move")
    return faults


def ended_faults(app, held):
    """Lets the files move; the process must end by itself once they have."""
    held.release()
    try:
        app.process.wait(300)
    except subprocess.TimeoutExpired:
        return ["the process did not end after its files moved"]
    return [] if app.process.returncode == 0 else \
        ["the process ended with %d" % app.process.returncode]


def second_start_faults(args, display, app, window):
    """A second start brings the finishing window forward and ends, opening no window."""
    faults = []
    cover = cover_over(display, window)
    second = subprocess.Popen([args.app], env=dict(app.env, DESKTOP_STARTUP_ID="zwilquit"),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        second.wait(120)
        if second.returncode != 0:
            faults.append("the second start ended with %d" % second.returncode)
    except subprocess.TimeoutExpired:
        faults.append("the second start did not hand over and end (windows of %r)"
                      % zwil_windows(display))
        second.kill()
        second.wait()

    def forward():
        s = display.stacking()
        return window.id in s and s.index(window.id) > s.index(cover.id)

    try:
        wait_for("the finishing window in front", forward, timeout=60)
    except TimeoutError as error:
        faults.append(str(error))
    others = [p for p in zwil_windows(display) if p != app.process.pid]
    if others:
        faults.append("a second window opened (pid %r)" % others)
    cover.destroy()
    display.x.sync()
    return faults


def check_quit_while_moving(args, display, home, language):
    faults = []
    app = App(args, display, home, language)
    pid = app.process.pid
    held = None
    try:
        window = wait_for("the window", lambda: display.app_window(pid), timeout=120)
        acc = settle(display, window, pid, display.geometry(window)[2:])
        held = DataFolderHeld(home)
        press(acc, "push button", MOVE[language])
        press(find_app(pid), "push button", CONFIRM[language])
        wait_for("the busy line", lambda: label_starting(pid, MOVING[language] % PAIRS), timeout=120)
        press_keys(display, window, "Control_L", "q")
        found = finishing_faults(display, app, window, FINISHING[language] % PAIRS)
        faults += found
        if found:
            return faults, app.stop()
        grab(display, window, os.path.join(args.out, "quit-finishing-%s.png" % language))
        faults += second_start_faults(args, display, app, window)
        faults += ended_faults(app, held)
        faults += file_faults(args, home, undone=False)
        print("quit while moving/%s: %d copies, process ended with %s"
              % (language, PAIRS, app.process.returncode), flush=True)
    finally:
        if held:
            held.release()
        output = app.stop()
    return faults, output


def check_close_while_restoring(args, display, home, language):
    faults = []
    app = App(args, display, home, language)
    pid = app.process.pid
    held = None
    try:
        window = wait_for("the window", lambda: display.app_window(pid), timeout=120)
        settle(display, window, pid, display.geometry(window)[2:])
        held = DataFolderHeld(home)
        # Ctrl+Z does nothing until the history has been read at start; on a loaded machine that
        # can come after the window stands still, so the key is pressed again until it takes.
        def undo_started():
            press_keys(display, window, "Control_L", "z")
            try:
                return wait_for("the busy line",
                                lambda: label_starting(pid, RESTORING[language] % PAIRS), timeout=5)
            except TimeoutError:
                return False
        wait_for("an undo started by Ctrl+Z", undo_started, timeout=90)
        close_window(display, window)
        found = finishing_faults(display, app, window, FINISHING_UNDO[language] % PAIRS)
        faults += found
        if found:
            return faults, app.stop()
        grab(display, window, os.path.join(args.out, "close-restoring-%s.png" % language))
        faults += ended_faults(app, held)
        faults += file_faults(args, home, undone=True)
        print("close while restoring/%s: %d copies, process ended with %s"
              % (language, PAIRS, app.process.returncode), flush=True)
    finally:
        if held:
            held.release()
        output = app.stop()
    return faults, output


def main():
    args = lane_arguments(lambda parser: parser.add_argument(
        "--language", choices=("en", "vi"), help="one language, else both"))

    def run(display):
        faults = []
        for language in [args.language] if args.language else ["en", "vi"]:
            with tempfile.TemporaryDirectory(prefix="zwil-quit-") as scratch:
                home = pairs_home(args, scratch)
                for check, name in ((check_quit_while_moving, "quit while moving"),
                                    (check_close_while_restoring, "close while restoring")):
                    found = reported("%s/%s" % (name, language),
                                     check(args, display, home, language))
                    faults += found
                    if found:
                        break
        return faults

    return on_display(run)


if __name__ == "__main__":
    sys.exit(main())
