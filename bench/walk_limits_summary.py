#!/usr/bin/env python3
"""Tables of bench/walk_limits.sh's rows: usage: walk_limits_summary.py OUT.csv"""
import csv
import statistics
import sys
from collections import defaultdict

rows = list(csv.DictReader(open(sys.argv[1])))
groups = defaultdict(list)
for r in rows:
    groups[(r["part"], r["build"], r["setting"])].append(r)


# Every file: the most any run listed (the walk without readers lists them all).
everything = max((int(r["files"]) for r in rows if r["files"].isdigit()), default=0)


def spread(values):
    return "%.2f" % (max(values) / min(values)) if values and min(values) > 0 else "-"


def loads(rs):
    ls = [float(r["load"]) for r in rs]
    return "%.0f-%.0f" % (min(ls), max(ls))


for part in ("limits", "low", "walk", "shapes", "scan"):
    keys = [k for k in groups if k[0] == part]
    if not keys:
        continue
    print("\n## %s\n" % part)
    if part in ("limits", "low"):
        print("| build | limit | runs | files listed (min-max) | runs listing all %d | runs naming "
              "folders not checked | load |" % everything)
        print("|---|---|---|---|---|---|---|")
        for k in sorted(keys):
            rs = groups[k]
            files = [int(r["files"]) for r in rs if r["files"].isdigit()]
            most = everything
            named = sum(1 for r in rs if r["unchecked"] not in ("", "0"))
            print("| %s | %s | %d | %d-%d | %d | %d | %s |" % (
                k[1], k[2], len(rs), min(files, default=0), max(files, default=0),
                sum(1 for f in files if f == most), named, loads(rs)))
        continue
    print("| build | setting | rounds | elapsed s median (min-max) | spread | CPU s median "
          "(user+sys) | peak RSS MB median | files | load |")
    print("|---|---|---|---|---|---|---|---|---|")
    for k in sorted(keys):
        rs = groups[k]
        el = [float(r["elapsed"]) for r in rs]
        cpu = [float(r["user"]) + float(r["sys"]) for r in rs]
        rss = [int(r["maxrss_kb"]) / 1024 for r in rs]
        files = sorted(set(r["files"] for r in rs))
        print("| %s | %s | %d | %.2f (%.2f-%.2f) | %s | %.2f | %.0f | %s | %s |" % (
            k[1], k[2], len(rs), statistics.median(el), min(el), max(el), spread(el),
            statistics.median(cpu), statistics.median(rss), "/".join(files), loads(rs)))

# Rounds in which the walk with readers was no slower than the walk alone, per build and shape.
for part in ("walk", "shapes"):
    for build in sorted({k[1] for k in groups if k[0] == part}):
        alone = {r["round"]: float(r["elapsed"]) for r in groups.get((part, build, "readers=0"), [])}
        for setting in ("readers=2", "readers=default"):
            ahead = {r["round"]: float(r["elapsed"]) for r in groups.get((part, build, setting), [])}
            rounds = sorted(set(alone) & set(ahead))
            if rounds:
                print("%s, %s, %s: no slower than alone in %d of %d rounds; ratio median %.2f" % (
                    part, build, setting, sum(1 for r in rounds if ahead[r] <= alone[r]),
                    len(rounds), statistics.median(ahead[r] / alone[r] for r in rounds)))
