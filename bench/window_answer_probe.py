#!/usr/bin/python3
"""How long the real ZwilBrumoApp takes to answer the accessibility bus while a cleanup of many
files and its undo run, as a screen reader asking about the window all along would feel it.

On a virtual X display (Xvfb), in a home of PAIRS files each with one copy scanned by the real
tool, the application opens on that scan; the copies are moved to the Trash (Move Selected to
Trash, confirmed) and the cleanup is undone (Ctrl+Z). Meanwhile the probe asks the window for its
number of children over and over, one question at a time, and times each answer. It prints, per
step, the number of questions, the median and the slowest answer, and when the slowest came,
counted from the end of the step (the busy line gone).

  dbus-run-session -- /usr/bin/python3 bench/window_answer_probe.py --app build/ZwilBrumoApp \\
      --tool build/zwilbrumo [--pairs 40000]
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "display"))
from lane import App, Display, find_app, press, settle, start_xvfb, wait_for  # noqa: E402
import quit_lane  # noqa: E402


def frame_of(pid):
    app = find_app(pid)
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.getRoleName() == "frame":
            return child
    return None


def step(name, pid, frame, start, busy_line):
    """Starts the step, then times one question after another until the busy line has come and
    gone, and 1 s more."""
    start()
    answers = []
    began = time.monotonic()
    seen, ended, last_look = False, None, 0.0
    while ended is None or time.monotonic() < ended + 1.0:
        t = time.monotonic()
        frame.childCount  # one question over the bus, answered on the GUI thread
        answers.append((t, time.monotonic() - t))
        if ended is None and t - last_look > 0.5:
            last_look = t
            shown = quit_lane.label_starting(pid, busy_line) is not None
            seen = seen or shown
            if seen and not shown:
                ended = time.monotonic()
        if time.monotonic() - began > 600:
            raise TimeoutError(name + " did not end")
    times = [a for _, a in answers]
    worst_at, worst = max(answers, key=lambda a: a[1])
    print("%s: %.1f s, %d answers, median %.1f ms, slowest %.1f ms (%+.0f ms from the end)"
          % (name, ended - began, len(times), statistics.median(times) * 1000, worst * 1000,
             (worst_at - ended) * 1000), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--pairs", type=int, default=40000)
    args = parser.parse_args()
    quit_lane.PAIRS = args.pairs
    xvfb, name = start_xvfb()
    if not xvfb:
        print("Xvfb cannot start")
        return 1
    try:
        display = Display(name)
        with tempfile.TemporaryDirectory(prefix="zwil-answer-") as scratch:
            home = quit_lane.pairs_home(args, scratch)
            app = App(args, display, home, "en")
            pid = app.process.pid
            try:
                window = wait_for("the window", lambda: display.app_window(pid))
                acc = settle(display, window, pid, display.geometry(window)[2:])
                frame = frame_of(pid)

                def clean():
                    press(acc, "push button", quit_lane.MOVE["en"])
                    press(find_app(pid), "push button", quit_lane.CONFIRM["en"])

                step("cleanup of %d" % args.pairs, pid, frame, clean,
                     quit_lane.MOVING["en"] % args.pairs)
                step("undo of %d" % args.pairs, pid, frame,
                     lambda: quit_lane.press_keys(display, window, "Control_L", "z"),
                     quit_lane.RESTORING["en"] % args.pairs)
            finally:
                app.stop()
    finally:
        xvfb.terminate()
        xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
