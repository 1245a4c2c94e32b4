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

SKIP = 77


def fail(message):
    print("FAIL: " + message, flush=True)
    return 1


def wait_for(what, probe, timeout=30.0, step=0.1):
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise TimeoutError("timed out waiting for " + what)
        time.sleep(step)


def start_xvfb(size="1600x1200"):
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        return None, None
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
        [xvfb, "-displayfd", str(write_end), "-screen", "0", size + "x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    end = time.monotonic() + 20
    os.set_blocking(read_end, False)
    while time.monotonic() < end and not number.endswith(b"\n"):
        try:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        except BlockingIOError:
            if process.poll() is not None:
                break
            time.sleep(0.05)
    os.close(read_end)
    if not number.strip():
        process.kill()
        process.wait()
        return None, None
    return process, ":" + number.decode().strip()


# ---- homes with saved scans, made by the real tool --------------------------------------------

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def picture(path, colours, seed):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["convert", "-seed", str(seed), "-size", "1200x900", "plasma:" + colours,
                    "-quality", "90", path], check=True)


def make_home(root, user):
    home = os.path.join(root, user)
    for folder in ("Downloads", "Pictures", "Documents", "Music"):
        os.makedirs(os.path.join(home, folder))
    return home


def tool(args, home, *words):
    env = tool_env(home)
    done = subprocess.run([args.tool, *words], env=env, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError("zwilbrumo %s: %s%s" % (" ".join(words), done.stdout, done.stderr))
    return done.stdout


def clean_env(home):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("XDG_") and k not in ("ZWILBRUMO_HOME", "ZWILBRUMO_PHOTOS_LIBRARY",
                                                     "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG",
                                                     "DESKTOP_STARTUP_ID", "QT_QPA_PLATFORM",
                                                     "WAYLAND_DISPLAY")}
    env["HOME"] = home
    return env


def tool_env(home):
    env = clean_env(home)
    env.pop("DISPLAY", None)
    return env


def welcome_home(args, root):
    home = make_home(root, "ana")
    write(os.path.join(home, "Downloads", "setup.deb"), b"d" * 4000)
    write(os.path.join(home, "Downloads", "notes.txt"), b"n" * 300)
    picture(os.path.join(home, "Pictures", "beach.jpg"), "orange-purple", 1)
    return home


def results_home(args, root):
    home = make_home(root, "ana")
    d = lambda *p: os.path.join(home, *p)
    # An earlier cleanup, so the last-cleanup bar shows.
    write(d("Documents", "letter.odt"), b"l" * 9000)
    write(d("Downloads", "letter (1).odt"), b"l" * 9000)
    tool(args, home, "find_duplicates", "--folders", d("Downloads"), d("Documents"))
    tool(args, home, "trash_duplicates", "--scan_id", "latest")
    # What the latest scan finds: photos, documents, music and a code project it skips.
    picture(d("Pictures", "Holidays", "beach.jpg"), "orange-purple", 1)
    shutil.copy(d("Pictures", "Holidays", "beach.jpg"), d("Downloads", "beach.jpg"))
    picture(d("Pictures", "Holidays", "sunset.jpg"), "gold-firebrick", 2)
    os.makedirs(d("Pictures", "Edited"))
    subprocess.run(["convert", d("Pictures", "Holidays", "beach.jpg"), "-resize", "800x600",
                    d("Pictures", "Edited", "beach small.jpg")], check=True)
    shutil.copy(d("Pictures", "Holidays", "sunset.jpg"), d("Pictures", "sunset copy.jpg"))
    report = os.urandom(90_000)
    write(d("Documents", "Report 2025.pdf"), report)
    write(d("Downloads", "Report 2025 (1).pdf"), report)
    write(d("Downloads", "Report 2025 copy.pdf"), report)
    song = os.urandom(60_000)
    write(d("Music", "song.mp3"), song)
    write(d("Downloads", "song.mp3"), song)
    os.makedirs(d("Documents", "website", ".git"))
    write(d("Documents", "website", "logo.txt"), b"x" * 500)
    tool(args, home, "find_duplicates", "--similar_images", "true", "--folders", d("Downloads"),
         d("Pictures"), d("Documents"), d("Music"))
    return home


def empty_home(args, root):
    home = make_home(root, "ana")
    write(os.path.join(home, "Documents", "only.txt"), b"o" * 100)
    tool(args, home, "find_duplicates", "--folders", os.path.join(home, "Documents"))
    return home


def cleanup_of(args, home, kept, copy, content):
    """A cleanup by the tool of `copy`, a duplicate of `kept`; returns the copy's place in the
    Trash."""
    write(kept, content)
    write(copy, content)
    tool(args, home, "find_duplicates", "--folders", os.path.dirname(kept), os.path.dirname(copy))
    tool(args, home, "trash_duplicates", "--scan_id", "latest")
    return os.path.join(home, ".local", "share", "Trash", "files", os.path.basename(copy))


def fullest_home(args, root):
    """The results screen carrying the most: the similar-photos banner, the notes on unreadable
    folders and code projects, a photo scan for the photo card and two cleanups, the newer one
    with its file emptied from the Trash, so that undoing it leaves a status banner and the
    last-cleanup bar."""
    home = make_home(root, "ana")
    d = lambda *p: os.path.join(home, *p)
    cleanup_of(args, home, d("Documents", "letter.odt"), d("Downloads", "letter (1).odt"),
               b"l" * 9000)
    os.remove(cleanup_of(args, home, d("Documents", "plan.odt"), d("Downloads", "plan (1).odt"),
                         b"p" * 7000))
    picture(d("Pictures", "Holidays", "beach.jpg"), "orange-purple", 1)
    shutil.copy(d("Pictures", "Holidays", "beach.jpg"), d("Downloads", "beach.jpg"))
    shutil.copy(d("Pictures", "Holidays", "beach.jpg"), d("Pictures", "beach copy.jpg"))
    picture(d("Pictures", "Holidays", "sunset.jpg"), "gold-firebrick", 2)
    os.makedirs(d("Pictures", "Edited"))
    subprocess.run(["convert", d("Pictures", "Holidays", "sunset.jpg"), "-resize", "800x600",
                    d("Pictures", "Edited", "sunset small.jpg")], check=True)
    report = os.urandom(90_000)
    write(d("Documents", "Report 2025.pdf"), report)
    write(d("Downloads", "Report 2025 (1).pdf"), report)
    os.makedirs(d("Documents", "website", ".git"))
    write(d("Documents", "website", "logo.txt"), b"x" * 500)
    out = tool(args, home, "find_duplicates", "--similar_images", "true", "--folders",
               d("Downloads"), d("Pictures"), d("Documents"))
    # Folders the user cannot read: as root every folder reads, so the saved scan is told.
    scan_id = out.split()[1].rstrip(":")
    saved = d(".local", "share", "app.velmora.zwilbrumo", "scans", scan_id + ".json")
    with open(saved) as f:
        scan = json.load(f)
    scan["stats"]["unreadableFolders"] = ["/srv/shared/Ảnh cũ của gia đình", "/srv/shared/backup"]
    with open(saved, "w") as f:
        json.dump(scan, f, ensure_ascii=False)
    # A photo scan, asked of the tool, which has a headless application on a bus of its own do it.
    write(d(".config", "app.velmora.zwilbrumo", "photos-access"), b"authorized")
    done = subprocess.run([shutil.which("dbus-run-session"), "--", args.tool,
                           "find_photo_duplicates"], env=tool_env(home), capture_output=True,
                          text=True, timeout=120)
    if done.returncode != 0:
        raise RuntimeError("find_photo_duplicates: " + done.stdout + done.stderr)
    return home


def scanning_home(args, root):
    home = make_home(root, "ana")
    # Two large files of the same size and no content on disk: comparing them whole holds the
    # scanning screen for a while.
    for name in ("disk image.img", "disk image (1).img"):
        with open(os.path.join(home, "Downloads", name), "wb") as out:
            out.truncate(16 << 30)
    return home


SCREENS = (("welcome", welcome_home), ("results", results_home), ("empty", empty_home),
           ("scanning", scanning_home))
FILTER = {"en": ("All", "Identical", "Similar photos"),
          "vi": ("Tất cả", "Giống hệt", "Ảnh gần giống")}
SCAN = {"en": "Scan", "vi": "Quét"}
STOP = {"en": "Stop", "vi": "Dừng"}

# ---- the window on the display ------------------------------------------------------------------


class Display:
    def __init__(self, name):
        from Xlib import display
        self.name = name
        self.x = display.Display(name)
        self.root = self.x.screen().root

    def app_window(self, pid):
        from Xlib import X
        atom = self.x.intern_atom("_NET_WM_PID")
        for child in self.root.query_tree().children:
            try:
                if child.get_attributes().map_state != X.IsViewable:
                    continue
                prop = child.get_full_property(atom, X.AnyPropertyType)
                if prop and prop.value and int(prop.value[0]) == pid and \
                        child.get_wm_name() == "ZwilBrumo":
                    return child
            except Exception:
                continue
        return None

    def geometry(self, window):
        g = window.get_geometry()
        return g.x, g.y, g.width, g.height

    def minimum(self, window):
        hints = window.get_wm_normal_hints()
        return hints.min_width, hints.min_height

    def resize(self, window, width, height):
        window.configure(width=width, height=height)
        self.x.sync()

    def stacking(self):
        return [w.id for w in self.root.query_tree().children]

    def focus(self):
        return self.x.get_input_focus().focus

    def text_property(self, window, name):
        from Xlib import X
        prop = window.get_full_property(self.x.intern_atom(name), X.AnyPropertyType)
        if not prop:
            return None
        value = prop.value
        return value.decode() if isinstance(value, bytes) else str(value)

    def listen_to_root(self):
        from Xlib import X
        self.root.change_attributes(event_mask=X.PropertyChangeMask)
        self.x.sync()

    def startup_messages(self, seconds):
        """The startup-notification messages sent to the root window within `seconds`."""
        from Xlib import X
        begin = self.x.intern_atom("_NET_STARTUP_INFO_BEGIN")
        more = self.x.intern_atom("_NET_STARTUP_INFO")
        messages, current = [], b""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not self.x.pending_events():
                time.sleep(0.05)
                continue
            event = self.x.next_event()
            if event.type != X.ClientMessage or event.client_type not in (begin, more):
                continue
            if event.client_type == begin:
                current = b""
            current += bytes(event.data[1])
            if b"\0" in current:
                messages.append(current.split(b"\0")[0].decode())
                current = b""
        return messages

    def server_time(self, window):
        from Xlib import X, Xatom
        window.change_attributes(event_mask=X.PropertyChangeMask)
        atom = self.x.intern_atom("ZWIL_TIME")
        window.change_property(atom, Xatom.STRING, 8, b"t")
        self.x.sync()
        while True:
            event = self.x.next_event()
            if event.type == X.PropertyNotify and event.window.id == window.id:
                return event.time


def grab(display, window, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["import", "-display", display.name, "-window", str(window.id), path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# ---- the controls as the accessibility bus shows them ---------------------------------------


CONTROL_ROLES = {"push button", "toggle button", "check box", "radio button", "label", "text",
                 "combo box", "spin button", "slider", "link", "progress bar", "image",
                 "page tab", "list item", "menu item", "entry"}


def holds_scroll_bar(node):
    """Qt shows a scroll area as a plain container whose children are its viewport and the
    holders of its scroll bars; a scroll bar, shown or not, marks it."""
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        if child.getRoleName() == "scroll bar":
            return True
        for j in range(child.childCount):
            grandchild = child.getChildAtIndex(j)
            if grandchild is not None and grandchild.getRoleName() == "scroll bar":
                return True
    return False


def find_app(pid):
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def intersect(a, b):
    x1, y1 = max(a[0], b[0]), max(a[1], b[1])
    x2, y2 = min(a[0] + a[2], b[0] + b[2]), min(a[1] + a[3], b[1] + b[3])
    return (x1, y1, max(0, x2 - x1), max(0, y2 - y1))


def area(r):
    return r[2] * r[3]


def controls(app):
    """Every showing control: (path, role, name, extents, visible part, inside a scroll area)."""
    import pyatspi
    found = []

    def walk(node, path, clip, scrolled, depth):
        if depth > 60:
            return
        state = node.getState()
        if not state.contains(pyatspi.STATE_SHOWING) or not state.contains(pyatspi.STATE_VISIBLE):
            return
        role = node.getRoleName()
        try:
            extents = tuple(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
        except NotImplementedError:
            extents = None
        here = path + (node,)
        child_clip, child_scrolled = clip, scrolled
        if extents and extents[2] > 0 and extents[3] > 0:
            visible = intersect(extents, clip) if clip else extents
            if role in CONTROL_ROLES:
                found.append((here, role, node.name, extents, visible, scrolled))
            if role == "frame":
                child_clip = visible
        area_of_scroll = holds_scroll_bar(node)
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is None:
                continue
            if area_of_scroll and child.getRoleName() != "scroll bar":
                # A viewport: what lies in it is cut to it and may be scrolled out of view.
                try:
                    port = tuple(child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
                except NotImplementedError:
                    port = None
                port_clip = intersect(port, child_clip) if port and child_clip else port or child_clip
                walk(child, here, port_clip, True, depth + 1)
            else:
                walk(child, here, child_clip, child_scrolled, depth + 1)

    for i in range(app.childCount):
        walk(app.getChildAtIndex(i), (), None, False, 0)
    return found


def describe(control):
    _, role, name, extents, _, _ = control
    return "%s %r at %s" % (role, name, extents)


def named(app, role, name):
    if app is None:
        return None
    try:
        found = controls(app)
    except Exception:
        return None  # the tree changed while it was read
    for control in found:
        if control[1] == role and control[2] == name:
            return control[0][-1]
    return None


def press(app, role, name):
    node = wait_for("%s %r" % (role, name), lambda: named(app, role, name))
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def layout_faults(app, frame):
    faults = []
    items = controls(app)
    for c in items:
        _, role, name, extents, visible, scrolled = c
        # Inside a scroll pane, a control scrolled partly out of view is clipped by design.
        if not scrolled and area(intersect(extents, frame)) < area(extents):
            faults.append("cut off by the window: " + describe(c))
    for i, a in enumerate(items):
        for b in items[i + 1:]:
            if a[0][-1] in b[0] or b[0][-1] in a[0]:
                continue  # one holds the other
            if area(a[4]) == 0 or area(b[4]) == 0:
                continue
            if area(intersect(a[4], b[4])) > 0:
                faults.append("overlap: %s and %s" % (describe(a), describe(b)))
    return faults, items


# ---- one screen -------------------------------------------------------------------------------


class App:
    def __init__(self, args, display, home, language, extra_env=None):
        env = clean_env(home)
        env.update({"DISPLAY": display.name, "LANGUAGE": language, "QT_QPA_PLATFORM": "xcb",
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
        env.update(extra_env or {})
        self.env = env
        self.process = subprocess.Popen([args.app], env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return self.process.stdout.read()


def settle(display, window, app_pid, size):
    """Waits until the window has `size` and its controls stand still."""
    wait_for("the window at %dx%d" % size, lambda: display.geometry(window)[2:] == size)
    last = None
    # A loaded machine (the rest of the suite runs beside this lane) can take many seconds to
    # register a new application on the accessibility bus.
    end = time.monotonic() + 60
    while time.monotonic() < end:
        time.sleep(0.5)
        app = find_app(app_pid)
        try:
            now = [(c[1], c[2], c[3]) for c in controls(app)] if app else None
        except Exception:
            now = None  # the tree changed while it was read
        if now and now == last:
            return app
        last = now
    return find_app(app_pid)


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
            raise RuntimeError("the application did not appear on the accessibility bus")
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
    try:
        found = [(c[1], c[2] or "") for c in controls(app)]
    except Exception:
        return [what for what, _, _ in parts]  # the tree changed while it was read
    return [what for what, role, start in parts
            if not any(r == role and n.startswith(start) for r, n in found)]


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
    """The photo library chosen in a home without a Pictures folder: after Scan and "Allow Full
    Access" the photo card tells why no photo was found."""
    faults = []
    app = App(args, display, home, "en")
    try:
        window = wait_for("the window", lambda: display.app_window(app.process.pid))
        acc = settle(display, window, app.process.pid, display.geometry(window)[2:])
        press(acc, "push button", "Photo library")
        press(acc, "push button", SCAN["en"])
        press(find_app(app.process.pid), "push button", "Allow Full Access")
        reason = ("photo card", "label", "Photo library not found: " + os.path.join(home, "Pictures"))
        try:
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

    if not any("Report 2025" in name for name in rows() or []):
        return ["no file line of the identical report is shown before filtering"]
    press(app, "radio button", FILTER[language][2])
    try:
        wait_for("only similar photos",
                 lambda: (lambda r: r is not None and r and
                          not any("Report 2025" in n or "song.mp3" in n for n in r))(rows()),
                 timeout=15)
    except TimeoutError:
        faults.append("after choosing %r, rows of identical groups are still reported as "
                      "showing: %r" % (FILTER[language][2], rows()))
    press(app, "radio button", FILTER[language][0])
    try:
        wait_for("every group again", lambda: any("Report 2025" in n for n in rows() or []),
                 timeout=15)
    except TimeoutError:
        faults.append("choosing %r again does not bring the groups back" % FILTER[language][0])
    return faults


def check_second_start(args, display, home):
    """A second start brings the first window forward and gives it the focus."""
    from Xlib import X
    faults = []
    first = App(args, display, home, "en")
    try:
        window = wait_for("the window", lambda: display.app_window(first.process.pid))
        # Another window over it, holding the focus.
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


def reported(check, result):
    """The faults of one check, each printed as it is named, and the application's output."""
    found, output = result
    faults = ["%s: %s" % (check, f) for f in found]
    for fault in faults:
        print("FAIL: " + fault, flush=True)
    if found:
        print(output)
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--only", help="one screen, \"second\" for the second start, "
                        "\"photos\" for the photo library without a Pictures folder or "
                        "\"laptop\" for the fullest screen on a laptop's display")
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
        with tempfile.TemporaryDirectory(prefix="zwil-display-") as scratch:
            for screen, make in SCREENS:
                for language in ("en", "vi") if args.only in (None, screen) else ():
                    root = os.path.join(scratch, "%s-%s" % (screen, language))
                    home = make(args, root)
                    found, output = check_screen(args, display, screen, language, home)
                    for f in found:
                        faults.append("%s/%s: %s" % (screen, language, f))
                        print("FAIL: " + faults[-1], flush=True)
                    if found:
                        print(output)
            if args.only in (None, "photos"):
                faults += reported("photos without Pictures", check_photos_without_pictures(
                    args, display, no_pictures_home(args, os.path.join(scratch, "photos"))))
            if args.only in (None, "second"):
                faults += reported("second start", check_second_start(
                    args, display, welcome_home(args, os.path.join(scratch, "second"))))
            if args.only in (None, "laptop"):
                faults += laptop_faults(args, os.path.join(scratch, "fullest"))
    finally:
        xvfb.terminate()
        xvfb.wait()
    print("%d fault(s)" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
