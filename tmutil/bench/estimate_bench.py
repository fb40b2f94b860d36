#!/usr/bin/env python3
"""The stand-in's `estimate` of a 200,000-file home against `du -s --apparent-size` with the
same folders left out (--exclude), warm cache, run side by side (alternating) in one run.
Goal: at most 1.3x.

    python3 tmutil/bench/estimate_bench.py [build/tmutil/tmutil] [--files N] [--rounds R]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def make_home(home, files):
    # Folders of 50 files, 40 folders a level, file sizes from a few bytes to some KiB.
    per_dir, made, d = 50, 0, 0
    while made < files:
        folder = os.path.join(home, "Documents", "p%03d" % (d // 40), "d%04d" % d)
        os.makedirs(folder, exist_ok=True)
        for i in range(min(per_dir, files - made)):
            with open(os.path.join(folder, "f%02d.txt" % i), "wb") as f:
                f.write(b"x" * ((made * 37) % 4096))
            made += 1
        d += 1
    # What is left out, each with some content, so that leaving it out matters.
    for left in (".cache/thumbnails", "Videos"):
        os.makedirs(os.path.join(home, left), exist_ok=True)
        for i in range(2000):
            with open(os.path.join(home, left, "l%04d" % i), "wb") as f:
                f.write(b"y" * 100)


def timed(argv, env):
    start = time.perf_counter()
    r = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    return time.perf_counter() - start, r.stdout.decode()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tmutil", nargs="?", default="build/tmutil/tmutil")
    ap.add_argument("--files", type=int, default=200000)
    ap.add_argument("--rounds", type=int, default=7)
    a = ap.parse_args()
    tmutil = os.path.abspath(a.tmutil)
    root = tempfile.mkdtemp(prefix="estimate-bench-")
    try:
        home = os.path.join(root, "home")
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        env.update(HOME=home, XDG_RUNTIME_DIR=os.path.join(root, "run"))
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        os.makedirs(env["XDG_RUNTIME_DIR"])
        make_home(home, a.files)
        subprocess.run([tmutil, "addexclusion", os.path.join(home, "Videos")], env=env, check=True)
        excludes = [os.path.join(home, p) for p in
                    (".cache", "Videos", ".config/brindlewick-tmutil",
                     ".local/state/brindlewick-tmutil")]
        du = ["du", "-s", "--apparent-size", "--block-size=1"] + \
             ["--exclude=" + e for e in excludes] + [home]
        est = [tmutil, "estimate"]
        timed(du, env), timed(est, env)  # warm the cache
        t_est, t_du = [], []
        for _ in range(a.rounds):
            t, out_est = timed(est, env)
            t_est.append(t)
            t, out_du = timed(du, env)
            t_du.append(t)
        m_est, m_du = statistics.median(t_est), statistics.median(t_du)
        print("home: %d files (+4000 left out)" % a.files)
        print("estimate: %s" % " ".join(out_est.split()))
        print("du:       %s bytes (files and folders)" % out_du.split()[0])
        print("median of %d rounds: estimate %.3f s, du %.3f s, ratio %.2fx (goal <= 1.3x)"
              % (a.rounds, m_est, m_du, m_est / m_du))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
