#!/usr/bin/env python3
"""Orvane side by side with the terminals a user would pick instead.

Every program gets the same grid (200x50) and history (10,000 lines), runs on
its own Xvfb with software GL, and is measured by term_probe from outside
(window changes as the X server sees them, CPU and memory from /proc).
Programs alternate within each round; after the quiet rounds one more round
runs with the machine loaded by a fixed number of busy processes that this
script starts and stops itself. The load average is recorded with every
figure, since the machine may be shared. Rows a peer cannot run (badges
exist only where there are tabs) print "–"; peers without tabs run several
windows where Orvane runs several tabs.

usage: compare.py --build BUILD [--rounds 3] [--load-procs 16] [--smoke]
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
COLS, ROWS, HISTORY = 200, 50, 10000

# figure name and unit; lower is better for every one
FIGURES = [
    ("cat mixed", "s"),
    ("cat plain", "s"),
    ("seq", "s"),
    ("cpu cat mixed", "s"),
    ("cpu seq", "s"),
    ("key to glyph", "ms"),
    ("key, bg flood", "ms"),
    ("cpu bg flood", "s"),
    ("start to prompt", "s"),
    ("second start", "s"),
    ("rss 10 tabs", "MB"),
    ("idle cpu", "s"),
    ("idle cpu 10 tabs", "s"),
    ("anim cpu 8 tabs", "%"),
    ("resize settle", "ms"),
    ("resize worst", "ms"),
]
# Start to prompt is measured with cold caches (a new home each time);
# second start runs the program twice in one home and times the second.


class Xvfb:
    def __init__(self):
        for n in range(940, 1040):
            if not os.path.exists("/tmp/.X%d-lock" % n) and not os.path.exists("/tmp/.X11-unix/X%d" % n):
                self.display = ":%d" % n
                self.proc = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "2560x1600x24", "-nolisten", "tcp"],
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                sock = "/tmp/.X11-unix/X%d" % n
                for _ in range(200):
                    if os.path.exists(sock):
                        return
                    if self.proc.poll() is not None:
                        break
                    time.sleep(0.05)
                self.stop()
        raise RuntimeError("no Xvfb display could be started")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Load:
    """A fixed number of busy processes, started and stopped here."""

    def __init__(self, count):
        self.pids = []
        for _ in range(count):
            pid = os.fork()
            if pid == 0:
                os.setsid()
                while True:
                    pass
            self.pids.append(pid)

    def stop(self):
        for pid in self.pids:
            os.kill(pid, signal.SIGKILL)
        for pid in self.pids:
            os.waitpid(pid, 0)
        self.pids = []


class Program:
    """How one terminal is told its grid, history and command."""

    def __init__(self, name, args):
        self.name, self.args = name, args

    def command(self, inner, work, tabs=1):
        return self.args(inner), dict(os.environ)


def peer_programs():
    progs = []
    if shutil.which("st"):
        # st keeps no history; it is run as Debian ships it.
        progs.append(Program("st", lambda inner: ["st", "-g", "%dx%d" % (COLS, ROWS), "-e"] + inner))
    if shutil.which("alacritty"):
        progs.append(Program("alacritty", lambda inner: [
            "alacritty", "-o", "window.dimensions.columns=%d" % COLS, "-o", "window.dimensions.lines=%d" % ROWS,
            "-o", "scrolling.history=%d" % HISTORY, "-e"] + inner))
    if shutil.which("kitty"):
        progs.append(Program("kitty", lambda inner: [
            "kitty", "-o", "initial_window_width=%dc" % COLS, "-o", "initial_window_height=%dc" % ROWS,
            "-o", "scrollback_lines=%d" % HISTORY, "-o", "remember_window_size=no"] + inner))
    if shutil.which("xterm"):
        progs.append(Program("xterm", lambda inner: [
            "xterm", "-geometry", "%dx%d" % (COLS, ROWS), "-sl", str(HISTORY), "-e"] + inner))
    return progs


class Orvane(Program):
    """Orvane takes its shell, history and tabs from its configuration file;
    the window is sized to the grid by the probe."""

    def __init__(self, binary):
        super().__init__("orvane", None)
        self.binary = binary

    def command(self, inner, work, tabs=1):
        home = os.path.join(work, "home")
        conf = os.path.join(home, ".config", "orvane")
        os.makedirs(conf, exist_ok=True)
        shell = os.path.join(work, "shell.sh")
        with open(shell, "w") as f:
            f.write("#!/bin/sh\nexec %s\n" % " ".join("'%s'" % a for a in inner))
        os.chmod(shell, 0o755)
        lines = [
            "config_version = 1",
            'shell = "%s"' % shell,
            "scrollback = %d" % HISTORY,
            "background_opacity = 1.0",
            "live_wallpaper = false",
            "show_right_panel = false",
            "launch_at_login = false",
            "check_for_updates = false",
            "usage_stats = false",
        ]
        for _ in range(tabs):
            lines += ["", "[[session]]", 'cwd = "%s"' % work]
        with open(os.path.join(conf, "config.toml"), "w") as f:
            f.write("\n".join(lines) + "\n")
        env = dict(os.environ)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_STATE_HOME=os.path.join(home, ".local", "state"))
        return [self.binary], env


def probe_session(probe, prog, inner, options, tabs=1, timeout=900, git_repo=False, size=(COLS, ROWS),
                  work=None):
    """One program session under term_probe on a display of its own.

    In `inner` and `options`, {RUN} is the session's run folder and {CLAUDE}
    the probe under a name that starts with "claude". A `work` folder given
    by the caller is kept (and reused: the program's home with it)."""
    keep = work is not None
    if not keep:
        work = tempfile.mkdtemp(prefix="orvane-compare-")
    x = None
    try:
        if git_repo:
            # The tabs start in a repository, as a user's would, so that the
            # git watcher has something to watch while the window idles.
            subprocess.run(["git", "init", "-q", work], check=True)
        run_dir = os.path.join(work, "run")
        shutil.rmtree(run_dir, ignore_errors=True)
        os.makedirs(run_dir)
        claude = os.path.join(work, "claude-probe")
        if not os.path.lexists(claude):
            os.symlink(probe, claude)
        inner = [a.replace("{RUN}", run_dir).replace("{CLAUDE}", claude) for a in inner]
        options = [a.replace("{RUN}", run_dir) for a in options]
        argv, env = prog.command(inner, work, tabs)
        x = Xvfb()
        env.update(DISPLAY=x.display, LIBGL_ALWAYS_SOFTWARE="1", PROBE_SIZE="%dx%d" % size)
        env.pop("WAYLAND_DISPLAY", None)
        load = os.getloadavg()[0]
        out = subprocess.run([probe, "session"] + options + ["--"] + argv, env=env, capture_output=True, text=True,
                             timeout=timeout)
        line = out.stdout.strip().splitlines()
        result = json.loads(line[-1]) if line else {"error": out.stderr.strip()[-300:]}
    except Exception as e:  # a failed row is reported; the round goes on
        result = {"error": str(e)[:300]}
        load = os.getloadavg()[0]
    finally:
        if x:
            x.stop()
        if not keep:
            shutil.rmtree(work, ignore_errors=True)
    result["load"] = load
    return result


def measure(probe, prog, corpora, a, figures):
    """One program, one round: every figure once. Returns {figure: (value, load)}."""
    got = {}
    if a.only and "echo" not in a.only:
        r = {}
    else:
        r = probe_session(probe, prog, [probe, "echo"],
                          ["--prompt", "--keys", str(a.keys), "--idle", str(a.idle),
                           "--timeout", str(a.timeout)], timeout=a.timeout + 15)
    if "prompt_s" in r and r["prompt_s"] > 0:
        got["start to prompt"] = (r["prompt_s"], r["load"])
    if r.get("key_ms"):
        got["key to glyph"] = (statistics.median(r["key_ms"]), r["load"])
    if "idle_own_s" in r:
        got["idle cpu"] = (r["idle_own_s"] + r["idle_children_s"], r["load"])
    if "error" in r:
        print("  %s: %s" % (prog.name, r["error"]), file=sys.stderr)
    if not a.only or "echo" in a.only:
        # Start, end, start again in the same home: the second start finds
        # the caches (fonts, shaders) the first one filled.
        work = tempfile.mkdtemp(prefix="orvane-compare-")
        try:
            for _ in range(2):
                r = probe_session(probe, prog, [probe, "echo"], ["--prompt", "--timeout", str(a.timeout)],
                                  timeout=a.timeout + 15, work=work)
                if r.get("prompt_s", -1) <= 0:
                    break
        finally:
            shutil.rmtree(work, ignore_errors=True)
        if r.get("prompt_s", -1) > 0:
            got["second start"] = (r["prompt_s"], r["load"])
        else:
            print("  %s second start: %s" % (prog.name, r), file=sys.stderr)
    if (not a.only or "echo" in a.only) and a.idle_tabs > 0:
        # Every tab or copy starts up before the idle time is taken.
        opts = ["--prompt", "--settle", "10" if not a.smoke else "1", "--idle", str(a.idle_tabs),
                "--timeout", str(a.timeout)]
        if isinstance(prog, Orvane):
            r = probe_session(probe, prog, [probe, "echo"], opts, tabs=a.tabs, timeout=a.timeout + 15, git_repo=True)
        else:
            r = probe_session(probe, prog, [probe, "echo"], opts + ["--instances", str(a.tabs)],
                              timeout=a.timeout + 15, git_repo=True)
        if "idle_own_s" in r:
            got["idle cpu 10 tabs"] = (r["idle_own_s"] + r["idle_children_s"], r["load"])
        elif "error" in r:
            print("  %s idle 10 tabs: %s" % (prog.name, r["error"]), file=sys.stderr)
    if not a.only or "flood" in a.only:
        # Keys typed in one tab (a window for the peers) while another floods.
        # The CPU is that of the whole key phase, every copy of the program
        # included; the flooding process itself is not counted.
        opts = ["--prompt", "--keys", str(a.keys), "--flood-dir", "{RUN}", "--timeout", str(a.timeout)]
        inner = [probe, "echo-or-flood", "{RUN}"]
        if isinstance(prog, Orvane):
            r = probe_session(probe, prog, inner, opts, tabs=2, timeout=a.timeout + 15)
        else:
            r = probe_session(probe, prog, inner, opts + ["--instances", "2", "--others-first"],
                              timeout=a.timeout + 15)
        if r.get("key_ms") and r.get("flooding"):
            got["key, bg flood"] = (statistics.median(r["key_ms"]), r["load"])
            got["cpu bg flood"] = (r["keys_cpu_s"], r["load"])
        else:
            print("  %s bg flood: %s" % (prog.name, r), file=sys.stderr)
    if (not a.only or "anim" in a.only) and isinstance(prog, Orvane):
        # Claude waits in every tab: the badges pulse on a still screen.
        # The peers have no tabs and no badges.
        opts = ["--prompt", "--settle", "3" if not a.smoke else "1", "--idle", str(a.anim), "--timeout", str(a.timeout)]
        r = probe_session(probe, prog, ["{CLAUDE}", "hook-wait", prog.binary], opts, tabs=8, timeout=a.timeout + 15)
        if "idle_own_s" in r:
            got["anim cpu 8 tabs"] = (100.0 * (r["idle_own_s"] + r["idle_children_s"]) / a.anim, r["load"])
        else:
            print("  %s anim: %s" % (prog.name, r), file=sys.stderr)
    if not a.only or "resize" in a.only:
        # Steps of the window from 80x24 to 200x60 with a full history.
        r = probe_session(probe, prog, [probe, "run", "{RUN}", "fill", str(a.lines)],
                          ["--run-dir", "{RUN}", "--fit", "80x24", "--resize-steps", str(a.resize_steps),
                           "--resize-to", "200x60", "--timeout", str(a.timeout)],
                          timeout=a.timeout + 15, size=(80, 24))
        steps = [v for v in r.get("resize_ms", []) if v >= 0]
        if steps and r.get("fitted") and r.get("resize_grid") == "200x60":
            got["resize settle"] = (statistics.median(steps), r["load"])
            got["resize worst"] = (max(steps), r["load"])
        else:
            print("  %s resize: %s" % (prog.name, r), file=sys.stderr)
    runs = [("cat mixed", ["cat", os.path.join(corpora, "mixed.txt")]),
            ("cat plain", ["cat", os.path.join(corpora, "plain.txt")]),
            ("seq", ["seq", str(a.seq)])]
    for name, what in runs if not a.only or "runs" in a.only else []:
        r = probe_session(probe, prog, [probe, "run", "{RUN}"] + what,
                          ["--run-dir", "{RUN}", "--fit", "%dx%d" % (COLS, ROWS), "--timeout", str(a.timeout)],
                          timeout=a.timeout + 15)
        if r.get("wall_s", -1) > 0:
            got[name] = (r["wall_s"], r["load"])
            if name in ("cat mixed", "seq"):
                got["cpu " + name] = (r["cpu_s"], r["load"])
            if r.get("grid") != "%dx%d" % (COLS, ROWS):
                print("  %s %s: grid %s" % (prog.name, name, r.get("grid")), file=sys.stderr)
        else:
            print("  %s %s: %s" % (prog.name, name, r), file=sys.stderr)
    if not a.only or "rss" in a.only:
        fill = [probe, "run", "{RUN}", "fill", str(a.lines)]
        opts = ["--run-dir", "{RUN}", "--fit", "%dx%d" % (COLS, ROWS), "--runs", str(a.tabs), "--timeout", str(a.timeout)]
        if isinstance(prog, Orvane):
            r = probe_session(probe, prog, fill, opts + ["--cycle-tabs", str(a.tabs - 1)], tabs=a.tabs,
                              timeout=a.timeout + 15)
        else:
            r = probe_session(probe, prog, fill, opts + ["--instances", str(a.tabs)], timeout=a.timeout + 15)
        if r.get("runs_ended") == a.tabs:
            got["rss 10 tabs"] = (r["rss_mb"], r["load"])
        else:
            print("  %s rss: %s" % (prog.name, r), file=sys.stderr)
    return got


def fmt(v, unit):
    if v is None:
        return "-"
    if unit == "ms":
        return "%.1f" % v
    if unit == "MB":
        return "%.0f" % v
    return "%.2f" % v


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--load-procs", type=int, default=16)
    p.add_argument("--mb", type=float, default=50)
    p.add_argument("--seq", type=int, default=5000000)
    p.add_argument("--keys", type=int, default=20)
    p.add_argument("--idle", type=float, default=30)
    p.add_argument("--idle-tabs", type=float, default=60, help="seconds of idle with 10 tabs")
    p.add_argument("--anim", type=float, default=20, help="seconds of pulsing badges")
    p.add_argument("--resize-steps", type=int, default=20)
    p.add_argument("--tabs", type=int, default=10)
    p.add_argument("--lines", type=int, default=HISTORY)
    p.add_argument("--corpora", default=os.path.join(tempfile.gettempdir(), "orvane-compare-corpora"))
    p.add_argument("--programs", default="", help="comma-separated subset")
    p.add_argument("--json", default="")
    p.add_argument("--timeout", type=float, default=900, help="seconds one measurement (one program session) may take")
    p.add_argument("--only", default="",
                   help="comma-separated groups: echo (starts, keys, idle), flood, anim, resize, runs, rss")
    p.add_argument("--smoke", action="store_true", help="one short round, no load round")
    a = p.parse_args()
    a.only = [g for g in a.only.split(",") if g]
    if a.smoke:
        a.rounds, a.mb, a.seq, a.keys, a.idle, a.tabs, a.lines = 1, 0.2, 20000, 3, 1, 2, 200
        a.idle_tabs, a.anim, a.resize_steps = 1, 1, 3
        a.load_procs = 0
        a.timeout = 30
        a.corpora = a.corpora + "-smoke"
    # Terminals run their commands from other folders: every path they are
    # handed must be absolute.
    a.build = os.path.abspath(a.build)
    a.corpora = os.path.abspath(a.corpora)
    probe = os.path.join(a.build, "bench", "compare", "term_probe")
    binary = os.path.join(a.build, "orvane")
    subprocess.run([sys.executable, os.path.join(HERE, "make_corpora.py"), a.corpora, str(a.mb)], check=True)
    programs = [Orvane(binary)] + peer_programs()
    if a.programs:
        keep = a.programs.split(",")
        programs = [q for q in programs if q.name in keep]
    figures = [f for f, _ in FIGURES]
    # results[program][figure] = list of (value, load); loaded[program][figure] = (value, load)
    results = {q.name: {f: [] for f in figures} for q in programs}
    loaded = {q.name: {} for q in programs}
    rounds = [False] * a.rounds + ([True] if a.load_procs > 0 else [])
    for i, with_load in enumerate(rounds):
        order = programs[i % len(programs):] + programs[:i % len(programs)]
        load = Load(a.load_procs) if with_load else None
        try:
            for q in order:
                print("round %d%s: %s" % (i + 1, " (loaded)" if with_load else "", q.name), file=sys.stderr, flush=True)
                got = measure(probe, q, a.corpora, a, figures)
                for f, v in got.items():
                    if with_load:
                        loaded[q.name][f] = v
                    else:
                        results[q.name][f].append(v)
        finally:
            if load:
                load.stop()

    names = [q.name for q in programs]
    peers = [n for n in names if n != "orvane"]
    print("\n%-16s %-4s " % ("figure", "unit") + " ".join("%22s" % n for n in names) + "   orvane/best peer")
    print("%-16s %-4s " % ("", "") + " ".join("%22s" % "best / median (load)" for _ in names))
    table = {}
    for f, unit in FIGURES:
        cells, medians = [], {}
        for n in names:
            vals = results[n][f]
            if not vals:
                cells.append("%22s" % "–")
                continue
            xs = [v for v, _ in vals]
            med = statistics.median(xs)
            medians[n] = med
            avg_load = statistics.mean(l for _, l in vals)
            cells.append("%22s" % ("%s / %s (%.0f)" % (fmt(min(xs), unit), fmt(med, unit), avg_load)))
            table.setdefault(n, {})[f] = {"best": min(xs), "median": med, "load": avg_load, "all": xs}
        best_peer = min((medians[n] for n in peers if n in medians), default=None)
        ratio = "%.2f" % (medians["orvane"] / best_peer) if best_peer and "orvane" in medians and best_peer > 0 else "-"
        print("%-16s %-4s " % (f, unit) + " ".join(cells) + "   " + ratio)
    if any(loaded.values()):
        print("\nloaded round (%d busy processes):" % a.load_procs)
        for f, unit in FIGURES:
            cells = []
            for n in names:
                v = loaded[n].get(f)
                cells.append("%22s" % ("%s (%.0f)" % (fmt(v[0], unit), v[1]) if v else "–"))
                if v:
                    table.setdefault(n, {}).setdefault(f, {})["loaded"] = v[0]
            vals = {n: loaded[n][f][0] for n in names if f in loaded[n]}
            best_peer = min((vals[n] for n in peers if n in vals), default=None)
            ratio = "%.2f" % (vals["orvane"] / best_peer) if best_peer and "orvane" in vals and best_peer > 0 else "-"
            print("%-16s %-4s " % (f, unit) + " ".join(cells) + "   " + ratio)
    if a.json:
        with open(a.json, "w") as fjson:
            json.dump(table, fjson, indent=1)
    missing = [n for n in names if not any(results[n].values())]
    if missing:
        print("no figures for: " + ", ".join(missing), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
