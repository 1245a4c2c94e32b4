#!/usr/bin/env python3
"""Times our identical-file finder beside jdupes, fdupes and rdfind on one tree, warm and cold,
and checks that all four report the same groups.

usage: compare_peers.py TREE --ours BUILD/bench/find_tree [--runs N] [--cold-runs N] [--out FILE]
       (--ours may instead be a whole command line with {tree} where the folder goes)

Like is compared with like:
  - every tool recurses, follows no symbolic links (to files or folders), includes hidden files
    and leaves empty files out; ours is asked to walk code projects too (--projects), as the
    peers know nothing of them;
  - groups are compared as sets of inodes: a path that is a symbolic link is dropped, paths of one
    inode count once (ours lists one path per inode; jdupes and fdupes may list both names of a
    hard-linked file) and a group left with fewer than two inodes is dropped;
  - each tool uses its own default digest (ours SHA-256, jdupes xxHash64 plus a byte-by-byte
    check, fdupes MD5 plus a byte-by-byte check, rdfind SHA-1).
Cold runs drop the page cache (sync; echo 3 > /proc/sys/vm/drop_caches; needs root) before
every run. Wall time, CPU time (user + system) and peak resident memory come from /usr/bin/time -v.
"""
import argparse
import os
import platform
import shlex
import statistics
import subprocess
import sys
import tempfile
import time


def parse_blank_separated(text):
    groups, cur = [], []
    for line in text.split("\n"):
        if line.strip() == "":
            if cur:
                groups.append(cur)
            cur = []
        else:
            cur.append(line)
    if cur:
        groups.append(cur)
    return groups


def parse_rdfind(path):
    by_id = {}
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split(" ", 7)
            if len(parts) < 8:
                continue
            by_id.setdefault(abs(int(parts[1])), []).append(parts[7])
    return list(by_id.values())


paths = {}  # inode key -> one path, for reporting differences


def short(path):
    return path if len(path) <= 120 else path[:50] + " … " + path[-60:]


def normalise(groups):
    out = set()
    for g in groups:
        keys = set()
        for p in g:
            try:
                st = os.lstat(p)
            except OSError:
                continue
            if os.path.islink(p):
                continue
            keys.add((st.st_dev, st.st_ino))
            paths.setdefault((st.st_dev, st.st_ino), p)
        if len(keys) >= 2:
            out.add(frozenset(keys))
    return out


def time_v(cmd, stdout_path):
    with open(stdout_path, "wb") as out, tempfile.NamedTemporaryFile("r") as tv:
        start = time.monotonic()
        rc = subprocess.run(["/usr/bin/time", "-v", "-o", tv.name] + cmd, stdout=out,
                            stderr=subprocess.DEVNULL).returncode
        wall = time.monotonic() - start
        info = {}
        for line in tv.read().splitlines():
            k, _, v = line.strip().rpartition(": ")
            info[k] = v
    if rc != 0:
        sys.exit("%s failed with %d" % (cmd[0], rc))
    cpu = float(info["User time (seconds)"]) + float(info["System time (seconds)"])
    return wall, cpu, int(info["Maximum resident set size (kbytes)"])


def ours_command(ours, tree):
    """A path to find_tree, or a whole command line with {tree} where the folder goes; either
    must print groups as blank-line separated path lists."""
    if "{tree}" in ours:
        return [tree if part == "{tree}" else part for part in shlex.split(ours)]
    return [os.path.realpath(ours), "--hidden", "--projects", tree]


def drop_caches():
    subprocess.run(["sync"], check=True)
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")


def machine():
    model = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    mem = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    fs = subprocess.run(["df", "-hT", "."], capture_output=True, text=True).stdout.splitlines()[-1]
    return "%s, %d CPUs in affinity mask, %.0f GiB RAM, kernel %s; tree on: %s" % (
        model, len(os.sched_getaffinity(0)), mem, platform.release(), " ".join(fs.split()))


def rdfind_command(results_path, tree):
    """rdfind as every comparison runs it: empty files left out, no links followed, one name per
    inode; its groups go to `results_path` (read back with parse_rdfind)."""
    return ["rdfind", "-outputname", results_path, "-ignoreempty", "true",
            "-followsymlinks", "false", "-removeidentinode", "true", tree]


def report_head(title, tree, runs, cold_runs):
    """The report's opening lines: the machine, the tree and how often each tool runs."""
    files = sum(len(f) for _, _, f in os.walk(tree))
    size = int(subprocess.run(["du", "-sb", tree], capture_output=True, text=True).stdout.split()[0])
    return ["# " + title, "",
            "Machine: " + machine(), "",
            "Tree: %s, %d directory entries that are files or links, %.2f GB" % (tree, files, size / 1e9),
            "", "Runs: warm %d after one warm-up (median), cold %d with the page cache dropped "
            "before each (median); the tools take turns, one run each per round." % (runs, cold_runs), ""]


def time_tools(tools, work, runs, cold_runs):
    """Runs each command of `tools` (name -> argv, output to WORK/name.out) warm, after one
    warm-up, then cold; returns the median (wall s, CPU s, peak RSS KB) keyed by (mode, name).
    The runs go round the tools in turn (one of each, then the next round), so a change in the
    machine's load during the run falls on every tool alike."""
    samples = {}
    for name, cmd in tools.items():
        time_v(cmd, os.path.join(work, name + ".out"))
    for mode in ("warm", "cold"):
        for _ in range(runs if mode == "warm" else cold_runs):
            for name, cmd in tools.items():
                if mode == "cold":
                    drop_caches()
                sample = time_v(cmd, os.path.join(work, name + ".out"))
                samples.setdefault((mode, name), []).append(sample)
                print(mode, name, "%.2f s wall, %.2f s CPU, %d KB (load %.2f)" % (sample + (os.getloadavg()[0],)),
                      file=sys.stderr)
    return {key: tuple(statistics.median(s[i] for s in runs_) for i in range(3)) for key, runs_ in samples.items()}


def write_report(lines, out):
    """Prints the report and, when `out` is given, writes it there too."""
    text = "\n".join(lines) + "\n"
    print(text)
    if out:
        with open(out, "w") as f:
            f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tree")
    ap.add_argument("--ours", required=True)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--cold-runs", type=int, default=2)
    ap.add_argument("--out")
    ap.add_argument("--before", help="an earlier find_tree, timed in the same run for comparison")
    a = ap.parse_args()
    if a.runs < 1 or a.cold_runs < 1:
        ap.error("--runs and --cold-runs take 1 or more: the report compares warm and cold medians")
    tree = os.path.realpath(a.tree)
    work = tempfile.mkdtemp(prefix="zwil-peers-")
    rdfind_out = os.path.join(work, "rdfind-results.txt")
    tools = {
        "zwilbrumo": ours_command(a.ours, tree),
        "jdupes": ["jdupes", "-r", "-q", tree],
        "fdupes": ["fdupes", "-r", "-q", "-n", tree],
        "rdfind": rdfind_command(rdfind_out, tree),
    }
    if a.before:
        tools["zwilbrumo-before"] = ours_command(a.before, tree)
    lines = report_head("Identical files: ours beside the peers", tree, a.runs, a.cold_runs)

    load_before = os.getloadavg()
    results = time_tools(tools, work, a.runs, a.cold_runs)

    # What each program holds before it has anything to compare: its code and libraries.
    empty = tempfile.mkdtemp(prefix="zwil-empty-")
    baseline = {}
    for name, cmd in tools.items():
        cmd = [empty if part == tree else rdfind_out + ".empty" if part == rdfind_out else part
               for part in cmd]
        baseline[name] = time_v(cmd, os.path.join(work, name + ".empty"))[2]
    os.rmdir(empty)
    load_after = os.getloadavg()
    lines[-1:-1] = ["Load average (1, 5, 15 min) at start %.1f %.1f %.1f, at end %.1f %.1f %.1f: other "
                    "work on the machine shares its CPUs and disk." % (load_before + load_after), ""]
    groups = {}
    for name in tools:
        if name == "rdfind":
            raw = parse_rdfind(rdfind_out)
        else:
            with open(os.path.join(work, name + ".out"), encoding="utf-8", errors="surrogateescape") as f:
                raw = parse_blank_separated(f.read())
        groups[name] = normalise(raw)

    lines += ["| tool | warm wall s | warm CPU s | cold wall s | cold CPU s | peak RSS MB | "
              "RSS MB on an empty folder | groups |",
              "|---|---|---|---|---|---|---|---|"]
    for name in tools:
        w, c = results[("warm", name)], results[("cold", name)]
        lines.append("| %s | %.2f | %.2f | %.2f | %.2f | %.1f | %.1f | %d |" % (
            name, w[0], w[1], c[0], c[1], max(w[2], c[2]) / 1024, baseline[name] / 1024,
            len(groups[name])))
    ours_w, ours_c = results[("warm", "zwilbrumo")], results[("cold", "zwilbrumo")]
    jd_w = results[("warm", "jdupes")]
    peers = [n for n in tools if not n.startswith("zwilbrumo")]
    fastest_cold = min(peers, key=lambda n: results[("cold", n)][0])
    rss = lambda n: max(results[("warm", n)][2], results[("cold", n)][2])
    lines += ["",
              "Ratios (target in brackets):",
              "- warm wall, ours / jdupes: %.2f (at most 0.5)" % (ours_w[0] / jd_w[0]),
              "- cold wall, ours / fastest peer (%s): %.2f (at most 0.5)" % (
                  fastest_cold, ours_c[0] / results[("cold", fastest_cold)][0]),
              "- peak memory, ours / jdupes: %.2f (at most 1.5)" % (rss("zwilbrumo") / rss("jdupes")),
              ""]
    if a.before:
        before_w, before_c = results[("warm", "zwilbrumo-before")], results[("cold", "zwilbrumo-before")]
        lines[-1:-1] = ["- before these changes: warm wall / jdupes %.2f, cold wall / fastest peer %.2f" % (
            before_w[0] / jd_w[0], before_c[0] / results[("cold", fastest_cold)][0])]
    ref = groups["zwilbrumo"]
    for name in peers:
        if groups[name] == ref:
            lines.append("- groups: %s agrees with ours (%d groups)" % (name, len(ref)))
        else:
            only_ours, only_peer = ref - groups[name], groups[name] - ref
            lines.append("- groups: %s DIFFERS: %d only ours, %d only %s" % (
                name, len(only_ours), len(only_peer), name))
            for label, diff in (("only ours", only_ours), ("only " + name, only_peer)):
                for g in list(diff)[:3]:
                    lines.append("  - %s: %s" % (label, ", ".join(sorted(short(paths[k]) for k in g))))
    write_report(lines, a.out)


if __name__ == "__main__":
    main()
