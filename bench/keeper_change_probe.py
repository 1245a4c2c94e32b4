#!/usr/bin/env python3
"""A keeper that changes while its group moves, as a user meets it: one keeper and N identical
copies, found by find_duplicates (not timed), then trash_duplicates while another process watches
the Trash and, once about AFTER copies are in it, deletes the keeper, rewrites it in place with
its time put back, or replaces it through a rename (as an editor or a sync client saves). For each
kind: copies moved after the change, and copies of the original content left at home.

    bench/keeper_change_probe.py BINARY [N] [AFTER] [RUNS]
    e.g. bench/keeper_change_probe.py build/zwilbrumo 5000 100 3

Every run has a fresh HOME and Trash. Set WORK to choose where the files go (default /tmp).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

CONTENT = b"the picture as it was taken\n" * 8


def change(kind, keeper):
    if kind == "delete":
        os.remove(keeper)
    elif kind == "rewrite":
        st = os.stat(keeper)
        with open(keeper, "r+b") as f:
            f.write(CONTENT.upper())
        os.utime(keeper, ns=(st.st_atime_ns, st.st_mtime_ns))
    else:
        with open(keeper + ".new", "wb") as f:
            f.write(b"the picture, edited\n")
        os.rename(keeper + ".new", keeper)


def run(binary, n, after, kind, base):
    home = os.path.join(base, "home")
    shutil.rmtree(home, ignore_errors=True)
    work = os.path.join(home, "work")
    for side, count in (("keep", 1), ("copies", n)):
        os.makedirs(os.path.join(work, side))
        for i in range(count):
            with open(os.path.join(work, side, "IMG_%05d.jpg" % i), "wb") as f:
                f.write(CONTENT)
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local/share"),
               ZWILBRUMO_HOME=os.path.join(home, "data"))
    subprocess.run([binary, "find_duplicates", "--folders", json.dumps([work])], env=env,
                   check=True, stdout=subprocess.DEVNULL)
    scans = os.path.join(home, "data", "scans")
    scan = json.load(open(os.path.join(scans, os.listdir(scans)[0])))
    keeper = scan["groups"][0]["keeper"]["path"]
    files = os.path.join(home, ".local/share/Trash/files")
    tool = subprocess.Popen([binary, "trash_duplicates", "--scan_id", "latest"], env=env,
                            stdout=subprocess.PIPE, text=True)
    seen = 0
    while tool.poll() is None:
        try:
            seen = len(os.listdir(files))
        except FileNotFoundError:
            seen = 0
        if seen >= after:
            break
    change(kind, keeper)
    at_change = len(os.listdir(files)) if os.path.isdir(files) else 0
    out = tool.communicate()[0]
    moved = int(out.split()[1]) if out.startswith("Moved ") else 0
    at_home = 0
    for root, _, names in os.walk(work):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                at_home += f.read() == CONTENT
    return moved, max(0, moved - at_change), at_home, at_change


def main():
    binary = os.path.abspath(sys.argv[1])
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 5000
    after = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    base = tempfile.mkdtemp(prefix="zwil-keeper-", dir=os.environ.get("WORK", "/tmp"))
    try:
        print("| change | run | moved | in the Trash at the change | moved after it | copies of the content at home | load |")
        print("|---|---|---|---|---|---|---|")
        for kind in ("delete", "rewrite", "rename"):
            for r in range(1, runs + 1):
                moved, late, home, at = run(binary, n, after, kind, base)
                load = open("/proc/loadavg").read().split()[0]
                print(f"| {kind} | {r} | {moved} | {at} | {late} | {home} | {load} |", flush=True)
    finally:
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()
