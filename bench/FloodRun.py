#!/usr/bin/env python3
"""FloodRun: the real client under a flood, measured from outside as a player gets it.

Starts Xvfb, a loopback game server on a free port and `vorn --home` on a complete program folder of
its own (pictures, songs, world list: no warning box over the log), presses F1 to connect and sends a
stream of game text (about 78 bytes a line: a third ASCII, a third Japanese, a third with inline
markup), then a marker line (a row of "■" in a colour the stream never uses) and "#lag". The clock runs
from the first byte sent to the first screen grab that shows the marker where the newest line of the
log sits: the last batch is drawn, nothing is left queued. (The client's "#end-lag" only says that the
line was read.) Where that is, is found once per session with a marker line of its own.

Keys: a small C program (probes/XKeyPresser.c) presses KP_8 through XTEST every 10 ms during the flood
(never in the millisecond of the release before, which X11 reports as an auto-repeat: the client gives
those to the log as caret keys) and prints each press's time; each key is timed to the arrival of its game command at the server
(p50, p95, max). Screen grabs come from probes/XScreenWatch.c (shared-memory grabs of a small
rectangle), the floor from probes/BareReader.c (reads the stream and answers "#lag", nothing else).
The programs are compiled with cc at start (libx11-dev, libxext-dev, libxtst-dev).

After each session the server sends "#close" and the daily log file is compared byte for byte with what
the stream must give (markup removed, blanks trimmed, CR LF).

TinyFugue (tf5) gets the same stream twice in an 80x24 pseudo-terminal with /log: once as it stands
(Shift-JIS, markup as text) and once as plain ASCII with ANSI colours; its clock stops at its "#end-lag"
(it has written every line before it to the terminal by then).

  bench/FloodRun.py [--vorn build/vorn] [--base OTHER/vorn] [--lines 200000] [--runs 5]
                    [--log-cnt 100 10000] [--keys] [--startup N] [--install-tf]

Runs are interleaved: in each run every client (this one, --base, the bare reader, TinyFugue twice)
gets the stream once, one after the other, and ratios are taken within a run, pair by pair; the
summary gives min / median / max over the runs with the machine's load average beside each figure.
--keys adds 1,000,000-line floods at log_cnt 100 and 10,000 with keys every 10 ms: at the end of the
log, scrolled back, and with the find bar open (--keys-runs N: N interleaved pairs; each run names its
slowest keys and where in the flood they fell). FLOODRUN_PERF=FOLDER samples the client with perf on
the keys' clock (FLOODRUN_PERF_XVFB=1, FLOODRUN_PERF_SELF=1: the X server, this script; FLOODRUN_PERF_EVENTS,
FLOODRUN_PERF_CALLS: more events, call chains). --startup N times exec to the first drawn window
and the resident size after two idle seconds, N pairs. Nothing here passes or fails on a time.
"""
import argparse
import datetime
import fcntl
import hashlib
import os
import pty
import re
import select
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROBES = os.path.join(SOURCE, "bench", "probes")

# --- The stream ------------------------------------------------------------------------------------

JAPANESE = [
    "あなたは北へ進んだ。冷たい風が吹いている。遠くに古い城壁が見える。",
    "ゴブリンが現れた！　ゴブリンは棍棒を振り上げて襲いかかってきた！",
    "宿屋の主人「いらっしゃい。一晩五十ゴールドだよ。食事は別料金だ」",
    "アリスは剣を鞘に収めて、広場の噴水のそばに静かに腰を下ろした。",
]
# The same lines for a client without Shift-JIS, of about the same length in bytes.
JAPANESE_AS_ASCII = [
    "You walk north. A cold wind blows and far away the old city wall shows itself.",
    "A goblin appears! The goblin raises its club high and comes at you at once!!",
    "Innkeeper: welcome. Fifty gold a night, and the meals are paid on their own.",
    "Alice puts her sword back in its sheath and sits quietly beside the fountain.",
]
ASCII = [
    "Alice says: has anyone seen the ferry to the northern isle this morning??",
    "You hear the bell of the old harbour tower ring twice across the quiet bay.",
    "Bob waves at you and points at the notice board beside the inn's door.",
]
# Marker colours: none of them occurs in the stream or in the window's own drawing.
MARKER_COLOURS = [("magenta", "ff00ff"), ("violet", "ee82ee"), ("purple", "a020f0")]


def sjis(text):
    return text.encode("cp932")


def stream_line(i):
    """Line i of the stream (Shift-JIS bytes, no terminator)."""
    n = str(i).encode()
    kind = i % 3
    k = (i // 3) % 4
    if kind == 0:
        return ASCII[k % 3].encode() + b" #" + n
    if kind == 1:
        return sjis(JAPANESE[k]) + b" (" + n + b")"
    return (b"/*cl=red*/" + sjis("ゴブリンの攻撃！") + b"/*.*/ HP -" + n + b" /*st=bold*/"
            + sjis("アリス") + b"/*sz=large*/ Gold!")


def ansi_line(i):
    """Line i as plain ASCII with ANSI colours instead of the markup."""
    n = str(i).encode()
    kind = i % 3
    k = (i // 3) % 4
    if kind == 0:
        return ASCII[k % 3].encode() + b" #" + n
    if kind == 1:
        return JAPANESE_AS_ASCII[k].encode() + b" (" + n + b")"
    return b"\x1b[31mGoblin attacks!\x1b[0m HP -" + n + b" \x1b[1mAlice\x1b[0m Gold! Gold! Gold!"


def marker_line(colour):
    return b"/*cl=" + colour.encode() + b"*/" + sjis("■" * 16) + b"/*.*/"


TAG = re.compile(rb"/\*.*?\*/")


def logged_line(line):
    """What the daily log file holds for a line: markup removed, blanks trimmed, CR LF."""
    plain = TAG.sub(b"", line).strip(b" \t\r\n\v\f")
    return plain + b"\r\n" if plain else b""


def build_stream(lines, first=0, make=stream_line):
    return [make(i) for i in range(first, first + lines)]


def load():
    return os.getloadavg()[0]


# Processes FLOODRUN_PERF samples besides the client (FLOODRUN_PERF_XVFB=1: the X server).
PERF_ALSO = []

# --- Processes --------------------------------------------------------------------------------------

def build_probes():
    folder = tempfile.mkdtemp(prefix="floodrun-probes-")
    programs = {}
    for name, libs in (("XKeyPresser", ["-lX11", "-lXtst"]), ("XScreenWatch", ["-lX11", "-lXext"]),
                       ("BareReader", [])):
        out = os.path.join(folder, name)
        subprocess.run(["cc", "-O2", "-o", out, os.path.join(PROBES, name + ".c"), *libs], check=True)
        programs[name] = out
    return folder, programs


class Xvfb:
    def __init__(self):
        read_fd, write_fd = os.pipe()
        # A black root: a window's first drawing is what changes it.
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-br"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        data = b""
        while not data.endswith(b"\n"):
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            data += chunk
        os.close(read_fd)
        self.display = ":" + data.decode().strip()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(5)


class Keys:
    """XKeyPresser in the background: KP_8 every interval until stopped; the press times at the end."""

    def __init__(self, program, display, interval_ms, limit=100000):
        self.proc = subprocess.Popen([program, display, "KP_8", str(interval_ms), str(limit)],
                                     stdout=subprocess.PIPE, text=True)

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        out, _ = self.proc.communicate(10)
        return [float(t) for t in out.split()]


def press_keys(program, display, count, interval_ms):
    out = subprocess.run([program, display, "KP_8", str(interval_ms), str(count)], capture_output=True,
                         text=True, check=True).stdout
    return [float(t) for t in out.split()]


class Watch:
    """XScreenWatch in the background: the time of the first grab with enough pixels of a colour."""

    def __init__(self, program, display, colour, min_pixels, interval_ms, timeout_ms, rect=None):
        args = [program, display, colour, str(min_pixels), str(interval_ms), str(timeout_ms)]
        if rect:
            args += [str(v) for v in rect]
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)

    def result(self, timeout=None):
        """(time, (x0, y0, x1, y1)) or None."""
        try:
            out, _ = self.proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.communicate()
            return None
        fields = out.split()
        if self.proc.returncode != 0 or len(fields) != 5:
            return None
        return float(fields[0]), tuple(int(v) for v in fields[1:])


def xdotool(display, *args, timeout=20):
    env = dict(os.environ, DISPLAY=display)
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=timeout)


def status_kib(pid, field):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def write_sjis_ini(path, text):
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("cp932"))


def program_folder(vorn, port, log_cnt):
    """A complete program folder: the build's pictures and songs, a world list, the flood's character."""
    home = tempfile.mkdtemp(prefix="floodrun-")
    build = os.path.dirname(os.path.abspath(vorn))
    for sub in ("CHIP", "CHARA", "midi"):
        source = os.path.join(build, "assets", sub)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(home, sub))
    write_sjis_ini(os.path.join(home, "worlds.ini"), f"[Flood]\nLine1=flood\nAddress=127.0.0.1\nPort={port}\n")
    profile = os.path.join(home, "01_Flood.Chara")
    os.makedirs(profile)
    with open(os.path.join(profile, ".vokrc"), "wb") as f:
        f.write(b"flood0001\r\n127.0.0.1 %d\r\n127.0.0.1 %d\r\n" % (port, port))
    settings = f"use_chara=01_Flood\nlog_cnt={log_cnt}\nlog_save=True\nlog_time=False\n"
    write_sjis_ini(os.path.join(home, "vorn2001.ini"), f"[Default]\n{settings}[Flood]\n{settings}")
    return home, profile


def start_client(vorn, display, home):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.pop("VORN_HOME", None)
    return subprocess.Popen([vorn, "--home", home], env=env, stdout=subprocess.DEVNULL,
                            stderr=None if os.environ.get("FLOODRUN_CLIENT_STDERR") else subprocess.DEVNULL)


def stop_client(client):
    client.terminate()
    try:
        client.wait(5)
    except subprocess.TimeoutExpired:
        client.kill()
        client.wait()


# --- One session against the client -----------------------------------------------------------------

class Session:
    """The game server's end: accepts one client and records every line it sends with its time."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.conn = None
        self.lines = []          # (time, bytes)
        self.cond = threading.Condition()
        self.reader = None

    def accept(self, timeout):
        self.listener.settimeout(timeout)
        self.conn, _ = self.listener.accept()
        self.conn.setblocking(True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        pending = b""
        while True:
            try:
                data = self.conn.recv(65536)
            except OSError:
                data = b""
            now = time.monotonic()
            if not data:
                with self.cond:
                    self.lines.append((now, None))
                    self.cond.notify_all()
                return
            pending += data
            with self.cond:
                while b"\n" in pending:
                    line, pending = pending.split(b"\n", 1)
                    self.lines.append((now, line.rstrip(b"\r")))
                self.cond.notify_all()

    def mark(self):
        with self.cond:
            return len(self.lines)

    def wait_line(self, wanted, start_index=0, timeout=600):
        """Index and time of the first line from start_index that equals wanted."""
        deadline = time.monotonic() + timeout
        with self.cond:
            i = start_index
            while True:
                while i < len(self.lines):
                    t, line = self.lines[i]
                    if line is None:
                        return None, None
                    if line == wanted:
                        return i, t
                    i += 1
                left = deadline - time.monotonic()
                if left <= 0:
                    return None, None
                self.cond.wait(left)

    def send(self, data):
        view = memoryview(data)
        for at in range(0, len(view), 65536):
            self.conn.sendall(view[at:at + 65536])

    def close(self):
        for s in (self.conn, self.listener):
            if s:
                try:
                    if s is self.conn:
                        s.shutdown(socket.SHUT_RDWR)
                    s.close()
                except OSError:
                    pass


def key_waits(session, sent_times, after_index, until=None):
    """(press time, wait) of each key: from its press to the first command line the server got after it."""
    with session.cond:
        commands = [(t, l) for t, l in session.lines[after_index:] if l is not None and l != b"#end-lag"]
    waits = []
    j = 0
    for sent in sent_times:
        if until is not None and sent > until:
            break
        while j < len(commands) and commands[j][0] < sent:
            j += 1
        if j < len(commands):
            waits.append((sent, commands[j][0] - sent))
            j += 1
    return waits


def key_latencies(session, sent_times, after_index, until=None):
    return [wait for _, wait in key_waits(session, sent_times, after_index, until)]


def percentile(values, p):
    if not values:
        return 0.0
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


def run_vorn(vorn, display, probes, rounds, log_cnt, key_ms=None, mode="end"):
    """rounds: line counts sent one after the other, each closed by a marker line and "#lag".
    mode: "end" (the log follows), "back" (scrolled back before the flood), "find" (find bar open)."""
    session = Session()
    home, profile = program_folder(vorn, session.port, log_cnt)
    client = None
    try:
        client = start_client(vorn, display, home)
        found = xdotool(display, "search", "--sync", "--onlyvisible", "--pid", str(client.pid))
        window = found.stdout.split()[0] if found.stdout.split() else None
        if not window:
            raise RuntimeError("no window of " + vorn)
        time.sleep(0.5)
        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "key", "F1")
        session.accept(15)
        time.sleep(0.3)   # the login block; the focus moves to the log

        # Where the newest line of a full log is drawn: a marker of its own after enough lines.
        colour, rgb = MARKER_COLOURS[0]
        watch = Watch(probes["XScreenWatch"], display, rgb, 200, 5, 30000)
        session.send(b"".join(l + b"\n" for l in build_stream(300, 10 ** 7)) + marker_line(colour) + b"\n")
        spot = watch.result(40)
        if not spot:
            raise RuntimeError("the marker line never showed")
        x0, y0, x1, y1 = spot[1]
        rect = (x0 - 2, y0 - 2, x1 - x0 + 5, y1 - y0 + 5)
        calibration = (b"".join(logged_line(l) for l in build_stream(300, 10 ** 7))
                       + logged_line(marker_line(colour)))
        if mode == "back":
            xdotool(display, "mousemove", str(x0 + 40), str(max(y0 - 80, 0)), "click", "--repeat", "5", "4")
        elif mode == "find":
            xdotool(display, "key", "ctrl+f")
            xdotool(display, "type", "Alice")
            xdotool(display, "mousemove", str(x0 + 40), str(max(y0 - 80, 0)), "click", "1")
        time.sleep(0.3)

        # FLOODRUN_PERF=FOLDER: the client's samples during the flood, on the monotonic clock the key times use.
        perf = None
        if os.environ.get("FLOODRUN_PERF"):
            out = os.path.join(os.environ["FLOODRUN_PERF"], f"perf-{log_cnt}-{mode}-{client.pid}.data")
            pids = ",".join(str(p) for p in (client.pid, *PERF_ALSO))
            events = [a for e in os.environ.get("FLOODRUN_PERF_EVENTS", "").split() for a in ("-e", e)]
            perf = subprocess.Popen(["perf", "record", "-q", "-k", "CLOCK_MONOTONIC", "-F", "4999", *events,
                                     "--call-graph", os.environ.get("FLOODRUN_PERF_CALLS", "fp"),
                                     "-p", pids, "-o", out], stdout=subprocess.DEVNULL)
            time.sleep(0.5)

        idle_index = session.mark()
        idle = key_latencies(session, press_keys(probes["XKeyPresser"], display, 20, 30), idle_index)
        time.sleep(0.2)
        results = []
        first = 0
        for n, count in enumerate(rounds):
            colour, rgb = MARKER_COLOURS[1 + n % 2]
            data = b"".join(line + b"\n" for line in build_stream(count, first)) + marker_line(colour) + b"\n#lag\n"
            first += count
            start_index = session.mark()
            watch = Watch(probes["XScreenWatch"], display, rgb, 200, 1, 600000, rect) if mode == "end" else None
            keys = Keys(probes["XKeyPresser"], display, key_ms) if key_ms else None
            load_before = load()
            t0 = time.monotonic()
            session.send(data)
            _, t_answer = session.wait_line(b"#end-lag", start_index)
            # A client that leaves its log short of the end never shows the marker there.
            seen = None
            if watch:
                seen = watch.result(max(5.0, 2 * (time.monotonic() - t0)))
                if not seen:
                    print(f"    the marker line never reached the end of the log ({vorn}, log_cnt {log_cnt}); "
                          f"the clock stops at #end-lag", flush=True)
            # Idle: every line read (the answer) and the last one drawn (the marker seen).
            t_end = max(seen[0], t_answer) if seen and t_answer else t_answer
            missed = bool(watch and not seen)
            sent_times = keys.stop() if keys else []
            if t_answer is None:
                raise RuntimeError("no #end-lag")
            time.sleep(0.3)   # the last keys' commands
            waits = key_waits(session, sent_times, start_index, until=t_end)
            latencies = [wait for _, wait in waits]
            # The slowest keys, placed in the flood: from the first byte sent, and before its end.
            slowest = [(sent - t0, wait, sent - t_end) for sent, wait in sorted(waits, key=lambda w: -w[1])[:3]]
            results.append({
                "lines": count, "seconds": t_end - t0, "rate": count / (t_end - t0),
                "answered": t_answer - t0, "rss": status_kib(client.pid, "VmRSS"), "keys": latencies,
                "pressed": len([t for t in sent_times if t <= t_end]), "idle": idle,
                "load": (load_before + load()) / 2, "missed": missed, "slowest": slowest,
                "first_key": waits[0][1] if waits else None, "t0": t0,
            })
        if perf:
            perf.send_signal(signal.SIGINT)
            perf.wait(30)
            for r in results:
                print(f"    perf {out}: flood from {r['t0']:.6f}, slowest keys pressed at "
                      + ", ".join(f"{r['t0'] + at:.6f} ({ms(wait):.1f} ms)" for at, wait, _ in r["slowest"]))
        peak = status_kib(client.pid, "VmHWM")
        # "#close" ends the session, which closes the daily log file.
        session.send(b"#close\n")
        time.sleep(1.0)
        logs = [n for n in os.listdir(profile) if n.startswith("log") and n.endswith(".txt")]
        log_bytes = b""
        for name in sorted(logs):
            with open(os.path.join(profile, name), "rb") as f:
                log_bytes += f.read()
        if log_bytes.startswith(calibration):
            log_bytes = log_bytes[len(calibration):]
        return results, peak, log_bytes
    finally:
        if client:
            stop_client(client)
        session.close()
        shutil.rmtree(home, ignore_errors=True)


def run_startup(vorn, display, probes):
    """exec to the first drawn window, and the resident size after two idle seconds."""
    session = Session()
    home, _ = program_folder(vorn, session.port, 100)
    client = None
    try:
        watch = Watch(probes["XScreenWatch"], display, "nonblack", 100000, 2, 20000)
        time.sleep(0.1)   # the watch's first grab has been made
        t0 = time.monotonic()
        client = start_client(vorn, display, home)
        seen = watch.result(30)
        time.sleep(2.0)
        rss = status_kib(client.pid, "VmRSS")
        return (seen[0] - t0 if seen else None), rss
    finally:
        if client:
            stop_client(client)
        session.close()
        shutil.rmtree(home, ignore_errors=True)
        time.sleep(0.3)   # the window is gone, the root black again


def run_bare(program, count):
    session = Session()
    reader = subprocess.Popen([program, "127.0.0.1", str(session.port)])
    try:
        session.accept(15)
        data = b"".join(line + b"\n" for line in build_stream(count)) + marker_line("magenta") + b"\n#lag\n"
        t0 = time.monotonic()
        session.send(data)
        _, t_end = session.wait_line(b"#end-lag")
        return None if t_end is None else {"lines": count, "seconds": t_end - t0, "rate": count / (t_end - t0)}
    finally:
        session.close()
        reader.wait(10)


# --- TinyFugue --------------------------------------------------------------------------------------

def tf_binary():
    for name in ("tf5", "tf"):
        path = shutil.which(name)
        if path:
            return path
    return None


def install_tf():
    command = ["apt-get", "install", "-y", "tf5"]
    if os.geteuid() != 0:
        command = ["sudo"] + command
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run_tf(tf, count, make=stream_line):
    """The stream through TinyFugue in an 80x24 pseudo-terminal, logging all output to a file."""
    folder = tempfile.mkdtemp(prefix="floodrun-tf-")
    session = Session()
    rc = os.path.join(folder, "tfrc")
    with open(rc, "w") as f:
        f.write('/def -p100 -F -t"#lag" -ag floodlag = /send #end-lag\n')
        f.write(f"/log -g {folder}/tf.log\n")
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm"
        os.execv(tf, [tf, "-f" + rc, "127.0.0.1", str(session.port)])
    try:
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        stop = threading.Event()

        def drain():
            while not stop.is_set():
                ready, _, _ = select.select([fd], [], [], 0.1)
                if ready:
                    try:
                        os.read(fd, 65536)
                    except OSError:
                        return
        drainer = threading.Thread(target=drain, daemon=True)
        drainer.start()
        session.accept(15)
        time.sleep(0.5)
        data = b"".join(line + b"\n" for line in build_stream(count, make=make)) + b"#lag\n"
        t0 = time.monotonic()
        session.send(data)
        _, t_end = session.wait_line(b"#end-lag")
        stop.set()
        peak = status_kib(pid, "VmHWM")
        if t_end is None:
            return None
        return {"lines": count, "seconds": t_end - t0, "rate": count / (t_end - t0), "peak": peak}
    finally:
        try:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        except OSError:
            pass
        os.close(fd)
        session.close()
        shutil.rmtree(folder, ignore_errors=True)


# --- Report -----------------------------------------------------------------------------------------

def spread(values, fmt="{:,.0f}"):
    if not values:
        return "-"
    return f"{fmt.format(min(values))} / {fmt.format(statistics.median(values))} / {fmt.format(max(values))}"


def repeats_note(r):
    """Presses without a command: the client took them for auto-repeats (they went to the log as caret keys)."""
    lost = r["pressed"] - len(r["keys"])
    return f", {lost} keys without a command (taken as auto-repeats)" if lost > 0 else ""


def ms(seconds):
    return seconds * 1000.0


def key_figures(keys):
    return f"p50 {ms(percentile(keys, 50)):.1f} / p95 {ms(percentile(keys, 95)):.1f} / max {ms(max(keys)):.1f} ms" \
        if keys else "no keys"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vorn", default=os.path.join(SOURCE, "build", "vorn"))
    parser.add_argument("--base", help="a second client build to compare with (its vorn)")
    parser.add_argument("--lines", type=int, default=200000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--log-cnt", type=int, nargs="+", default=[100, 10000])
    parser.add_argument("--key-ms", type=float, default=10.0, help="time between two key presses")
    parser.add_argument("--keys", action="store_true", help="1,000,000-line floods with keys, three ways")
    parser.add_argument("--keys-runs", type=int, default=1, metavar="N", help="N interleaved runs of --keys")
    parser.add_argument("--keys-log-cnt", type=int, nargs="+", default=[100, 10000])
    parser.add_argument("--keys-modes", nargs="+", default=["end", "back", "find"], choices=["end", "back", "find"])
    parser.add_argument("--startup", type=int, default=0, metavar="N", help="N start-up pairs")
    parser.add_argument("--no-flood", action="store_true", help="skip the interleaved floods")
    parser.add_argument("--install-tf", action="store_true")
    args = parser.parse_args()

    # A terminated run still stops its client and Xvfb.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    if args.install_tf and not tf_binary():
        install_tf()
    tf = tf_binary()
    probe_folder, probes = build_probes()

    clients = [("vorn", args.vorn)]
    if args.base:
        clients.append(("base", args.base))
    marker_logged = logged_line(marker_line(MARKER_COLOURS[1][0]))
    stream_log = b"".join(logged_line(line) for line in build_stream(args.lines)) + marker_logged
    # "#close" at the end adds the session's closing notice to the file.
    expected = stream_log + logged_line(sjis("サーバへの接続が切断されました。"))
    digest = hashlib.sha256(expected).hexdigest()[:16]

    xvfb = Xvfb()
    if os.environ.get("FLOODRUN_PERF_XVFB"):
        PERF_ALSO.append(xvfb.proc.pid)
    if os.environ.get("FLOODRUN_PERF_SELF"):
        PERF_ALSO.append(os.getpid())
    print(f"machine: {os.cpu_count()} cores, {platform_name()}; display {xvfb.display}; "
          f"{datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC")
    print(f"stream: {args.lines:,} lines, {sum(len(l) + 1 for l in build_stream(args.lines)) / args.lines:.1f} "
          f"bytes a line; expected log file {len(expected):,} bytes (sha256 {digest})")
    figures = {}
    ratios = {}

    def note(key, value, load_now):
        f = figures.setdefault(key, {"v": [], "load": []})
        f["v"].append(value)
        f["load"].append(load_now)

    try:
        for run in range(0 if args.no_flood else args.runs):
            rates = {}
            for name, vorn in clients:
                for log_cnt in args.log_cnt:
                    rounds, peak, log_bytes = run_vorn(vorn, xvfb.display, probes, [args.lines], log_cnt,
                                                       args.key_ms)
                    r = rounds[0]
                    crlf = b"\r\n"
                    # The closing notice may still be on its way when a slow client is stopped.
                    same = "identical" if log_bytes in (expected, stream_log) else \
                        f"DIFFERS ({log_bytes.count(crlf):,} lines, {len(log_bytes):,} bytes)"
                    print(f"run {run + 1} {name:4} log_cnt {log_cnt:>5}: {r['rate']:>9,.0f} lines/s "
                          f"({r['seconds']:.3f} s, #end-lag at {r['answered']:.3f} s), load {r['load']:.1f}, "
                          f"peak RSS {peak / 1024:.1f} MiB, keys {len(r['keys'])}/{r['pressed']} "
                          f"{key_figures(r['keys'])} (idle {key_figures(r['idle'])}), log file {same}"
                          f"{', the log stopped short of its end' if r['missed'] else ''}"
                          f"{repeats_note(r)}", flush=True)
                    rates[(name, log_cnt)] = r
                    note((name, log_cnt, "rate"), r["rate"], r["load"])
                    note((name, log_cnt, "peak"), peak / 1024, r["load"])
                    if r["keys"]:
                        note((name, log_cnt, "p95"), ms(percentile(r["keys"], 95)), r["load"])
                        note((name, log_cnt, "max"), ms(max(r["keys"])), r["load"])
            bare = run_bare(probes["BareReader"], args.lines)
            if bare:
                print(f"run {run + 1} bare C reader: {bare['rate']:>9,.0f} lines/s ({bare['seconds']:.3f} s), "
                      f"load {load():.1f}", flush=True)
                rates[("bare", 0)] = bare
            for label, make in (("tf5 sjis", stream_line), ("tf5 ansi", ansi_line)):
                if not tf:
                    break
                r = run_tf(tf, args.lines, make)
                if r:
                    print(f"run {run + 1} {label} (80x24 pty, /log -g): {r['rate']:>9,.0f} lines/s "
                          f"({r['seconds']:.3f} s), peak RSS {r['peak'] / 1024:.1f} MiB, load {load():.1f}",
                          flush=True)
                    rates[(label, 0)] = r
            # Ratios within this run.
            here = load()
            for lc in args.log_cnt:
                ours = rates.get(("vorn", lc))
                if not ours:
                    continue
                for other, label in ((("base", lc), f"vorn / base, log_cnt {lc}"),
                                     (("tf5 sjis", 0), f"vorn log_cnt {lc} / tf5 Shift-JIS"),
                                     (("tf5 ansi", 0), f"vorn log_cnt {lc} / tf5 ASCII+ANSI")):
                    if other in rates:
                        ratios.setdefault(label, ([], []))
                        ratios[label][0].append(ours["rate"] / rates[other]["rate"])
                        ratios[label][1].append(here)
                if ("bare", 0) in rates:
                    label = f"vorn log_cnt {lc} time / bare reader's time"
                    ratios.setdefault(label, ([], []))
                    ratios[label][0].append(ours["seconds"] / rates[("bare", 0)]["seconds"])
                    ratios[label][1].append(here)
        if args.keys:
            for run in range(args.keys_runs):
                for log_cnt in args.keys_log_cnt:
                    for mode in args.keys_modes:
                        for name, vorn in clients:
                            rounds, _, _ = run_vorn(vorn, xvfb.display, probes, [1000000], log_cnt, args.key_ms,
                                                    mode)
                            r = rounds[0]
                            slowest = ", ".join(f"{ms(wait):.1f} at {at:.3f} s ({ms(before):+.0f} ms from the end)"
                                                for at, wait, before in r["slowest"])
                            print(f"keys run {run + 1} {name} 1,000,000 lines log_cnt {log_cnt:>5} {mode:4}: "
                                  f"{r['rate']:>9,.0f} lines/s, keys {len(r['keys'])}/{r['pressed']} "
                                  f"{key_figures(r['keys'])}, load {r['load']:.1f}{repeats_note(r)}; "
                                  f"last line drawn {ms(r['seconds'] - r['answered']):.0f} ms after #end-lag; "
                                  f"slowest {slowest}", flush=True)
                            if r["keys"]:
                                note((name, log_cnt, mode + " p95"), ms(percentile(r["keys"], 95)), r["load"])
                                note((name, log_cnt, mode + " max"), ms(max(r["keys"])), r["load"])
                                note((name, log_cnt, mode + " rate"), r["rate"], r["load"])
        for _ in range(args.startup):
            for name, vorn in clients:
                seconds, rss = run_startup(vorn, xvfb.display, probes)
                here = load()
                if seconds is not None:
                    note((name, 0, "startup ms"), ms(seconds), here)
                note((name, 0, "idle RSS MiB"), rss / 1024, here)
                print(f"start-up {name}: first drawn window {ms(seconds) if seconds else float('nan'):.0f} ms, "
                      f"idle RSS {rss / 1024:.1f} MiB, load {here:.1f}", flush=True)
    finally:
        xvfb.stop()
        shutil.rmtree(probe_folder, ignore_errors=True)

    print()
    print("summary, min / median / max over the runs (load average during them):")
    for (name, log_cnt, what), f in figures.items():
        label = f"{name} log_cnt {log_cnt} {what}" if log_cnt else f"{name} {what}"
        fmt = "{:,.0f}" if what.endswith("rate") else "{:.1f}"
        print(f"  {label:32} {spread(f['v'], fmt):>34}   (load {min(f['load']):.1f}–{max(f['load']):.1f})")
    for label, (values, loads) in ratios.items():
        print(f"  {label:44} {spread(values, '{:.2f}')}   (load {min(loads):.1f}–{max(loads):.1f})")


def platform_name():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown CPU"


if __name__ == "__main__":
    main()
