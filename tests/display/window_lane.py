#!/usr/bin/python3
"""The real ZwilBrumoApp on a virtual X display (Xvfb).

For each screen (welcome, results with a last cleanup and skipped notes, empty results) and each
language, the application starts in a home of its own with a scan saved by the real tool. The
window is resized to the minimum it asks the window manager for, grabbed as a PNG, and its
controls, read through the accessibility bus as a screen reader sees them, are checked: none lies
over another and none is cut off by the window. Then a second start must bring the first window
forward and give it the keyboard focus, with the desktop's startup token.

Run under dbus-run-session. Exits 77 (skipped) only when Xvfb cannot start.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from lane import *  # noqa: F401,F403 (the shared helpers of every lane)


def check_screen(args, display, screen, language, home):
    faults = []
    app = App(args, display, home, language)
    try:
        window = wait_for("the window", lambda: display.app_window(app.process.pid))
        default = display.geometry(window)[2:]
        if screen == "scanning":
            # Downloads is chosen on the first start; Scan is pressed as a screen reader would.
            acc = settle(display, window, app.process.pid, default)
            press(acc, "push button", SCAN[language])
            wait_for("the scanning screen",
                     lambda: named(find_app(app.process.pid), "push button", STOP[language]))
        width, height = display.minimum(window)
        if width < 720 or height < 600:
            faults.append("minimum %dx%d is below 720x600" % (width, height))
        if screen == "results" and language == "en":
            # The README's picture: the results at the window's default size.
            settle(display, window, app.process.pid, default)
            grab(display, window, os.path.join(args.out, "readme-results.png"))
        display.resize(window, width, height)
        acc = settle(display, window, app.process.pid, (width, height))
        if acc is None:
            raise RuntimeError("the application (pid %d, %s) did not appear on the accessibility "
                               "bus; there: %s" % (app.process.pid, "running" if app.process.poll()
                                                    is None else "ended", on_the_bus()))
        grab(display, window, os.path.join(args.out, "%s-%s-minimum.png" % (screen, language)))
        x, y, _, _ = display.geometry(window)
        found, items = layout_faults(acc, (x, y, width, height))
        if len(items) < 5:
            faults.append("only %d controls seen" % len(items))
        faults += found
        faults += sentence_faults(acc)
        if screen == "results":
            faults += check_filter(acc, language)
        print("%s/%s: minimum %dx%d, %d controls" % (screen, language, width, height, len(items)),
              flush=True)
    finally:
        output = app.stop()
    return faults, output


# A laptop screen, and the room a desktop leaves a window on it under its panel and the window's
# own title bar.
LAPTOP = (1366, 768)
LAPTOP_ROOM = 700
# How many views a part is looked for above the end of a scrolled screen.
VIEWS_BACK = 4
UNDO = {"en": "Undo", "vi": "Hoàn tác"}
# What the fullest results screen carries, as a screen reader finds it in Vietnamese: the status
# banner, the similar-photos banner, both skipped notes, the photo card and the last-cleanup bar.
FULLEST_VI = (("status banner", "label", "Chú ý: 1 file không khôi phục được"),
              ("similar-photos banner", "label", "Thông tin: Ảnh gần giống không được chọn sẵn"),
              ("unreadable-folder note", "label", "2 thư mục không đọc được"),
              ("code-project note", "label", "Đã bỏ qua 1 thư mục dự án code"),
              ("photo card", "push button", "Gom "),
              ("last-cleanup bar", "label", "Lần dọn gần nhất: 1 file"))


def missing_parts(app, parts):
    """What of `parts` the screen lacks, looked for in view and, scrolled to its end, below: from
    the end back a view at a time, as what is scrolled out of view is not showing and a part
    taller than the view (the list's footer at the window's minimum) shows a piece at a time."""
    def missing_now():
        try:
            found = [(c[1], c[2] or "") for c in controls(app)]
        except Exception:
            return [what for what, _, _ in parts]  # the tree changed while it was read
        return [what for what, role, start in parts
                if not any(r == role and n.startswith(start) for r, n in found)]

    missing = missing_now()
    if not missing:
        return missing
    scroll_to(app, True)
    try:
        wait_for("the parts below", lambda: not set(missing) & set(missing_now()), timeout=10)
    except TimeoutError:
        pass
    missing = [what for what in missing if what in missing_now()]
    for _ in range(VIEWS_BACK):
        if not missing or not scroll_back_a_view(app):
            break
        try:
            wait_for("the parts above", lambda: not set(missing) & set(missing_now()), timeout=2)
        except TimeoutError:
            pass
        missing = [what for what in missing if what in missing_now()]
    scroll_to(app, False)
    return missing


def check_laptop(args, display, home):
    """The fullest results screen on a 1366 x 768 screen, in Vietnamese: the window keeps the size
    it was shown at while the status banner comes, and its minimum leaves room for a panel and a
    title bar, with every part whole at that minimum."""
    faults = []
    app = App(args, display, home, "vi")
    try:
        window = wait_for("the window", lambda: display.app_window(app.process.pid))
        acc = settle(display, window, app.process.pid, display.geometry(window)[2:])
        shown = display.geometry(window)[2:]
        # The last-cleanup bar lies below the groups: scrolled to first, as a reader does.
        scroll_to(acc, True)
        press(acc, "push button", UNDO["vi"])
        wait_for("the status banner",
                 lambda: not missing_parts(find_app(app.process.pid), FULLEST_VI[:1]))
        acc = settle(display, window, app.process.pid, display.geometry(window)[2:])
        after = display.geometry(window)[2:]
        width, height = display.minimum(window)
        print("fullest/vi on %dx%d: shown %dx%d, after the status banner %dx%d, minimum %dx%d"
              % (LAPTOP + shown + after + (width, height)), flush=True)
        grab(display, window, os.path.join(args.out, "fullest-vi-laptop.png"))
        missing = missing_parts(acc, FULLEST_VI)
        if missing:
            faults.append("the screen lacks " + ", ".join(missing))
        faults += sentence_faults(acc)
        if shown != (900, 720):
            faults.append("shown at %dx%d, not 900x720" % shown)
        if after != shown:
            faults.append("the window changed its own size from %dx%d to %dx%d" % (shown + after))
        if height > LAPTOP_ROOM or width > LAPTOP[0]:
            faults.append("minimum %dx%d does not fit %dx%d under a panel and a title bar"
                          % ((width, height) + LAPTOP))
        display.resize(window, width, height)
        acc = settle(display, window, app.process.pid, (width, height))
        grab(display, window, os.path.join(args.out, "fullest-vi-minimum.png"))
        x, y, _, _ = display.geometry(window)
        found, _ = layout_faults(acc, (x, y, width, height))
        faults += found
        missing = missing_parts(acc, FULLEST_VI)
        if missing:
            faults.append("at the minimum the screen lacks " + ", ".join(missing))
    finally:
        output = app.stop()
    return faults, output


def no_pictures_home(args, root):
    home = make_home(root, "ana")
    os.rmdir(os.path.join(home, "Pictures"))
    write(os.path.join(home, "Downloads", "notes.txt"), b"n" * 300)
    return home


def check_photos_without_pictures(args, display, home):
    """The photo library chosen in a home without a Pictures folder: after Scan the photo card
    tells why no photo was found, and no access question was asked about a folder that is not
    there."""
    faults = []
    app = App(args, display, home, "en")
    try:
        window = wait_for("the window", lambda: display.app_window(app.process.pid))
        acc = settle(display, window, app.process.pid, display.geometry(window)[2:])
        press(acc, "push button", "Photo library")
        press(acc, "push button", SCAN["en"])
        reason = ("photo card", "label", "Photo library not found: " + os.path.join(home, "Pictures"))
        question = ("access question", "push button", "Allow Full Access")
        try:
            wait_for("the photo card's reason or the access question",
                     lambda: (lambda app: app and (not missing_parts(app, (reason,)) or
                                                   not missing_parts(app, (question,))))(
                         find_app(app.process.pid)))
            if not missing_parts(find_app(app.process.pid), (question,)):
                faults.append("the access question is asked for a Pictures folder that is not "
                              "there")
                press(find_app(app.process.pid), "push button", "Allow Full Access")
                wait_for("the photo card's reason",
                         lambda: not missing_parts(find_app(app.process.pid), (reason,)))
        except TimeoutError as error:
            faults.append(str(error))
        acc = settle(display, window, app.process.pid, display.geometry(window)[2:])
        grab(display, window, os.path.join(args.out, "photos-without-pictures.png"))
    finally:
        output = app.stop()
    return faults, output


def sentence_faults(app):
    """Texts read to a screen reader end their sentences once: no ".." and nothing trailing."""
    return ["%s %r is read with a doubled stop or a trailing space" % (c[1], c[2])
            for c in controls(app) if c[2] and (".." in c[2] or c[2] != c[2].rstrip())]


def check_filter(app, language):
    """The filter's segments are radio buttons whose action chooses, and the rows the filter
    hides are no longer reported as showing."""
    faults = []
    found = [(c[1], c[2]) for c in controls(app)]
    for title in FILTER[language]:
        if ("radio button", title) not in found:
            roles = [r for r, n in found if n == title]
            faults.append("filter segment %r is exposed as %s, not a radio button" % (title, roles))
    if faults:
        return faults

    def rows():
        try:
            return [c[2] for c in controls(app) if c[1] == "list item"]
        except Exception:
            return None  # the tree changed while it was read

    # The first group's copy of beach.jpg is in view, ticked; the report's lines lie far below.
    ticked = ": beach.jpg,"
    shown = rows() or []
    if not any(ticked in name and not name.startswith(KEEP[language]) for name in shown):
        return ["no ticked line of beach.jpg, the first group's copy, is shown before filtering"]
    if any("Report 2025" in name for name in shown):
        faults.append("lines far below the view are reported as showing: %r" % shown)
    press(app, "radio button", FILTER[language][2])
    try:
        wait_for("only similar photos, none ticked",
                 lambda: (lambda r: r is not None and r and
                          all(n.startswith(KEEP[language]) for n in r))(rows()),
                 timeout=15)
    except TimeoutError:
        faults.append("after choosing %r, rows of identical groups are still reported as "
                      "showing: %r" % (FILTER[language][2], rows()))
    press(app, "radio button", FILTER[language][0])
    try:
        wait_for("every group again",
                 lambda: any(ticked in n and not n.startswith(KEEP[language])
                             for n in rows() or []), timeout=15)
    except TimeoutError:
        faults.append("choosing %r again does not bring the groups back" % FILTER[language][0])
    return faults


def check_second_start(args, display, home):
    """A second start brings the first window forward and gives it the focus."""
    faults = []
    first = App(args, display, home, "en")
    try:
        window = wait_for("the window", lambda: display.app_window(first.process.pid))
        cover = cover_over(display, window)
        stack = display.stacking()
        if stack.index(window.id) > stack.index(cover.id) or display.focus() == window:
            return ["the cover did not go over the window"], ""
        display.listen_to_root()
        token = "zwiltest-%d_TIME%d" % (os.getpid(), display.server_time(cover))
        second = subprocess.run([args.app], env=dict(first.env, DESKTOP_STARTUP_ID=token),
                                capture_output=True, text=True, timeout=60)
        if second.returncode != 0:
            faults.append("the second start ended with %d: %s" % (second.returncode, second.stderr))

        def forward():
            s = display.stacking()
            focus = display.focus()
            focused = focus == window or (hasattr(focus, "id") and focus.id == window.id)
            return s.index(window.id) > s.index(cover.id) and focused

        try:
            wait_for("the first window in front, with the focus", forward, timeout=15)
        except TimeoutError as error:
            s = display.stacking()
            faults.append("%s (stacked above the cover: %s, focus: %s)" % (
                error, s.index(window.id) > s.index(cover.id), display.focus()))
        # The launch feedback the desktop began for the second start is ended.
        removal = 'remove: ID="%s"' % token
        messages = display.startup_messages(3)
        if removal not in messages:
            faults.append("no %r among the startup messages %r" % (removal, messages))
        startup = display.text_property(window, "_NET_STARTUP_ID")
        if startup != token:
            faults.append("the window carries the startup id %r, not %r" % (startup, token))
        if first.process.poll() is not None:
            faults.append("the first instance ended")
        cover.destroy()
        display.x.sync()
    finally:
        output = first.stop()
    return faults, output


def laptop_faults(args, root):
    xvfb, name = start_xvfb("%dx%d" % LAPTOP)
    if not xvfb:
        return ["laptop: Xvfb cannot start at %dx%d" % LAPTOP]
    try:
        return reported("laptop", check_laptop(args, Display(name), fullest_home(args, root)))
    finally:
        xvfb.terminate()
        xvfb.wait()



def main():
    args = lane_arguments(lambda parser: parser.add_argument(
        "--only", help="one screen, \"second\" for the second start, \"photos\" for the photo "
        "library without a Pictures folder or \"laptop\" for the fullest screen on a laptop's "
        "display"))

    def run(display):
        faults = []
        with tempfile.TemporaryDirectory(prefix="zwil-display-") as scratch:
            for screen, make in SCREENS:
                for language in ("en", "vi") if args.only in (None, screen) else ():
                    root = os.path.join(scratch, "%s-%s" % (screen, language))
                    home = make(args, root)
                    faults += reported("%s/%s" % (screen, language),
                                       check_screen(args, display, screen, language, home))
            if args.only in (None, "photos"):
                faults += reported("photos without Pictures", check_photos_without_pictures(
                    args, display, no_pictures_home(args, os.path.join(scratch, "photos"))))
            if args.only in (None, "second"):
                faults += reported("second start", check_second_start(
                    args, display, welcome_home(args, os.path.join(scratch, "second"))))
            if args.only in (None, "laptop"):
                faults += laptop_faults(args, os.path.join(scratch, "fullest"))
        return faults

    return on_display(run)


if __name__ == "__main__":
    sys.exit(main())
