#!/usr/bin/env python3
"""Writes a seeded test tree for comparing duplicate finders.

The same seed and scale always give the same tree. Besides a realistic bulk (photos, documents,
videos, music, with copies in the usual places) it holds the cases finders get wrong: hard links,
symbolic links (to files, to folders, a loop), hidden files and folders, code projects, same-size
traps (equal first 64 KiB, different later bytes; different first bytes), files of 65,535, 65,536
and 65,537 bytes, composed/decomposed twins of one name, and a deep chain of folders.

usage: make_tree.py DEST [--seed N] [--scale F] [--small-files N [--folders N]]
       (scale 1.0 is about 3 GB)

--small-files N adds N small files (a few KB each, in folders of about 100, a third of them
with copies), the many-small-files shape where per-file costs decide the time.
--folders N spreads those small files over N folders in a deep and wide tree (eight subfolders
each) instead, some of them empty: the many-folders shape where per-folder costs decide.
"""
import argparse
import os
import random
import unicodedata

POOL_BYTES = 64 << 20


class Maker:
    def __init__(self, dest, seed):
        self.dest = dest
        self.rng = random.Random(seed)
        # One pool of random bytes; every file is a slice of it with a unique prefix, so files
        # are distinct unless written as copies.
        self.pool = random.Random(seed ^ 0x5EED).randbytes(POOL_BYTES)
        self.serial = 0
        self.files = 0
        self.bytes = 0

    def content(self, size):
        self.serial += 1
        tag = b"%016x" % self.serial
        if size <= len(tag):
            return tag[-size:] if size else b""
        body = bytearray()
        need = size - len(tag)
        while need > 0:
            start = self.rng.randrange(0, POOL_BYTES - 1)
            piece = self.pool[start:start + min(need, POOL_BYTES - start)]
            body += piece
            need -= len(piece)
        return tag + bytes(body)

    def write(self, rel, data):
        path = os.path.join(self.dest, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        self.files += 1
        self.bytes += len(data)
        return path

    def size(self, median, sigma, lo, hi):
        return int(min(hi, max(lo, self.rng.lognormvariate(0, sigma) * median)))


def bulk(m, scale):
    r = m.rng
    copy_places = ["Backup/{}", "Downloads/{}", "{} copy", "Desktop/old/{}", "Archive/2019/{}"]

    def family(folder, count, median, sigma, lo, hi, ext, dup_share):
        for i in range(int(count * scale)):
            sub = "%s/%04d" % (folder, r.randrange(0, 40)) if count > 200 else folder
            name = "%s_%05d.%s" % (folder.split("/")[-1].lower(), i, ext)
            data = m.content(m.size(median, sigma, lo, hi))
            m.write("%s/%s" % (sub, name), data)
            if r.random() < dup_share:
                for _ in range(1 if r.random() < 0.8 else 2):
                    place = r.choice(copy_places).format(name)
                    m.write("%s/%s" % (folder.split("/")[0] + "_dups", place + "_%d" % r.randrange(1000)), data)

    family("Pictures/Camera", 900, 2_800_000, 0.5, 300_000, 12_000_000, "jpg", 0.25)
    family("Pictures/Phone", 700, 1_600_000, 0.6, 80_000, 8_000_000, "heic", 0.2)
    family("Documents/Office", 2500, 60_000, 1.4, 300, 6_000_000, "docx", 0.15)
    family("Documents/Scans", 400, 900_000, 0.7, 50_000, 9_000_000, "pdf", 0.15)
    family("Music/Albums", 350, 5_000_000, 0.4, 1_000_000, 15_000_000, "mp3", 0.1)
    family("Videos/Clips", 8, 60_000_000, 0.6, 10_000_000, 200_000_000, "mp4", 0.35)
    # Many small files whose sizes collide: notes, configs, thumbnails.
    for i in range(int(20000 * scale)):
        m.write("Notes/%03d/note_%05d.txt" % (i % 120, i), m.content(r.randrange(20, 4000)))


def small_files(m, count):
    r = m.rng
    made = 0
    folder = 0
    while made < count:
        base = "Small/%03d/%04d" % (folder // 100, folder)
        for i in range(100):
            data = m.content(m.size(4_000, 1.0, 40, 200_000))
            m.write("%s/f%03d.dat" % (base, i), data)
            made += 1
            if r.random() < 0.33:
                copy = "Small_dups/%03d/%04d/f%03d_%d.dat" % (r.randrange(100), r.randrange(1000), i, r.randrange(1000))
                m.write(copy, data)
                made += 1
        folder += 1


def spread_files(m, count, folders):
    r = m.rng

    # Folder k sits in folder (k - 1) // 8, so the tree is about log8(N) deep and eight wide.
    def folder_path(k):
        parts = []
        while k > 0:
            parts.append("n%d" % (k % 8))
            k = (k - 1) // 8
        return "Spread/" + "/".join(reversed(parts)) if parts else "Spread"

    for k in range(folders):
        os.makedirs(os.path.join(m.dest, folder_path(k)), exist_ok=True)
    made = 0
    while made < count:
        data = m.content(m.size(4_000, 1.0, 40, 200_000))
        m.write("%s/f%06d.dat" % (folder_path(r.randrange(folders)), made), data)
        made += 1
        if r.random() < 0.33 and made < count:
            m.write("%s/f%06d_copy.dat" % (folder_path(r.randrange(folders)), made), data)
            made += 1


def code_projects(m, scale):
    r = m.rng
    shared = [m.content(r.randrange(500, 30_000)) for _ in range(60)]  # licences, vendored files
    for p in range(max(1, int(12 * scale))):
        root = "Code/project%02d" % p
        m.write(root + "/.git/HEAD", b"ref: refs/heads/main\n")
        for i in range(80):
            m.write("%s/.git/objects/%02x/%038x" % (root, i, i + p * 1000), m.content(r.randrange(100, 9000)))
        m.write(root + "/Cargo.toml" if p % 2 else root + "/package.json", b"[package]\nname = \"p%d\"\n" % p)
        for i in range(150):
            m.write("%s/src/mod%03d.rs" % (root, i), m.content(r.randrange(200, 20_000)))
        for i in range(200):
            m.write("%s/node_modules/pkg%03d/index.js" % (root, i), r.choice(shared))


def traps(m):
    r = m.rng
    t = "Traps"
    # Equal first 64 KiB, different later bytes.
    for i in range(60):
        size = r.randrange(70_000, 5_000_000)
        a = bytearray(m.content(size))
        b = bytearray(a)
        at = r.randrange(65_536, size)
        b[at] ^= 0xFF
        m.write("%s/samehead/%02d_a.bin" % (t, i), bytes(a))
        m.write("%s/samehead/%02d_b.bin" % (t, i), bytes(b))
    # Same size, different from the first block on.
    for i in range(200):
        size = r.randrange(1_000, 3_000_000)
        m.write("%s/samesize/%03d_a.bin" % (t, i), m.content(size))
        m.write("%s/samesize/%03d_b.bin" % (t, i), m.content(size))
    # The head boundary: equal pairs, and pairs differing only in their last byte.
    for size in (65_535, 65_536, 65_537):
        a = m.content(size)
        m.write("%s/boundary/eq_%d_1" % (t, size), a)
        m.write("%s/boundary/eq_%d_2" % (t, size), a)
        c = bytearray(m.content(size))
        d = bytearray(c)
        d[-1] ^= 1
        m.write("%s/boundary/ne_%d_1" % (t, size), bytes(c))
        m.write("%s/boundary/ne_%d_2" % (t, size), bytes(d))
    # Empty files: never duplicates of anything.
    for i in range(5):
        m.write("%s/empty/e%d" % (t, i), b"")


def links_and_names(m):
    d = m.dest
    # Hard links: a second name of one file, inside the tree.
    src = m.write("Links/original.dat", m.content(123_457))
    os.makedirs(os.path.join(d, "Links/elsewhere"), exist_ok=True)
    os.link(src, os.path.join(d, "Links/elsewhere/hardlink.dat"))
    dup = open(src, "rb").read()
    m.write("Links/copy-of-original.dat", dup)
    for i in range(20):
        p = m.write("Links/hl/%02d.bin" % i, m.content(10_000 + i))
        os.link(p, os.path.join(d, "Links/hl/%02d.link" % i))
    # Symbolic links: to a file, to a folder, dangling, and a loop.
    os.symlink(src, os.path.join(d, "Links/symlink-to-file.dat"))
    os.symlink(os.path.join(d, "Pictures"), os.path.join(d, "Links/symlink-to-pictures"))
    os.symlink("/nonexistent/target", os.path.join(d, "Links/dangling"))
    os.symlink("..", os.path.join(d, "Links/loop"))
    # Hidden files and folders, with copies outside them.
    for i in range(30):
        data = m.content(m.rng.randrange(100, 200_000))
        m.write(".hidden_cache/item%02d" % i, data)
        if i % 3 == 0:
            m.write("Visible/item%02d" % i, data)
    m.write("Visible/.dotfile", b"hidden twin content\n")
    m.write("Visible/dotfile-copy", b"hidden twin content\n")
    # One name composed and decomposed: two files on Linux, equal content.
    name = "caf\u00e9 r\u00e9sum\u00e9.txt"
    data = m.content(4321)
    m.write("Names/" + unicodedata.normalize("NFC", name), data)
    m.write("Names/" + unicodedata.normalize("NFD", name), data)
    m.write("Names/\u1ea2nh k\u1ef7 ni\u1ec7m.jpg", m.content(77_777))
    # A deep chain with a copy at each end.
    data = m.content(54_321)
    m.write("Deep/" + "/".join(["d%03d" % i for i in range(400)]) + "/bottom.txt", data)
    m.write("Deep/top.txt", data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dest")
    ap.add_argument("--seed", type=int, default=20261216)
    ap.add_argument("--scale", type=float, default=1.0)
    ap.add_argument("--small-files", type=int, default=0)
    ap.add_argument("--folders", type=int, default=0)
    a = ap.parse_args()
    if os.path.exists(a.dest) and os.listdir(a.dest):
        raise SystemExit(a.dest + " is not empty")
    os.makedirs(a.dest, exist_ok=True)
    m = Maker(a.dest, a.seed)
    bulk(m, a.scale)
    if a.small_files and a.folders:
        spread_files(m, a.small_files, a.folders)
    elif a.small_files:
        small_files(m, a.small_files)
    code_projects(m, a.scale)
    traps(m)
    links_and_names(m)
    print("%d files, %.2f GB" % (m.files, m.bytes / 1e9))


if __name__ == "__main__":
    main()
