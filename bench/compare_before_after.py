#!/usr/bin/env python3
"""Times our identical-file finder before and after a change beside jdupes, in one interleaved
run, and checks that all three report the same groups.

usage: compare_before_after.py TREE --before BUILD/bench/find_tree --after BUILD/bench/find_tree
                               [--runs N] [--cold-runs N] [--out FILE]

Each round runs every tool once, in turn, so a change in the machine's load falls on all alike;
the table gives medians. Like is compared with like: jdupes as `jdupes -r -q -A` (recursive, no
progress, hidden files left out) and ours without hidden files and with code projects walked, as
jdupes knows nothing of them. Groups are compared as sets of inodes (see compare_peers.py). Cold
rounds drop the page cache before every run (needs root); --cold-runs 0 leaves them out. Wall
time, CPU time (user + system) and peak resident memory come from /usr/bin/time -v.
"""
import argparse
import os
import statistics
import sys
import tempfile

import compare_peers as peers


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tree")
    ap.add_argument("--before", required=True)
    ap.add_argument("--after", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--cold-runs", type=int, default=0)
    ap.add_argument("--out")
    a = ap.parse_args()
    if a.runs < 1 or a.cold_runs < 0:
        ap.error("--runs takes 1 or more, --cold-runs 0 or more")
    tree = os.path.realpath(a.tree)
    work = tempfile.mkdtemp(prefix="zwil-before-after-")
    tools = {
        "ours before": [os.path.realpath(a.before), "--projects", tree],
        "ours after": [os.path.realpath(a.after), "--projects", tree],
        "jdupes": ["jdupes", "-r", "-q", "-A", tree],
    }
    lines = peers.report_head("Identical files: ours before and after, beside jdupes", tree,
                              a.runs, a.cold_runs)
    load_before = os.getloadavg()
    samples = {}
    for name, cmd in tools.items():  # one warm-up each
        peers.time_v(cmd, os.path.join(work, name + ".out"))
    modes = [("warm", a.runs), ("cold", a.cold_runs)]
    for mode, rounds in modes:
        for _ in range(rounds):
            for name, cmd in tools.items():
                if mode == "cold":
                    peers.drop_caches()
                s = peers.time_v(cmd, os.path.join(work, name + ".out"))
                samples.setdefault((mode, name), []).append(s)
                print(mode, name, "%.2f s wall, %.2f s CPU, %d KB (load %.2f)" % (s + (os.getloadavg()[0],)),
                      file=sys.stderr)
    load_after = os.getloadavg()
    lines[-1:-1] = ["Load average (1, 5, 15 min) at start %.1f %.1f %.1f, at end %.1f %.1f %.1f: other "
                    "work on the machine shares its CPUs and disk." % (load_before + load_after), ""]
    med = {k: tuple(statistics.median(s[i] for s in v) for i in range(3)) for k, v in samples.items()}

    lines += ["| mode | tool | wall s | CPU s | peak RSS MiB | wall ÷ jdupes | CPU ÷ jdupes | RSS ÷ jdupes |",
              "|---|---|---|---|---|---|---|---|"]
    for mode, rounds in modes:
        if not rounds:
            continue
        jd = med[(mode, "jdupes")]
        for name in tools:
            w, c, r = med[(mode, name)]
            lines.append("| %s | %s | %.2f | %.2f | %.1f | %.2f | %.2f | %.2f |" % (
                mode, name, w, c, r / 1024, w / jd[0], c / jd[1], r / jd[2]))
    lines.append("")

    groups = {}
    for name in tools:
        with open(os.path.join(work, name + ".out"), encoding="utf-8", errors="surrogateescape") as f:
            groups[name] = peers.normalise(peers.parse_blank_separated(f.read()))
    ref = groups["ours after"]
    for name in ("ours before", "jdupes"):
        if groups[name] == ref:
            lines.append("- groups: %s agrees with ours after (%d groups)" % (name, len(ref)))
        else:
            lines.append("- groups: %s DIFFERS from ours after: %d only after, %d only %s" % (
                name, len(ref - groups[name]), len(groups[name] - ref), name))
    peers.write_report(lines, a.out)


if __name__ == "__main__":
    main()
