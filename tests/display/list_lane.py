#!/usr/bin/python3
"""The results' group list of the real ZwilBrumoApp on a virtual X display with a window manager,
used as a screen-reader user and a keyboard user use it.

- A file unticked through its box's accessibility action is unticked in the selection: its line
  says so, the selection bar counts one less, and the cleanup that follows leaves the file. The
  question the cleanup asks offers no minimise or maximise under the window manager.
- The keyboard reaches every row of every group in reading order, rows scrolled out of view
  included, forwards (Tab) and backwards (Shift+Tab), and ticks with Space; after a cleanup and
  after an undo a control has the keyboard.
- On the fullest results screen (Vietnamese, every banner, note, card and bar) the groups are the
  one part that scrolls and have the height the window leaves them.
- The window's class is the one the desktop entry names, and nothing in the Vietnamese window is
  read out in English.

Run under dbus-run-session. Exits 77 (skipped) only when Xvfb cannot start.
"""

import argparse
import os
import sys
import tempfile
import time
from lane import *  # noqa: F401,F403 (the shared helpers of every lane)

TRASH_BUTTON = {"en": "Move Selected to Trash", "vi": "Chuyển file đã chọn vào Thùng rác"}
CONFIRM = {"en": "Move to Trash", "vi": "Chuyển vào Thùng rác"}
SELECTED = {"en": "Selected: ", "vi": "Đã chọn: "}
# The desktop entry installed with the application, which a dock ties the window to.
DESKTOP_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Sources",
                             "ZwilBrumoApp", "Desktop", "share", "app.velmora.zwilbrumo.desktop")


def tree(app):
    """Every showing node once, in reading order: (node, role, name, extents)."""
    import pyatspi
    found = []

    def walk(node, depth):
        if node is None or depth > 60:
            return
        try:
            state = node.getState()
            if not state.contains(pyatspi.STATE_SHOWING):
                return
            role = node.getRoleName()
            try:
                e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                extents = (e.x, e.y, e.width, e.height)
            except NotImplementedError:
                extents = None
            found.append((node, role, node.name or "", extents, state))
            for i in range(node.childCount):
                walk(node.getChildAtIndex(i), depth + 1)
        except Exception:
            return

    for i in range(app.childCount):
        walk(app.getChildAtIndex(i), 0)
    return found


def focused(app):
    """The control with the keyboard focus: (role, name, where it is), where it is being the label
    of the file line holding it or the title of the group whose head holds it."""
    import pyatspi

    def find(node, where, depth):
        if node is None or depth > 60:
            return None
        try:
            state = node.getState()
            if not state.contains(pyatspi.STATE_SHOWING):
                return None
            role = node.getRoleName()
            if state.contains(pyatspi.STATE_FOCUSED) and role != "frame":
                return role, node.name or "", where
            children = [node.getChildAtIndex(i) for i in range(node.childCount)]
            if role == "list item":
                where = node.name
            titles = [c.name for c in children
                      if c is not None and c.getRoleName() == "label" and (c.name or "")[:1] == "#"]
            if titles:
                where = titles[0]
            for child in children:
                found = find(child, where, depth + 1)
                if found:
                    return found
        except Exception:
            return None
        return None

    if app is None:
        return None  # not on the bus at this moment
    for i in range(app.childCount):
        found = find(app.getChildAtIndex(i), "", 0)
        if found:
            return found
    return None


def selection_text(app, language):
    for _, role, name, _, _ in tree(app):
        if role == "label" and name.startswith(SELECTED[language]):
            return name
    return None


def selected_count(app, language):
    text = selection_text(app, language)
    return int(text[len(SELECTED[language]):].split()[0]) if text else None


def line_named(app, ending):
    """The file line whose label ends with `ending` (": name, size" read after the state)."""
    for node, role, name, _, _ in tree(app):
        if role == "list item" and ending in name:
            return node, name
    return None, None


def dialog_window(display, pid):
    return display.window_of(pid, lambda w: w.get_wm_name() not in (None, "ZwilBrumo"))


def allowed_actions(display, window):
    from Xlib import X
    prop = window.get_full_property(display.x.intern_atom("_NET_WM_ALLOWED_ACTIONS"),
                                    X.AnyPropertyType)
    return {display.x.get_atom_name(atom) for atom in (prop.value if prop else [])}


def dialog_faults(display, dialog, pid):
    """What keeps a window manager that reads only the window's type, its owner and its size
    (openbox leaves the Motif hints aside) from offering to minimise or maximise the question: a
    dialog, transient for the main window, of a fixed size."""
    from Xlib import X
    faults = []
    kind = dialog.get_full_property(display.x.intern_atom("_NET_WM_WINDOW_TYPE"), X.AnyPropertyType)
    kinds = [display.x.get_atom_name(a) for a in (kind.value if kind else [])]
    if not kinds or kinds[0] != "_NET_WM_WINDOW_TYPE_DIALOG":
        faults.append("the question is not a dialog: %s" % kinds)
    main = display.app_window(pid)
    owner = dialog.get_wm_transient_for()
    if not main or not owner or owner.id != main.id:
        faults.append("the question is not transient for the main window: %s, main %s"
                      % (owner.id if owner else None, main.id if main else None))
    hints = dialog.get_wm_normal_hints()
    fixed = hints and hints.min_width == hints.max_width and hints.min_height == hints.max_height \
        and hints.min_width > 0
    if not fixed:
        faults.append("the question can be resized, so maximised: min %sx%s, max %sx%s"
                      % ((hints.min_width, hints.min_height, hints.max_width, hints.max_height)
                         if hints else (None,) * 4))
    print("question: %s, transient for %s (main %s), size %s" % (
        kinds, owner.id if owner else None, main.id if main else None,
        (hints.min_width, hints.min_height, hints.max_width, hints.max_height) if hints else None),
        flush=True)
    return faults


def confirm_cleanup(display, app, pid, language):
    """Answers the cleanup's question with its confirm button, as a screen reader would; returns
    the faults of the question's window."""
    faults = []
    dialog = wait_for("the cleanup's question", lambda: dialog_window(display, pid))
    actions = wait_for("the actions the window manager allows the question",
                       lambda: allowed_actions(display, dialog))
    # What the window asks for itself, whatever the manager makes of it: no minimise or maximise
    # among the functions and decorations of its Motif hints.
    from Xlib import X
    hints = dialog.get_full_property(display.x.intern_atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
    flags, functions, decorations = (list(hints.value) + [0, 0, 0])[:3] if hints else (0, 0, 0)
    if (flags & 1 and functions & (8 | 16)) or (flags & 2 and decorations & (32 | 64)) or \
            not flags & 2:
        faults.append("the question asks for minimise or maximise: Motif hints %r"
                      % (list(hints.value) if hints else None))
    offered = sorted(a for a in actions if "MINIMIZE" in a or "MAXIMIZE" in a)
    if offered:
        faults.append("the question can be %s under a window manager" % ", ".join(offered))
    if "_NET_WM_ACTION_CLOSE" not in actions:
        faults.append("the question cannot be closed: %s" % sorted(actions))
    faults += dialog_faults(display, dialog, pid)
    press(find_app(pid), "push button", CONFIRM[language])
    wait_for("the question answered", lambda: dialog_window(display, pid) is None)
    return faults


def untick_home(args, root):
    home = make_home(root, "ana")
    d = lambda *p: os.path.join(home, *p)
    report = os.urandom(50_000)
    write(d("Documents", "Report.pdf"), report)
    write(d("Downloads", "Report (1).pdf"), report)
    write(d("Downloads", "Report copy.pdf"), report)
    song = os.urandom(30_000)
    write(d("Music", "song.mp3"), song)
    write(d("Downloads", "song.mp3"), song)
    tool(args, home, "find_duplicates", "--folders", d("Downloads"), d("Documents"), d("Music"))
    return home


def check_untick_by_action(args, display, home):
    """The box's own accessibility action unticks the file in the selection, and the cleanup that
    follows leaves it where it is."""
    faults = []
    app = App(args, display, home, "en")
    pid = app.process.pid
    kept = os.path.join(home, "Downloads", "Report copy.pdf")
    moved = os.path.join(home, "Downloads", "Report (1).pdf")
    try:
        window = wait_for("the window", lambda: display.app_window(pid))
        acc = settle(display, window, pid, display.geometry(window)[2:])
        before = selected_count(acc, "en")
        line, label = line_named(acc, ": Report copy.pdf,")
        if line is None or not label.startswith("Will move to Trash"):
            return ["no ticked line of Report copy.pdf: %r" % label], app.stop()
        box = next(line.getChildAtIndex(i) for i in range(line.childCount)
                   if line.getChildAtIndex(i).getRoleName() == "check box")
        action = box.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        toggle = next((i for i, n in enumerate(names) if n.lower() in ("toggle", "press", "click")),
                      None)
        if toggle is None:
            return ["the box offers no action to tick: %r" % names], app.stop()
        action.doAction(toggle)
        try:
            wait_for("the line to read Keep",
                     lambda: (line_named(find_app(pid), ": Report copy.pdf,")[1] or "")
                     .startswith("Keep: "), timeout=10)
        except TimeoutError:
            faults.append("after the box's %r action the line still reads %r" % (
                names[toggle], line_named(find_app(pid), ": Report copy.pdf,")[1]))
        after = selected_count(find_app(pid), "en")
        if after != before - 1:
            faults.append("the selection bar counts %s files after the untick, not %d" % (
                after, before - 1))
        press(find_app(pid), "push button", TRASH_BUTTON["en"])
        faults += confirm_cleanup(display, app, pid, "en")
        wait_for("the cleanup", lambda: not os.path.exists(moved))
        if not os.path.exists(kept):
            faults.append("the cleanup moved %s, whose box was unticked" % kept)
    finally:
        output = app.stop()
    return faults, output


def groups_home(args, root, groups):
    home = make_home(root, "ana")
    # The larger group comes first: file 01 is the largest.
    for n in range(1, groups + 1):
        content = os.urandom(1000 * (groups + 1 - n))
        write(os.path.join(home, "Documents", "file %02d.txt" % n), content)
        write(os.path.join(home, "Downloads", "file %02d (1).txt" % n), content)
    tool(args, home, "find_duplicates", "--folders", os.path.join(home, "Downloads"),
         os.path.join(home, "Documents"))
    return home


def cycle_home(args, root):
    """Three groups and, below them, the offer to undo a cleanup made before the scan."""
    home = make_home(root, "ana")
    gone = os.urandom(3000)
    cleanup_of(args, home, os.path.join(home, "Music", "kept.bin"),
               os.path.join(home, "Music", "copy.bin"), gone)
    for n in range(1, 4):
        content = os.urandom(1000 * (4 - n))
        write(os.path.join(home, "Documents", "file %02d.txt" % n), content)
        write(os.path.join(home, "Downloads", "file %02d (1).txt" % n), content)
    tool(args, home, "find_duplicates", "--folders", os.path.join(home, "Downloads"),
         os.path.join(home, "Documents"))
    return home


def walk_keys(display, pid, key_name, shift, until, limit):
    """Presses a key until the focus reaches `until` (role, name); returns every control the
    focus stood on, in order."""
    seen = []
    last = focused(find_app(pid))
    for _ in range(limit):
        key(display, key_name, *(["Shift_L"] if shift else []))
        try:
            now = wait_for("the focus to move",
                           lambda: (lambda f: f if f and f != last else None)(
                               focused(find_app(pid))), timeout=5, step=0.05)
        except TimeoutError:
            seen.append(("stuck", "", ""))
            break
        seen.append(now)
        last = now
        if now[:len(until)] == until:
            break
    return seen


def expected_boxes(groups):
    """The file lines of the groups in reading order: each group's keeper, then its copy."""
    return [name % n for n in range(1, groups + 1) for name in ("file %02d.txt", "file %02d (1).txt")]


def boxes_of(stops):
    return [line.split(": ", 1)[1].split(",")[0] for role, _, line in stops
            if role == "check box" and ": " in line]


def check_keyboard(args, display, home, groups):
    """From the first group's first button Tab goes through every group's buttons and every
    line's box before it reaches the trash button, and Shift+Tab back the same way; Space ticks;
    after the cleanup and after the undo a control has the keyboard."""
    faults = []
    app = App(args, display, home, "en")
    pid = app.process.pid
    try:
        window = wait_for("the window", lambda: display.app_window(pid))
        settle(display, window, pid, display.geometry(window)[2:])
        # Into the list from the top of the window: the first group's "Select extras".
        start = walk_keys(display, pid, "Tab", False, ("push button", "Select extras"), 40)
        if not start or start[-1][:2] != ("push button", "Select extras"):
            return ["Tab never reached the first group's buttons: %r" % start], app.stop()
        until = ("push button", TRASH_BUTTON["en"])
        forward = walk_keys(display, pid, "Tab", False, until, 20 * groups)
        want = expected_boxes(groups)
        if boxes_of(forward) != want or forward[-1][:2] != until:
            faults.append("Tab from the first group to the trash button met the boxes %r, not %r"
                          " (%d stops, the last %r)" % (boxes_of(forward), want, len(forward),
                                                         forward[-1] if forward else None))
        keep_all = [s for s in forward if s[:2] == ("push button", "Keep all")]
        if len(keep_all) != groups:
            faults.append("Tab met %d \"Keep all\" buttons of %d groups" % (len(keep_all), groups))
        backward = walk_keys(display, pid, "Tab", True,
                             ("push button", "Select extras", "#1 · Identical"), 20 * groups)
        heads = [s for s in backward if s[:2] == ("push button", "Select extras")]
        if boxes_of(backward) != list(reversed(want)) or len(heads) != groups:
            faults.append("Shift+Tab from the trash button met the boxes %r and %d groups' first "
                          "buttons, not %r and %d" % (boxes_of(backward), len(heads),
                                                      list(reversed(want)), groups))
        # Back at the top after rows were made again on the way: a screen reader reads the
        # lines in the order they are shown.
        tops = [(e[1], n) for _, r, n, e, _ in tree(find_app(pid)) if r == "list item" and e]
        if tops != sorted(tops):
            faults.append("the lines are read in the order %r" % [n for _, n in tops])
        # Down from the second group's "Keep all" goes on to that group's first line.
        if groups > 1:
            walk_keys(display, pid, "Tab", False, ("push button", "Keep all", "#2 · Identical"), 20)
            down = walk_keys(display, pid, "Down", False, ("check box",), 1)
            if not down or down[-1][0] != "check box" or "file 02.txt" not in down[-1][2]:
                faults.append("Down from the second group's \"Keep all\" went to %r" % down)
        # Space on the last group's copy unticks it; the bar counts one less.
        before = selected_count(find_app(pid), "en")
        last_copy = "file %02d (1).txt" % groups
        walk_keys(display, pid, "Tab", False, ("check box",), 1)
        stops = [focused(find_app(pid))]
        while last_copy not in stops[-1][2] and len(stops) < 20 * groups:
            stops += walk_keys(display, pid, "Tab", False, ("check box",), 8)
        key(display, "space")
        try:
            wait_for("Space to untick the last copy",
                     lambda: selected_count(find_app(pid), "en") == before - 1, timeout=10)
        except TimeoutError:
            faults.append("Space on %s left the bar at %s files" % (
                last_copy, selected_count(find_app(pid), "en")))
        grab(display, window, os.path.join(args.out, "list-keyboard.png"))
        # The cleanup from the keyboard, then its undo: each time a control has the keyboard.
        walk_keys(display, pid, "Tab", False, until, 20 * groups)
        key(display, "space")
        faults += confirm_cleanup(display, app, pid, "en")
        moved = os.path.join(home, "Downloads", "file 01 (1).txt")
        wait_for("the cleanup", lambda: not os.path.exists(moved))
        time.sleep(1)
        after = focused(find_app(pid))
        if after is None or not after[1]:
            faults.append("after the cleanup no named control has the keyboard: %r" % (after,))
        key(display, "z", "Control_L")
        wait_for("the undo", lambda: os.path.exists(moved))
        time.sleep(1)
        undone = focused(find_app(pid))
        if undone is None or not undone[1]:
            faults.append("after the undo no named control has the keyboard: %r" % (undone,))
        print("keyboard: %d groups, %d stops forward, %d back; focus after the cleanup %r, after "
              "the undo %r" % (groups, len(forward), len(backward), after, undone), flush=True)
    finally:
        output = app.stop()
    return faults, output


NEW_SCAN = "New Scan"


def check_cycle(args, display, home, groups):
    """From New Scan, Tab twice round every control of the screen: the second round is the
    first again, every control is met once a round, the boxes in reading order, a line's own
    buttons and the footer's included; Shift+Tab twice round meets them in the reverse order."""
    faults = []
    app = App(args, display, home, "en")
    pid = app.process.pid
    try:
        window = wait_for("the window", lambda: display.app_window(pid))
        settle(display, window, pid, display.geometry(window)[2:])
        start = walk_keys(display, pid, "Tab", False, ("push button", NEW_SCAN), 200)
        if not start or start[-1][:2] != ("push button", NEW_SCAN):
            return ["Tab never reached New Scan: %r" % start[-3:]], app.stop()
        first = start[-1]
        # One round: until New Scan comes again; its length is the number of controls.
        lap = walk_keys(display, pid, "Tab", False, first, 40 * groups)
        count = len(lap)
        second = walk_keys(display, pid, "Tab", False, first, count)
        if second != lap:
            faults.append("the second round of Tab differs from the first: %r against %r"
                          % (second, lap))
        if len(set(lap)) != count:
            faults.append("a round of Tab meets a control twice: %r" % lap)
        if boxes_of(lap) != expected_boxes(groups):
            faults.append("a round of Tab met the boxes %r" % boxes_of(lap))
        for wanted in (("push button", "Keep only this"), ("push button", "Open to check"),
                       ("push button", "Show in Folder"), ("push button", "Undo"),
                       ("push button", "Smart Clean"), ("push button", TRASH_BUTTON["en"])):
            met = sum(1 for s in lap if s[:2] == wanted)
            least = 2 * groups if wanted[1] in ("Keep only this", "Open to check",
                                                "Show in Folder") else 1
            if met < least:
                faults.append("a round of Tab met %r %d times, not %d" % (wanted[1], met, least))
        back = walk_keys(display, pid, "Tab", True, ("nothing",), 2 * count)
        want_back = list(reversed(lap[:-1])) + [first]
        if back != want_back * 2:
            faults.append("Shift+Tab twice round met %r, not %r twice" % (back, want_back))
        print("cycle: %d groups, %d controls a round, Tab and Shift+Tab %d presses each; one "
              "round: %s" % (groups, count, 2 * count,
                             " | ".join("%s %r%s" % (r, n, " in %r" % w if w else "")
                                        for r, n, w in lap)), flush=True)
    finally:
        output = app.stop()
    return faults, output


def group_list(app):
    """The group list's extents and every shown scroll bar's: the list is the area whose
    viewport holds the file lines."""
    nodes = tree(app)
    bars = [e for _, role, _, e, _ in nodes if role == "scroll bar" and e and e[2] and e[3]]
    lists = []
    for node, role, _, extents, _ in nodes:
        if role != "filler" or not holds_scroll_bar(node):
            continue
        holds_lines = any(
            node.getChildAtIndex(i) is not None and any(
                (node.getChildAtIndex(i).getChildAtIndex(j) or node).getRoleName() == "list item"
                for j in range(node.getChildAtIndex(i).childCount))
            for i in range(node.childCount))
        if holds_lines:
            lists.append(extents)
    return (lists[0] if lists else None), bars


UNDO = {"en": "Undo", "vi": "Hoàn tác"}
STATUS_VI = "Chú ý: 1 file không khôi phục được"


def check_height(args, display, home):
    """The fullest results screen in Vietnamese: at 900 x 720 the groups have at least 220 px,
    and at every size the groups are the only part that scrolls."""
    faults = []
    app = App(args, display, home, "vi")
    pid = app.process.pid
    try:
        window = wait_for("the window", lambda: display.app_window(pid))
        acc = settle(display, window, pid, display.geometry(window)[2:])
        # A loaded machine can take a while to show the bar, which comes with the history.
        # Below the groups: scrolled to first, as a reader does.
        wait_for("the Undo button", lambda: scroll_to(find_app(pid), True) or
                 named(find_app(pid), "push button", UNDO["vi"]), timeout=90)
        press(find_app(pid), "push button", UNDO["vi"])
        wait_for("the status banner", lambda: any(
            n.startswith(STATUS_VI) for _, _, n, _, _ in tree(find_app(pid))))
        # The undo's message takes room from the screen while it shows: measure once it has gone,
        # so the layout does not change under the measurements.
        wait_for("the undo's message to go", lambda: not any(
            n.startswith("Đã khôi phục") for _, _, n, _, _ in tree(find_app(pid))))
        for size, least in (((900, 720), 220), (display.minimum(window), 0)):
            display.resize(window, *size)
            acc = settle(display, window, pid, size)
            extents, bars = group_list(acc)
            height = extents[3] if extents else 0
            print("fullest/vi at %dx%d: the group list is %d px high; %d scroll bars shown"
                  % (size + (height, len(bars))), flush=True)
            grab(display, window, os.path.join(args.out, "list-fullest-vi-%dx%d.png" % size))
            if height < least:
                faults.append("at %dx%d the group list is %d px high, less than %d"
                              % (size + (height, least)))
            if len(bars) != 1:
                faults.append("at %dx%d %d areas scroll: %r" % (size + (len(bars), bars)))
            x, y, w, h = display.geometry(window)
            found, _ = layout_faults(acc, (x, y, w, h))
            faults += ["at %dx%d %s" % (size + (f,)) for f in found]
            # At the list's end the parts below the groups show whole inside it.
            bar = next(n for n, r, _, e, _ in tree(acc) if r == "scroll bar" and e and e[3])
            value = bar.queryValue()
            value.currentValue = value.maximumValue
            acc = settle(display, window, pid, size)
            # The list as it is now: the undo's message may have gone meanwhile, giving the
            # screen back the room it took.
            extents, _ = group_list(acc)
            grab(display, window, os.path.join(args.out, "list-fullest-vi-%dx%d-end.png" % size))
            inside = lambda e: extents and e[1] >= extents[1] and e[1] + e[3] <= extents[1] + extents[3]
            for part in ("Lần dọn gần nhất: ", "Hoàn tác", "Gom 2 ảnh vào album",
                         "Đã bỏ qua 1 thư mục dự án code"):
                shown = [e for _, _, n, e, _ in tree(acc) if n.startswith(part) and e]
                if not shown or not inside(shown[0]):
                    faults.append("at %dx%d, the list scrolled to its end, %r is not shown whole "
                                  "in it: %r" % (size + (part, shown)))
    finally:
        output = app.stop()
    return faults, output


def check_identity(args, display, home):
    """The window's class is the one the desktop entry names for it, and no part of the
    Vietnamese window, shown or not, is named in English."""
    faults = []
    app = App(args, display, home, "vi")
    pid = app.process.pid
    try:
        window = wait_for("the window", lambda: display.app_window(pid))
        acc = settle(display, window, pid, display.geometry(window)[2:])
        _, wm_class = window.get_wm_class()
        with open(DESKTOP_ENTRY, encoding="utf-8") as entry:
            named = [line.split("=", 1)[1].strip() for line in entry
                     if line.startswith("StartupWMClass=")]
        if named != [wm_class]:
            faults.append("the window's class is %r; the desktop entry names %r" % (wm_class, named))
        english = []

        def walk(node, depth):
            if node is None or depth > 60:
                return
            if node.name == "progress":
                english.append(node.getRoleName())
            for i in range(node.childCount):
                walk(node.getChildAtIndex(i), depth + 1)

        walk(acc, 0)
        if english:
            faults.append("the Vietnamese window names a %s \"progress\"" % english[0])
    finally:
        output = app.stop()
    return faults, output



def main():
    args = lane_arguments(lambda parser: parser.add_argument(
        "--only", help="one check: untick, keyboard, cycle, height or identity"))
    wanted = lambda check: args.only in (None, check)

    def run(display):
        faults = []
        with tempfile.TemporaryDirectory(prefix="zwil-list-") as scratch:
            at = lambda what: os.path.join(scratch, what)
            if wanted("untick"):
                faults += reported("untick", check_untick_by_action(
                    args, display, untick_home(args, at("untick"))))
            if wanted("keyboard"):
                for groups in (3, 9):
                    faults += reported("keyboard/%d" % groups, check_keyboard(
                        args, display, groups_home(args, at("keys%d" % groups), groups), groups))
            if wanted("cycle"):
                faults += reported("cycle/3", check_cycle(
                    args, display, cycle_home(args, at("cycle")), 3))
            if wanted("height"):
                faults += reported("height", check_height(
                    args, display, fullest_home(args, at("fullest"))))
            if wanted("identity"):
                faults += reported("identity", check_identity(
                    args, display, fullest_home(args, at("identity"))))
        return faults

    return on_display(run, window_manager=True)


if __name__ == "__main__":
    sys.exit(main())
