#!/usr/bin/env python3
"""FloodRun: the real client under a flood, measured from outside as a player gets it.

Starts Xvfb, a loopback game server on a free port and `vorn --home` on a fresh program folder, presses
F1 to connect, sends a stream of game text (about 78 bytes a line: a third ASCII, a third Japanese, a
third with inline markup) followed by "#lag", and times from the first byte to the client's "#end-lag".
During the flood a number-pad key (KP_8) is pressed every few milliseconds through XTEST and timed to
the arrival of its game command at the server: the longest wait is the longest stall of the GUI.
Prints lines per second, peak resident size, the key times, and checks the daily log file line by line
against the stream. When TinyFugue (tf5) is installed the same stream goes through it too.

  bench/FloodRun.py [--vorn build/vorn] [--base OTHER/vorn] [--lines 200000] [--runs 3]
                    [--endurance] [--install-tf]

--base runs a second build (for example the client before a change) in the same run, for the ratio.
--endurance adds a run of 100,000 then 900,000 lines at log_cnt 100 for the resident size, and a
run of 1,000,000 lines at log_cnt 10,000 with keys pressed throughout.
--install-tf installs the Debian package tf5 when it is missing (apt-get, as root or through sudo).
Nothing here passes or fails on a time.
"""
import argparse
import ctypes
import ctypes.util
import datetime
import errno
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

# --- The stream ------------------------------------------------------------------------------------

JAPANESE = [
    "あなたは北へ進んだ。冷たい風が吹いている。遠くに古い城壁が見える。",
    "ゴブリンが現れた！　ゴブリンは棍棒を振り上げて襲いかかってきた！",
    "宿屋の主人「いらっしゃい。一晩五十ゴールドだよ。食事は別料金だ」",
    "アリスは剣を鞘に収めて、広場の噴水のそばに静かに腰を下ろした。",
]
ASCII = [
    "Alice says: has anyone seen the ferry to the northern isle this morning??",
    "You hear the bell of the old harbour tower ring twice across the quiet bay.",
    "Bob waves at you and points at the notice board beside the inn's door.",
]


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


TAG = re.compile(rb"/\*.*?\*/")


def logged_line(line):
    """What the daily log file holds for a line: markup removed, blanks trimmed, CR LF."""
    plain = TAG.sub(b"", line).strip(b" \t\r\n\v\f")
    return plain + b"\r\n" if plain else b""


def build_stream(lines, first=0):
    return [stream_line(i) for i in range(first, first + lines)]


# --- Processes --------------------------------------------------------------------------------------

class Xvfb:
    def __init__(self):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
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


class KeyPresser:
    """Number-pad keys through XTEST: the time is taken just before the key goes to the X server."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open " + display)

    def press(self, name):
        code = self.x11.XKeysymToKeycode(self.dpy, self.x11.XStringToKeysym(name.encode()))
        sent = time.monotonic()
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x11.XFlush(self.dpy)
        return sent

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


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
        self.conn.sendall(data)

    def close(self):
        for s in (self.conn, self.listener):
            if s:
                try:
                    s.close()
                except OSError:
                    pass


def probe_keys(presser, stop, interval, sent_times, limit=100):
    # A bounded number, so a client that falls behind on keys still reaches the end of the stream.
    while not stop.is_set() and len(sent_times) < limit:
        sent_times.append(presser.press("KP_8"))
        stop.wait(interval)


def key_latencies(session, sent_times, after_index):
    """Each key's wait: from its press to the first command line the server got after it."""
    with session.cond:
        commands = [(t, l) for t, l in session.lines[after_index:] if l is not None and l != b"#end-lag"]
    latencies = []
    j = 0
    for sent in sent_times:
        while j < len(commands) and commands[j][0] < sent:
            j += 1
        if j < len(commands):
            latencies.append(commands[j][0] - sent)
            j += 1
    return latencies


def run_vorn(vorn, display, rounds, log_cnt, probe_ms):
    """rounds: list of line counts sent one after the other, each closed by "#lag"."""
    home = tempfile.mkdtemp(prefix="floodrun-")
    session = Session()
    client = None
    presser = None
    try:
        build = os.path.dirname(os.path.abspath(vorn))
        for sub in ("CHIP", "CHARA"):
            if os.path.isdir(os.path.join(build, "assets", sub)):
                shutil.copytree(os.path.join(build, "assets", sub), os.path.join(home, sub))
        profile = os.path.join(home, "01_Flood.Chara")
        os.makedirs(profile)
        with open(os.path.join(profile, ".vokrc"), "wb") as f:
            f.write(b"flood0001\r\n127.0.0.1 %d\r\n127.0.0.1 %d\r\n" % (session.port, session.port))
        settings = f"use_chara=01_Flood\nlog_cnt={log_cnt}\nlog_save=True\nlog_time=False\n"
        write_sjis_ini(os.path.join(home, "vorn2001.ini"), f"[Default]\n{settings}[Flood]\n{settings}")

        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        env.pop("VORN_HOME", None)
        client = subprocess.Popen([vorn, "--home", home], env=env, stdout=subprocess.DEVNULL,
                                  stderr=None if os.environ.get("FLOODRUN_CLIENT_STDERR") else subprocess.DEVNULL)
        found = xdotool(display, "search", "--sync", "--onlyvisible", "--pid", str(client.pid))
        window = found.stdout.split()[0] if found.stdout.split() else None
        if not window:
            raise RuntimeError("no window of " + vorn)
        time.sleep(0.5)
        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "key", "F1")
        session.accept(15)
        time.sleep(0.3)   # the login block, the focus moves to the log

        presser = KeyPresser(display)
        # Keys with nothing arriving: what the way from XTEST to the server costs by itself.
        with session.cond:
            idle_index = len(session.lines)
        idle_times = []
        for _ in range(20):
            idle_times.append(presser.press("KP_8"))
            time.sleep(probe_ms / 1000 if probe_ms else 0.03)
        time.sleep(0.3)
        idle = key_latencies(session, idle_times, idle_index)
        results = []
        first = 0
        for count in rounds:
            data = b"".join(line + b"\n" for line in build_stream(count, first)) + b"#lag\n"
            first += count
            with session.cond:
                start_index = len(session.lines)
            stop = threading.Event()
            sent_times = []
            prober = None
            if probe_ms:
                prober = threading.Thread(target=probe_keys, args=(presser, stop, probe_ms / 1000, sent_times))
            t0 = time.monotonic()
            if prober:
                prober.start()
            view = memoryview(data)
            for at in range(0, len(view), 65536):
                session.send(view[at:at + 65536])
            _, t_end = session.wait_line(b"#end-lag", start_index)
            stop.set()
            if prober:
                prober.join()
            if t_end is None:
                raise RuntimeError("no #end-lag")
            time.sleep(0.3)   # the last keys' commands
            latencies = key_latencies(session, sent_times, start_index)
            results.append({
                "lines": count, "seconds": t_end - t0, "rate": count / (t_end - t0),
                "rss": status_kib(client.pid, "VmRSS"), "keys": latencies, "pressed": len(sent_times),
                "idle": idle,
            })
        peak = status_kib(client.pid, "VmHWM")
        # "#close" ends the session, which closes the daily log file.
        session.send(b"#close\n")
        time.sleep(1.0)
        logs = [n for n in os.listdir(profile) if n.startswith("log") and n.endswith(".txt")]
        log_bytes = b""
        for name in sorted(logs):
            with open(os.path.join(profile, name), "rb") as f:
                log_bytes += f.read()
        return results, peak, log_bytes
    finally:
        if presser:
            presser.close()
        if client:
            client.terminate()
            try:
                client.wait(5)
            except subprocess.TimeoutExpired:
                client.kill()
                client.wait()
        session.close()
        shutil.rmtree(home, ignore_errors=True)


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


def run_tf(tf, count):
    """The same stream through TinyFugue in an 80x24 pseudo-terminal, logging all output to a file."""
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
        data = b"".join(line + b"\n" for line in build_stream(count)) + b"#lag\n"
        t0 = time.monotonic()
        view = memoryview(data)
        for at in range(0, len(view), 65536):
            session.send(view[at:at + 65536])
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
    lo, hi = min(values), max(values)
    med = statistics.median(values)
    return f"{fmt.format(lo)} – {fmt.format(hi)} (median {fmt.format(med)})"


def ms(seconds):
    return seconds * 1000.0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vorn", default=os.path.join(SOURCE, "build", "vorn"))
    parser.add_argument("--base", help="a second client build to compare with (its vorn)")
    parser.add_argument("--lines", type=int, default=200000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--log-cnt", type=int, nargs="+", default=[100, 10000])
    parser.add_argument("--probe-ms", type=float, default=30.0, help="time between two key presses")
    parser.add_argument("--endurance", action="store_true")
    parser.add_argument("--install-tf", action="store_true")
    args = parser.parse_args()

    # A terminated run still stops its client and Xvfb.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    if args.install_tf and not tf_binary():
        install_tf()
    tf = tf_binary()

    clients = [("vorn", args.vorn)]
    if args.base:
        clients.append(("base", args.base))
    # "#close" at the end adds the session's closing notice to the file.
    stream_log = b"".join(logged_line(line) for line in build_stream(args.lines))
    expected = stream_log + logged_line(sjis("サーバへの接続が切断されました。"))
    digest = hashlib.sha256(expected).hexdigest()[:16]

    xvfb = Xvfb()
    print(f"machine: {os.cpu_count()} cores, {platform_name()}; display {xvfb.display}")
    print(f"stream: {args.lines:,} lines, {sum(len(l) + 1 for l in build_stream(args.lines)) / args.lines:.1f} "
          f"bytes a line; expected log file {len(expected):,} bytes (sha256 {digest})")
    figures = {}
    try:
        for run in range(args.runs):
            for name, vorn in clients:
                for log_cnt in args.log_cnt:
                    rounds, peak, log_bytes = run_vorn(vorn, xvfb.display, [args.lines], log_cnt, args.probe_ms)
                    r = rounds[0]
                    keys = r["keys"]
                    crlf = b"\r\n"
                    # The closing notice may still be on its way when a slow client is stopped.
                    same = "identical" if log_bytes in (expected, stream_log) else \
                        f"DIFFERS ({log_bytes.count(crlf):,} lines, {len(log_bytes):,} bytes)"
                    print(f"run {run + 1} {name:4} log_cnt {log_cnt:>5}: {r['rate']:>9,.0f} lines/s "
                          f"({r['seconds']:.3f} s), peak RSS {peak / 1024:6.1f} MiB, keys {len(keys)}/{r['pressed']}"
                          f" median {ms(statistics.median(keys)) if keys else 0:6.1f} ms max "
                          f"{ms(max(keys)) if keys else 0:6.1f} ms (idle median {ms(statistics.median(r['idle'])):.1f}"
                          f" max {ms(max(r['idle'])):.1f} ms), log file {same}", flush=True)
                    if keys:
                        over = sum(1 for k in keys if k > 0.010)
                        print(f"    keys over 10 ms: {over}; slowest {', '.join(f'{ms(k):.1f}' for k in sorted(keys)[-5:])} ms")
                    f = figures.setdefault((name, log_cnt), {"rate": [], "peak": [], "keymax": [], "keymed": []})
                    f["rate"].append(r["rate"])
                    f["peak"].append(peak / 1024)
                    if keys:
                        f["keymax"].append(ms(max(keys)))
                        f["keymed"].append(ms(statistics.median(keys)))
            if tf:
                r = run_tf(tf, args.lines)
                if r:
                    print(f"run {run + 1} tf5  (80x24 pty, /log -g): {r['rate']:>9,.0f} lines/s ({r['seconds']:.3f} s),"
                          f" peak RSS {r['peak'] / 1024:.1f} MiB", flush=True)
                    figures.setdefault(("tf5", 0), {"rate": []})["rate"].append(r["rate"])
        if args.endurance:
            for name, vorn in clients:
                rounds, peak, _ = run_vorn(vorn, xvfb.display, [100000, 900000], 100, 0)
                keyed, _, _ = run_vorn(vorn, xvfb.display, [1000000], 10000, args.probe_ms)
                keys = keyed[0]["keys"]
                if keys:
                    print(f"keys {name}, 1,000,000 lines at log_cnt 10000 ({keyed[0]['rate']:,.0f} lines/s): "
                          f"{len(keys)} keys, median {ms(statistics.median(keys)):.1f} ms, max {ms(max(keys)):.1f} ms,"
                          f" {sum(1 for k in keys if k > 0.020)} over 20 ms", flush=True)
                print(f"endurance {name}: after 100,000 lines RSS {rounds[0]['rss'] / 1024:.1f} MiB, after "
                      f"1,000,000 {rounds[1]['rss'] / 1024:.1f} MiB ({(rounds[1]['rss'] - rounds[0]['rss']) / 1024:+.1f}"
                      f" MiB), peak {peak / 1024:.1f} MiB; 900,000 lines at {rounds[1]['rate']:,.0f} lines/s",
                      flush=True)
    finally:
        xvfb.stop()

    print()
    print("summary (spread over the runs; a key's longest wait is the longest GUI stall it met):")
    for (name, log_cnt), f in figures.items():
        label = f"{name} log_cnt {log_cnt}" if log_cnt else name
        line = f"  {label:22} {spread(f['rate'])} lines/s"
        if f.get("peak"):
            line += f"; peak RSS {spread(f['peak'], '{:.1f}')} MiB"
        if f.get("keymax"):
            line += f"; longest key wait {spread(f['keymax'], '{:.1f}')} ms, median {spread(f['keymed'], '{:.1f}')} ms"
        print(line)

    def median(key):
        f = figures.get(key)
        return statistics.median(f["rate"]) if f and f["rate"] else None

    ours = median(("vorn", 100))
    for label, key in (("vorn / base (log_cnt 100)", ("base", 100)), ("vorn / tf5", ("tf5", 0))):
        other = median(key)
        if ours and other:
            print(f"  {label}: {ours / other:.2f}x")
    long_log = median(("vorn", 10000))
    if ours and long_log:
        print(f"  vorn log_cnt 10000 / log_cnt 100: {100 * long_log / ours:.0f} %")
    base_long = median(("base", 10000))
    if long_log and base_long:
        print(f"  vorn / base (log_cnt 10000): {long_log / base_long:.2f}x")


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
