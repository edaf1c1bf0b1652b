#!/usr/bin/env python3
"""BoundsRun: hostile input against the real client, measured from outside as a player gets it.

Each case starts Xvfb's client afresh (`vorn --home` on a new program folder, a game server of its own on a
free port), presses F1 to connect, then does what the case does (server lines, files planted in the
program folder before the start) while a number-pad key (KP_8) is pressed every 10 ms through XTEST and
timed to the arrival of its game command at the server. Printed per case: the longest key wait (the
longest stall of the GUI thread a key ran into), the number of keys, and the client's peak resident size
(VmHWM). Nothing here passes or fails.

  bench/BoundsRun.py [--vorn build/vorn] [--cases NAME,...] [--base OTHER/vorn]
"""
import argparse
import ctypes
import ctypes.util
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from FloodRun import Session, Xvfb, key_latencies, status_kib, write_sjis_ini, xdotool  # noqa: E402

MIB = 1024 * 1024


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


def sparse(path, size, head=b""):
    with open(path, "wb") as f:
        f.write(head)
        f.truncate(size)


def rle8_bitmap(width, height):
    """An 8-bit RLE8 BMP that holds only its end mark: about 1 KiB for any size."""
    le = lambda v, n: v.to_bytes(n, "little")
    pixels = b"\x00\x01"
    offset = 14 + 40 + 1024
    out = b"BM" + le(offset + len(pixels), 4) + le(0, 4) + le(offset, 4)
    out += le(40, 4) + le(width, 4) + le(height, 4) + le(1, 2) + le(8, 2) + le(1, 4) + le(len(pixels), 4)
    out += le(2835, 4) * 2 + le(256, 4) + le(0, 4)
    out += b"".join(le(i * 0x010101, 4) for i in range(256))
    return out + pixels


def stalled_port():
    """A loopback port whose accept queue is full: connects to it hang."""
    import socket
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    port = listener.getsockname()[1]
    fillers = []
    for _ in range(3):
        s = socket.socket()
        s.setblocking(False)
        try:
            s.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        fillers.append(s)
        time.sleep(0.02)
    return port, [listener] + fillers


# --- The cases --------------------------------------------------------------------------------------
# Each: files to plant before the start (fn(home, profile)), what to send (fn(session) -> bytes), the
# limit of descriptors.

def plant_none(home, profile):
    pass


def regex_rule(home, profile):
    with open(os.path.join(profile, "tools.txt"), "wb") as f:
        f.write(b"highlight\t#ff0000\tr\t(a+)+$\r\n")


def regex_lines(_):
    return b"".join(b"a" * 30 + b"!\n" for _ in range(2000))


def long_lines(_):
    return b"".join((b"%07d" % i) + b"x" * (MIB - 8) + b"\n" for i in range(300))


def link_zero(name):
    def plant(home, profile):
        folder = home if name == "vorn2001.ini" else profile
        path = os.path.join(folder, name)
        if os.path.exists(path):
            os.remove(path)
        os.symlink("/dev/zero", path)
    return plant


def fifo(name):
    def plant(home, profile):
        folder = home if name == "vorn2001.ini" else profile
        path = os.path.join(folder, name)
        if os.path.exists(path):
            os.remove(path)
        os.mkfifo(path)
    return plant


def big_file(name, size):
    def plant(home, profile):
        sparse(os.path.join(profile, name), size, b"alias\tx\ty\r\n")
    return plant


def big_song(home, profile):
    os.makedirs(os.path.join(home, "midi"), exist_ok=True)
    sparse(os.path.join(home, "midi", "huge.mid"), 200 * MIB, b"MThd\x00\x00\x00\x06\x00\x01\x00\x01\x01\xe0")


def bgm_lines(_):
    return b"#bgm huge\n"


def midi_song(size):
    """A format-0 song of about size bytes: notes one tick apart, each on and off."""
    event = b"\x00\x90\x3c\x40\x01\x80\x3c\x00"
    body = event * ((size - 30) // len(event)) + b"\x00\xff\x2f\x00"
    return (b"MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0" + b"MTrk" + len(body).to_bytes(4, "big") + body)


def full_song(home, profile):
    # Within the song limit, so it is read and played: through ALSA to its null device (the client's
    # HOME is the program folder).
    os.makedirs(os.path.join(home, "midi"), exist_ok=True)
    with open(os.path.join(home, "midi", "big.mid"), "wb") as f:
        f.write(midi_song(8 * MIB))
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
    with open(os.path.join(home, "vorn2001.ini"), "ab") as f:
        f.write(b"[Shell]\r\naudio_driver=alsa\r\n")


def full_song_lines(_):
    return b"#bgm big\n"


def big_picture(home, profile):
    os.makedirs(os.path.join(home, "CHIP"), exist_ok=True)
    with open(os.path.join(home, "CHIP", "huge.bmp"), "wb") as f:
        f.write(rle8_bitmap(5700, 5700))


def mapset_lines(_):
    return b"".join(b"#mapset huge\n#mapset default\n" for _ in range(20))


def transfer_lines(session):
    port, keep = stalled_port()
    session.keep = keep
    return b"".join(b"#ch-srv 127.0.0.1 %d\n" % port for _ in range(1100))


def name_lines(_):
    return b"#name Lina\n" + (b"Lina " * 200000)[:MIB - 1] + b"\n"


def term_lines(_):
    # A find term 40 times a line, 200,000 lines, under the open find bar.
    return b"".join(b"%07d " % i + b"ab " * 40 + b"\n" for i in range(200000))


def one_letter_lines(_):
    return b"a" * 65536 + b"\n" + b"a" * (MIB - 1) + b"\n"


def doubling_aliases(home, profile):
    # a0 .. a9 each send the next with the typed words twice: ten deep, 2,000 typed bytes would grow to
    # about 2 MB a line and 2 GB in all without the byte limit.
    rules = b"".join(b"alias\ta%d\ta%d $* $*\r\n" % (i, i + 1) for i in range(9)) + b"alias\ta9\tsay $* $*\r\n"
    with open(os.path.join(profile, "tools.txt"), "wb") as f:
        f.write(rules)


def find_bar(term):
    def act(display, window):
        xdotool(display, "key", "ctrl+f")
        xdotool(display, "type", term)
        # A click into the log: the bar stays open with its marks, the keys go to the log.
        xdotool(display, "mousemove", "--window", window, "500", "120", "click", "1")
    return act


def type_alias(display, window):
    xdotool(display, "key", "Tab")
    xdotool(display, "type", "--delay", "1", "a0 " + "x" * 2000)
    xdotool(display, "key", "Return", "Tab")


CASES = {
    "regex-rule": (regex_rule, regex_lines, None),
    "long-lines": (plant_none, long_lines, None),
    "ini-dev-zero": (link_zero("vorn2001.ini"), None, None),
    "tools-dev-zero": (link_zero("tools.txt"), None, None),
    "typed-dev-zero": (link_zero("typed.txt"), None, None),
    "ini-fifo": (fifo("vorn2001.ini"), None, None),
    "tools-fifo": (fifo("tools.txt"), None, None),
    "typed-fifo": (fifo("typed.txt"), None, None),
    "tools-200mb": (big_file("tools.txt", 200 * MIB), None, None),
    "typed-200mb": (big_file("typed.txt", 200 * MIB), None, None),
    "bgm-200mb": (big_song, bgm_lines, None),
    "bgm-8mib": (full_song, full_song_lines, None),
    "rle8-picture": (big_picture, mapset_lines, None),
    "ch-srv-1100": (plant_none, transfer_lines, 1024),
    "name-in-1mib-line": (plant_none, name_lines, None),
    "find-one-letter": (plant_none, one_letter_lines, None, find_bar("a")),
    "find-term-40-a-line": (plant_none, term_lines, None, find_bar("ab")),
    "alias-doubling": (doubling_aliases, None, None, type_alias),
}


def run_case(vorn, display, name):
    plant, lines, nofile, act = (CASES[name] + (None,))[:4]
    home = tempfile.mkdtemp(prefix="boundsrun-")
    session = Session()
    client = None
    presser = None
    try:
        build = os.path.dirname(os.path.abspath(vorn))
        for sub in ("CHIP", "CHARA", "midi"):
            if os.path.isdir(os.path.join(build, "assets", sub)):
                shutil.copytree(os.path.join(build, "assets", sub), os.path.join(home, sub))
        # A complete program folder: no warning box about a missing world list over the log.
        write_sjis_ini(os.path.join(home, "worlds.ini"),
                       f"[Bounds]\nLine1=bounds\nAddress=127.0.0.1\nPort={session.port}\n")
        profile = os.path.join(home, "01_Lina.Chara")
        os.makedirs(profile)
        with open(os.path.join(profile, ".vokrc"), "wb") as f:
            f.write(b"lina0001\r\n127.0.0.1 %d\r\n127.0.0.1 %d\r\n" % (session.port, session.port))
        settings = "use_chara=01_Lina\nlog_cnt=100\nlog_save=True\nlog_time=False\nplay_bgm=True\n"
        write_sjis_ini(os.path.join(home, "vorn2001.ini"), f"[Default]\n{settings}[Lina]\n{settings}")
        plant(home, profile)

        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=home)
        env.pop("VORN_HOME", None)

        def limits():
            if nofile:
                resource.setrlimit(resource.RLIMIT_NOFILE, (nofile, nofile))
        started = time.monotonic()
        client = subprocess.Popen([vorn, "--home", home], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, preexec_fn=limits)
        found = xdotool(display, "search", "--sync", "--onlyvisible", "--pid", str(client.pid), timeout=120)
        window = found.stdout.split()[0] if found.stdout.split() else None
        if not window:
            return {"case": name, "error": "no window"}
        shown = time.monotonic() - started
        time.sleep(0.5)
        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "key", "F1")
        session.accept(30)
        time.sleep(0.5)
        presser = KeyPresser(display)
        with session.cond:
            start_index = len(session.lines)
        if act:
            act(display, window)
        data = lines(session) if lines else b""
        stop = threading.Event()
        sent_times = []

        def probe():
            while not stop.is_set() and len(sent_times) < 1500:
                sent_times.append(presser.press("KP_8"))
                stop.wait(0.010)
        prober = threading.Thread(target=probe)
        prober.start()
        view = memoryview(data + b"#lag\n")
        for at in range(0, len(view), 65536):
            session.send(view[at:at + 65536])
        _, t_end = session.wait_line(b"#end-lag", start_index, timeout=600)
        time.sleep(3.0)   # keys after the case's lines, until what they started (a song) is under way
        stop.set()
        prober.join()
        time.sleep(0.3)
        latencies = key_latencies(session, sent_times, start_index)
        return {"case": name, "shown": shown, "keys": len(sent_times), "answered": len(latencies),
                "max": max(latencies) if latencies else None, "peak": status_kib(client.pid, "VmHWM"),
                "ended": t_end is not None}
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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vorn", default="build/vorn")
    parser.add_argument("--cases", default=",".join(CASES))
    args = parser.parse_args()
    xvfb = Xvfb()
    try:
        print(f"{'case':<20} {'window s':>9} {'keys':>5} {'answered':>8} {'longest ms':>10} {'peak MiB':>9}")
        for name in args.cases.split(","):
            r = run_case(args.vorn, xvfb.display, name)
            if "error" in r:
                print(f"{name:<20} {r['error']}")
                continue
            longest = f"{r['max'] * 1000:.1f}" if r["max"] is not None else "-"
            print(f"{name:<20} {r['shown']:>9.2f} {r['keys']:>5} {r['answered']:>8} {longest:>10} "
                  f"{r['peak'] / 1024:>9.0f}{'' if r['ended'] else '  (no #end-lag)'}", flush=True)
    finally:
        xvfb.stop()


if __name__ == "__main__":
    main()
