#!/usr/bin/env python3
"""The Windows program under Wine on a private Xvfb display, driven as a person
would: the hook sub-command writes and deletes its state file under
%LOCALAPPDATA%, the window opens and is painted, its tab runs cmd.exe, typed
text shows on screen and reaches the shell, and closing the window leaves
config.toml under %APPDATA%.

Usage: window_smoke.py <orvane.exe> [folder for screenshots]
The Wine prefix is $WINEPREFIX (the build tree's private one). Wine hands
pseudo-console output only to a parent that has a terminal, so the program
runs under script(1). Exit code 0 passed, 77 skipped, anything else failed.
"""
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
TAB_ID = "4242-3"


def fail(msg):
    print("FAILED: " + msg, flush=True)
    sys.exit(1)


def wait_for(check, timeout, step=0.25):
    until = time.monotonic() + timeout
    while True:
        got = check()
        if got or time.monotonic() > until:
            return got
        time.sleep(step)


def read_file(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def profile_dirs(prefix):
    """The prefix's user profile folder and its two application-data folders."""
    users = os.path.join(prefix, "drive_c", "users")
    for name in sorted(os.listdir(users)) if os.path.isdir(users) else []:
        roaming = os.path.join(users, name, "AppData", "Roaming")
        if name != "Public" and os.path.isdir(roaming):
            return (os.path.join(users, name), roaming, os.path.join(users, name, "AppData", "Local"))
    return None


def read_ppm(data):
    """Width, height and RGB bytes of a binary PPM (P6, maxval 255)."""
    fields, pos = [], 2
    if not data.startswith(b"P6"):
        return None
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[pos:end]))
        pos = end
    w, h, maxval = fields
    if maxval != 255:
        return None
    rgb = data[pos + 1:pos + 1 + w * h * 3]
    return (w, h, rgb) if len(rgb) == w * h * 3 else None


class Display:
    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
            pass_fds=[w], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            self.proc.kill()
            fail("Xvfb did not start")
        self.name = ":" + number

    def close(self):
        self.proc.kill()
        self.proc.wait()

    def tool(self, *args, timeout=20):
        env = dict(os.environ, DISPLAY=self.name)
        try:
            r = subprocess.run(list(args), env=env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
        return r.stdout if r.returncode == 0 else None

    def shot(self, window, save=None):
        data = self.tool("import", "-window", str(window), "-depth", "8", "ppm:-")
        if data and save:
            with open(save, "wb") as f:
                f.write(data)
        return read_ppm(data) if data else None


def wait_for_prefix_idle(env):
    """Wine's desktop takes its display driver from the process that starts
    it; a server still running from a test without a display would hand the
    window the null driver, which has no OpenGL. Waits for the prefix's own
    processes to end so that the next program starts a fresh server."""
    try:
        r = subprocess.run(["wineserver", "-w"], env=env, timeout=90)
    except subprocess.TimeoutExpired:
        fail("Wine processes of an earlier test still run in the prefix")
    if r.returncode != 0:
        fail("wineserver -w failed with %d" % r.returncode)


def painted(shot):
    """Distinct colours and pixels away from the most common one: a dark
    window with panels, text and buttons has several of each."""
    w, h, rgb = shot
    counts = {}
    for i in range(0, len(rgb), 3):
        px = rgb[i:i + 3]
        counts[px] = counts.get(px, 0) + 1
    return len(counts), w * h - max(counts.values())


def changed_pixels(a, b, x0, y0, x1, y1):
    """Pixels of the rectangle that differ between two shots of one size."""
    w, h, pa = a
    _, _, pb = b
    n = 0
    for y in range(max(0, y0), min(h, y1)):
        row = y * w * 3
        for x in range(max(0, x0), min(w, x1)):
            i = row + x * 3
            if pa[i:i + 3] != pb[i:i + 3]:
                n += 1
    return n


def main():
    if len(sys.argv) < 2:
        fail("usage: window_smoke.py <orvane.exe> [artefacts folder]")
    exe = os.path.abspath(sys.argv[1])
    artefacts = sys.argv[2] if len(sys.argv) > 2 else None
    prefix = os.environ.get("WINEPREFIX")
    for tool in ("Xvfb", "xdotool", "import", "script", "wine", "wineserver"):
        if not shutil.which(tool):
            print("skipped: %s is not installed" % tool)
            return SKIP
    if not prefix or not os.path.isdir(prefix):
        fail("WINEPREFIX names no Wine prefix")
    dirs = profile_dirs(prefix)
    if not dirs:
        fail("no user profile in the Wine prefix")
    profile, roaming, local = dirs
    if artefacts:
        os.makedirs(artefacts, exist_ok=True)

    # The program's folders start empty, so what the run leaves is its own.
    for base in (roaming, local):
        shutil.rmtree(os.path.join(base, "zantu"), ignore_errors=True)
    state_file = os.path.join(local, "zantu", "orvane", "data", "claude", TAB_ID)
    config_file = os.path.join(roaming, "zantu", "orvane", "config", "config.toml")
    echo_file = os.path.join(profile, "orvane-smoke.txt")
    if os.path.exists(echo_file):
        os.remove(echo_file)

    env = dict(os.environ, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)

    # The hook sub-command: no window, no display, exit code 0.
    wait_for_prefix_idle(env)
    hook_env = dict(env, ORVANE_TAB_ID=TAB_ID)
    r = subprocess.run(["wine", exe, "hook", "working"], env=hook_env, timeout=120)
    if r.returncode != 0:
        fail("hook working exited with %d" % r.returncode)
    if not os.path.isfile(state_file):
        fail("hook working wrote no state file at " + state_file)
    with open(state_file, "rb") as f:
        if f.read() != b"working":
            fail("the state file does not hold the word as given")
    subprocess.run(["wine", exe, "hook", "end"], env=hook_env, timeout=120)
    if os.path.exists(state_file):
        fail("hook end left the state file")
    print("hook: state file written under LocalAppData and deleted by end", flush=True)
    wait_for_prefix_idle(env)

    x = Display()
    app = None
    try:
        env["DISPLAY"] = x.name
        env["ORVANE_DEBUG_FRAMES"] = "1"
        command = " ".join(shlex.quote(a) for a in ["wine", exe])
        log = open(os.path.join(artefacts or tempfile.gettempdir(), "orvane-smoke.log"), "wb")
        app = subprocess.Popen(["script", "-qfec", command, "/dev/null"], env=env, stdin=subprocess.DEVNULL,
                               stdout=log, stderr=subprocess.STDOUT, start_new_session=True)

        def find_window():
            out = x.tool("xdotool", "search", "--onlyvisible", "--name", "Orvane", timeout=10)
            return out.split()[0].decode() if out and out.split() else None

        window = wait_for(find_window, 90)
        if not window:
            fail("no Orvane window appeared")
        geometry = x.tool("xdotool", "getwindowgeometry", "--shell", window) or b""
        size = dict(line.split("=", 1) for line in geometry.decode().split() if "=" in line)
        print("window %s: %sx%s" % (window, size.get("WIDTH"), size.get("HEIGHT")), flush=True)

        # Painted: the first frames bring the panels, text and the prompt.
        def painted_shot():
            s = x.shot(window, artefacts and os.path.join(artefacts, "window.ppm"))
            return s if s and painted(s)[0] >= 4 and painted(s)[1] >= 2000 else None

        shot = wait_for(painted_shot, 60, 0.5)
        if not shot:
            fail("the window stays blank")
        print("painted: %d colours, %d pixels off the background" % painted(shot), flush=True)

        x.tool("xdotool", "windowfocus", "--sync", window)
        time.sleep(3)  # cmd.exe prints its banner and prompt
        before = x.shot(window, artefacts and os.path.join(artefacts, "before-typing.ppm"))
        x.tool("xdotool", "type", "--delay", "40", "echo orvane-smoke>orvane-smoke.txt")
        time.sleep(2)
        typed = x.shot(window, artefacts and os.path.join(artefacts, "typed.ppm"))
        if not before or not typed or before[:2] != typed[:2]:
            fail("no screenshots around typing")
        w, h, _ = typed
        # The terminal fills the middle of the window, between the panels.
        changed = changed_pixels(before, typed, w // 5, 0, w * 4 // 5, h)
        print("typing changed %d pixels of the terminal" % changed, flush=True)
        if changed < 200:
            fail("the typed text does not show in the terminal")
        x.tool("xdotool", "key", "Return")
        if not wait_for(lambda: os.path.isfile(echo_file), 30):
            fail("cmd.exe did not run the typed line")
        # cmd.exe makes the file before it writes the line into it.
        if not wait_for(lambda: read_file(echo_file).startswith(b"orvane-smoke"), 10):
            fail("cmd.exe wrote something else: %r" % read_file(echo_file)[:80])
        print("cmd.exe ran the typed line", flush=True)

        x.tool("xdotool", "windowfocus", "--sync", window)
        x.tool("xdotool", "key", "alt+F4")
        try:
            code = app.wait(60)
        except subprocess.TimeoutExpired:
            fail("the program did not end after the window was closed")
        if code != 0:
            fail("the program ended with %d" % code)
        if not os.path.isfile(config_file):
            fail("no config.toml under RoamingAppData after closing")
        print("config.toml written at %s" % config_file, flush=True)
    finally:
        if app and app.poll() is None:
            os.killpg(app.pid, signal.SIGKILL)
            app.wait()
        x.close()
        if os.path.exists(echo_file):
            os.remove(echo_file)
    print("passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
