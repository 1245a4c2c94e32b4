#!/usr/bin/python3
"""What every display lane shares: the virtual X display, homes with scans saved by the real
tool, the real application started on the display, and its controls as the accessibility bus
shows them."""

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


def start_window_manager(display_name):
    """A desktop's window manager (xfwm4) on the display: it frames windows, gives the keyboard to
    the one it maps and says which actions each window allows, following what the window asks.
    None when it is missing or does not come up."""
    xfwm4 = shutil.which("xfwm4")
    if not xfwm4:
        return None
    from Xlib import X, display
    x = display.Display(display_name)
    process = subprocess.Popen([xfwm4, "--compositor=off", "--sm-client-disable"],
                               env=dict(os.environ, DISPLAY=display_name),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check = x.intern_atom("_NET_SUPPORTING_WM_CHECK")
    try:
        wait_for("the window manager",
                 lambda: process.poll() is not None or
                 x.screen().root.get_full_property(check, X.AnyPropertyType), timeout=20)
    except TimeoutError:
        pass
    x.close()
    if process.poll() is not None:
        return None
    return process


def stop_process(process):
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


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


def processes_living_in(home):
    """Processes whose home folder is `home`: an application the tool started unseen may still be
    ending, and writing there, after the tool returned."""
    needle = b"HOME=" + os.fsencode(home)
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(os.path.join("/proc", entry, "environ"), "rb") as f:
                if needle in f.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            pass  # gone, or not ours to read
    return found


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
    scan["stats"]["uncheckedFolders"] = [
        {"path": "/srv/shared/Ảnh cũ của gia đình", "reason": "unreadable"},
        {"path": "/srv/shared/backup", "reason": "unreadable"}]
    with open(saved, "w") as f:
        json.dump(scan, f, ensure_ascii=False)
    # A photo scan, asked of the tool, which has a headless application on a bus of its own do it.
    write(d(".config", "app.velmora.zwilbrumo", "photos-access"), b"authorized")
    done = subprocess.run([shutil.which("dbus-run-session"), "--", args.tool,
                           "find_photo_duplicates"], env=tool_env(home), capture_output=True,
                          text=True, timeout=120)
    if done.returncode != 0:
        raise RuntimeError("find_photo_duplicates: " + done.stdout + done.stderr)
    # Its bus has ended, so that application quits; until it has, it may still write in the home.
    wait_for("the unseen application to quit", lambda: not processes_living_in(home), timeout=60)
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
# How a file line that is kept begins, read by a screen reader.
KEEP = {"en": "Keep: ", "vi": "Giữ: "}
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
        return self.window_of(pid, lambda window: window.get_wm_name() == "ZwilBrumo")

    def window_of(self, pid, wanted):
        """A shown top-level window of process `pid` that `wanted` accepts; under a window manager
        it sits inside the manager's frame."""
        from Xlib import X
        atom = self.x.intern_atom("_NET_WM_PID")
        for child in self.root.query_tree().children:
            try:
                if child.get_attributes().map_state != X.IsViewable:
                    continue
                for window in [child] + list(child.query_tree().children):
                    prop = window.get_full_property(atom, X.AnyPropertyType)
                    if prop and prop.value and int(prop.value[0]) == pid and wanted(window):
                        return window
            except Exception:
                continue
        return None

    def geometry(self, window):
        """Where the window's inside is on the screen, also inside a window manager's frame."""
        g = window.get_geometry()
        at = self.root.translate_coords(window, 0, 0)
        return at.x, at.y, g.width, g.height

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


def key(display, name, *modifiers):
    """Presses and releases one key (an X keysym name such as "Tab" or "space") as a keyboard
    would, to the window that has the keyboard, with modifiers such as "Shift_L" held."""
    from Xlib import X, XK
    from Xlib.ext import xtest
    code = lambda keysym: display.x.keysym_to_keycode(XK.string_to_keysym(keysym))
    for modifier in modifiers:
        xtest.fake_input(display.x, X.KeyPress, code(modifier))
    xtest.fake_input(display.x, X.KeyPress, code(name))
    xtest.fake_input(display.x, X.KeyRelease, code(name))
    for modifier in reversed(modifiers):
        xtest.fake_input(display.x, X.KeyRelease, code(modifier))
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
    # The desktop's list of applications is kept from the registry's events, which a loaded
    # machine can deliver late or out of turn; asking the registry again sees what is there.
    for fresh in (False, True):
        if fresh:
            desktop.clearCache()
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
    return None


def on_the_bus():
    """The applications the accessibility registry knows, as (name, pid): what a lane names when
    the one it waits for is not among them."""
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clearCache()
    seen = []
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
            seen.append((app.name, app.get_process_id()))
        except Exception as error:
            seen.append(("?", str(error)))
    return seen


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


def scroll_bars(app):
    """Every showing scroll bar of the application."""
    import pyatspi
    bars = []
    if app is None:
        return bars

    def walk(node, depth):
        if node is None or depth > 60:
            return
        try:
            if not node.getState().contains(pyatspi.STATE_SHOWING):
                return
            if node.getRoleName() == "scroll bar":
                bars.append(node)
                return
            for i in range(node.childCount):
                walk(node.getChildAtIndex(i), depth + 1)
        except Exception:
            return  # the tree changed while it was read

    for i in range(app.childCount):
        walk(app.getChildAtIndex(i), 0)
    return bars


def scroll_to(app, end):
    """Scrolls every shown scroll bar of the application to its end (or its start), as a reader
    scrolls to what lies below: what is scrolled out of view is not showing."""
    for bar in scroll_bars(app):
        try:
            value = bar.queryValue()
            value.currentValue = value.maximumValue if end else value.minimumValue
        except Exception:
            pass


def scroll_back_a_view(app):
    """Scrolls every shown scroll bar not at its start back by most of its length (a view), as
    a reader reads a part taller than the view; whether any moved."""
    import pyatspi
    moved = False
    for bar in scroll_bars(app):
        try:
            value = bar.queryValue()
            _, _, width, height = bar.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if value.currentValue <= value.minimumValue:
                continue
            value.currentValue = max(value.minimumValue,
                                     value.currentValue - max(1, max(width, height) * 3 // 4))
            moved = True
        except Exception:
            pass
    return moved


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


# ---- a lane's run -----------------------------------------------------------------------------


def lane_arguments(add_choices):
    """The lane's command line: the application, the tool and the folder for grabs, then its own
    choices (`add_choices` adds them to the parser)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--out", required=True)
    add_choices(parser)
    return parser.parse_args()


def on_display(run, window_manager=False):
    """Runs `run(display)`, which returns the faults it found, on a new virtual display (with a
    window manager when asked), and gives the lane's exit status: 77 when Xvfb cannot start."""
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        return fail("no session bus: run under dbus-run-session")
    xvfb, name = start_xvfb()
    if not xvfb:
        print("SKIP: Xvfb cannot start", flush=True)
        return SKIP
    wm = None
    try:
        if window_manager:
            wm = start_window_manager(name)
            if not wm:
                return fail("no window manager on the display: install xfwm4 "
                            "(scripts/setup.sh --tests)")
        faults = run(Display(name))
    finally:
        stop_process(wm)
        stop_process(xvfb)
    print("%d fault(s)" % len(faults))
    return 1 if faults else 0


def reported(check, result):
    """The faults of one check, each printed as it is named, and the application's output."""
    found, output = result
    faults = ["%s: %s" % (check, f) for f in found]
    for fault in faults:
        print("FAIL: " + fault, flush=True)
    if found:
        print(output)
    return faults
