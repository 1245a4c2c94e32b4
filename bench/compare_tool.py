#!/usr/bin/env python3
"""Times the zwilbrumo tool's find_duplicates (the whole action: walk, digests, keeper choice,
saving the scan, the report) beside jdupes, fdupes and rdfind on one tree, warm and cold, and
checks that they report the same groups. The engine alone is compared by compare_peers.py.

usage: compare_tool.py TREE --tool BUILD/zwilbrumo [--before OLD/zwilbrumo] [--runs N] [--cold-runs N]
                       [--out FILE]

Like is compared with like as far as the peers allow:
  - the tool skips hidden files (always) and is asked to scan code projects (include_projects);
    jdupes and fdupes are asked to skip hidden files too (-A); rdfind has no such switch, so its
    extra groups among hidden files are expected and listed;
  - nobody follows symbolic links; empty files are left out; groups are compared as sets of
    inodes (see compare_peers.normalise);
  - the tool's groups come from the scan it saved (every group; its text lists 30).
The tool runs with ZWILBRUMO_HOME in a temporary folder. Cold runs drop the page cache before
every run (root only).
"""
import argparse
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_peers import (normalise, parse_blank_separated, parse_rdfind, rdfind_command,  # noqa: E402
                           report_head, time_tools, write_report)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tree")
    ap.add_argument("--tool", required=True)
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--cold-runs", type=int, default=1)
    ap.add_argument("--out")
    ap.add_argument("--before", help="an earlier zwilbrumo, timed in the same run for comparison")
    a = ap.parse_args()
    tree = os.path.realpath(a.tree)
    work = tempfile.mkdtemp(prefix="zwil-tool-peers-")
    os.environ["ZWILBRUMO_HOME"] = os.path.join(work, "store")
    rdfind_out = os.path.join(work, "rdfind-results.txt")
    tools = {
        "zwilbrumo": [os.path.realpath(a.tool), "find_duplicates", "--folders", tree, "--include_projects",
                      "--json"],
        "jdupes": ["jdupes", "-r", "-q", "-A", tree],
        "fdupes": ["fdupes", "-r", "-q", "-n", "-A", tree],
        "rdfind": rdfind_command(rdfind_out, tree),
    }
    if a.before:
        tools["zwilbrumo-before"] = [os.path.realpath(a.before)] + tools["zwilbrumo"][1:]
    lines = report_head("find_duplicates through the zwilbrumo tool, beside the peers", tree, a.runs,
                        a.cold_runs)
    load_before = os.getloadavg()
    results = time_tools(tools, work, a.runs, a.cold_runs)
    load_after = os.getloadavg()
    lines += ["Load average (1, 5, 15 min): %.2f %.2f %.2f before, %.2f %.2f %.2f after; other work "
              "on the machine shares its CPUs and disk." % (load_before + load_after), ""]

    groups = {}
    for name in [n for n in tools if n.startswith("zwilbrumo")]:
        with open(os.path.join(work, name + ".out"), encoding="utf-8") as f:
            scan_id = json.load(f)["data"]["scan_id"]
        with open(os.path.join(os.environ["ZWILBRUMO_HOME"], "scans", scan_id + ".json"), encoding="utf-8") as f:
            scan = json.load(f)
        groups[name] = normalise([[g["keeper"]["path"]] + [o["path"] for o in g["others"]]
                                 for g in scan["groups"]])
    for name in ("jdupes", "fdupes"):
        with open(os.path.join(work, name + ".out"), encoding="utf-8", errors="surrogateescape") as f:
            groups[name] = normalise(parse_blank_separated(f.read()))
    groups["rdfind"] = normalise(parse_rdfind(rdfind_out))

    lines += ["| tool | warm wall s | warm CPU s | cold wall s | cold CPU s | peak RSS MB | groups |",
              "|---|---|---|---|---|---|---|"]
    for name in tools:
        w, c = results[("warm", name)], results[("cold", name)]
        lines.append("| %s | %.2f | %.2f | %.2f | %.2f | %.1f | %d |" % (
            name, w[0], w[1], c[0], c[1], max(w[2], c[2]) / 1024, len(groups[name])))
    lines += ["", "Ratios, the tool / each peer (below 1: the tool is faster):"]
    for name in ("jdupes", "fdupes", "rdfind"):
        lines.append("- %s: warm wall %.2f, cold wall %.2f, warm CPU %.2f" % (
            name,
            results[("warm", "zwilbrumo")][0] / results[("warm", name)][0],
            results[("cold", "zwilbrumo")][0] / results[("cold", name)][0],
            results[("warm", "zwilbrumo")][1] / results[("warm", name)][1]))
    if a.before:
        jd_w, fastest_cold = results[("warm", "jdupes")], min(
            results[("cold", n)][0] for n in ("jdupes", "fdupes", "rdfind"))
        for name in ("zwilbrumo", "zwilbrumo-before"):
            lines.append("- %s: warm wall / jdupes %.2f, cold wall / fastest peer %.2f" % (
                name, results[("warm", name)][0] / jd_w[0], results[("cold", name)][0] / fastest_cold))
    lines.append("")
    ref = groups["zwilbrumo"]
    for name in [n for n in groups if n != "zwilbrumo"]:
        if groups[name] == ref:
            lines.append("- groups: %s agrees with the tool (%d groups)" % (name, len(ref)))
        else:
            only_ours, only_peer = ref - groups[name], groups[name] - ref
            lines.append("- groups: %s differs: %d only the tool's, %d only %s's" % (
                name, len(only_ours), len(only_peer), name))
    write_report(lines, a.out)


if __name__ == "__main__":
    main()
