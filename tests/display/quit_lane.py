#!/usr/bin/python3
"""Quitting the real ZwilBrumoApp on a virtual X display (Xvfb) while a cleanup moves files.

A home holds many pairs of identical files, scanned by the real tool. The application starts on
that scan, the ticked copies are moved to the Trash, and Ctrl+Q is pressed while they move. The
window must stay on screen saying that it is finishing; a second start meanwhile must bring that
window forward and end, opening no window of its own; the process must end once every file has
moved, and every file must then be in exactly one place, as the cleanup's journal says.

Run under dbus-run-session. Exits 77 (skipped) only when Xvfb cannot start.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time
from lane import (SKIP, App, Display, fail, find_app, controls, grab, make_home, press, settle,
                  start_xvfb, tool, wait_for, write)

# Enough pairs that the cleanup still moves files while the lane quits and starts again.
PAIRS = 30000
MOVE = {"en": "Move Selected to Trash", "vi": "Chuyển file đã chọn vào Thùng rác"}
CONFIRM = {"en": "Move to Trash", "vi": "Chuyển vào Thùng rác"}
MOVING = {"en": "Moving %d files to the Trash", "vi": "Đang chuyển %d file vào Thùng rác"}
FINISHING = {"en": "Finishing: moving %d files to the Trash…",
             "vi": "Đang hoàn tất: chuyển %d file vào Thùng rác…"}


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


def cover_over(display, window):
    """Another window over `window`, holding the focus."""
    from Xlib import X
    x, y, w, h = display.geometry(window)
    cover = display.root.create_window(x, y, w + 40, h + 40, 0, display.x.screen().root_depth,
                                       X.InputOutput, X.CopyFromParent,
                                       background_pixel=display.x.screen().white_pixel)
    cover.map()
    cover.raise_window()
    display.x.sync()
    wait_for("the cover", lambda: cover.get_attributes().map_state == X.IsViewable)
    cover.set_input_focus(X.RevertToParent, X.CurrentTime)
    display.x.sync()
    return cover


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


def file_faults(args, home):
    """Every pair has its copy in exactly one place, the Trash holds what the journal moved, and
    the cleanup moved every copy."""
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
    if not moved or int(moved.group(1)) != len(trashed):
        faults.append("the journal (%r) does not name the %d files in the Trash"
                      % (listed.strip(), len(trashed)))
    if len(trashed) != PAIRS:
        faults.append("the process ended with %d of %d copies moved" % (len(trashed), PAIRS))
    return faults


def check_quit_while_moving(args, display, home, language):
    faults = []
    app = App(args, display, home, language)
    pid = app.process.pid
    second = None
    try:
        window = wait_for("the window", lambda: display.app_window(pid))
        acc = settle(display, window, pid, display.geometry(window)[2:])
        press(acc, "push button", MOVE[language])
        press(find_app(pid), "push button", CONFIRM[language])
        wait_for("the busy line", lambda: label_starting(pid, MOVING[language] % PAIRS))
        press_keys(display, window, "Control_L", "q")
        finishing = FINISHING[language] % PAIRS
        try:
            wait_for("the finishing line", lambda: label_starting(pid, finishing), timeout=10)
        except TimeoutError as error:
            faults.append("%s (window shown: %s, labels: %r)"
                          % (error, display.app_window(pid) is not None, labels(pid)[:8]))
        if display.app_window(pid) is None:
            faults.append("the window went away while files still move")
            return faults, app.stop()
        if app.process.poll() is not None:
            faults.append("the process ended while files still move")
        grab(display, window, os.path.join(args.out, "quit-finishing-%s.png" % language))

        # A second start while the files move brings this window forward and ends.
        cover = cover_over(display, window)
        second = subprocess.Popen([args.app], env=dict(app.env, DESKTOP_STARTUP_ID="zwilquit"),
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        try:
            second.wait(30)
            if second.returncode != 0:
                faults.append("the second start ended with %d" % second.returncode)
        except subprocess.TimeoutExpired:
            faults.append("the second start did not hand over and end (windows of %r)"
                          % zwil_windows(display))

        def forward():
            s = display.stacking()
            return window.id in s and s.index(window.id) > s.index(cover.id)

        try:
            wait_for("the finishing window in front", forward, timeout=15)
        except TimeoutError as error:
            faults.append(str(error))
        others = [p for p in zwil_windows(display) if p != pid]
        if others:
            faults.append("a second window opened (pid %r)" % others)
        cover.destroy()
        display.x.sync()

        # The process ends on its own once every file has moved.
        try:
            app.process.wait(300)
        except subprocess.TimeoutExpired:
            faults.append("the process did not end after the cleanup")
            return faults, app.stop()
        faults += file_faults(args, home)
        print("quit while moving/%s: %d copies, process ended with %d"
              % (language, PAIRS, app.process.returncode), flush=True)
    finally:
        if second is not None and second.poll() is None:
            second.kill()
            second.wait()
        output = app.stop()
    return faults, output


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--language", choices=("en", "vi"), help="one language, else both")
    args = parser.parse_args()

    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        return fail("no session bus: run under dbus-run-session")
    xvfb, name = start_xvfb()
    if not xvfb:
        print("SKIP: Xvfb cannot start", flush=True)
        return SKIP
    faults = []
    try:
        display = Display(name)
        for language in [args.language] if args.language else ["en", "vi"]:
            with tempfile.TemporaryDirectory(prefix="zwil-quit-") as scratch:
                home = pairs_home(args, scratch)
                found, output = check_quit_while_moving(args, display, home, language)
                for f in found:
                    faults.append("quit while moving/%s: %s" % (language, f))
                    print("FAIL: " + faults[-1], flush=True)
                if found:
                    print(output)
    finally:
        xvfb.terminate()
        xvfb.wait()
    print("%d fault(s)" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
