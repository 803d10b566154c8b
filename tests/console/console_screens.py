#!/usr/bin/env python3
"""torvex on a real Linux console: the Debian kernel under qemu (TCG), torvex
on tty1 of its first virtual console, keys typed on the machine's keyboard
through QMP's input-send-event, the console's text read back from
/dev/vcsa1 over the serial line. After each step the 25 rows and the cursor
must be those of the Linux build on the same keys in the pseudo-terminal
harness (torvex_screen_of_keys --each).

    console_screens.py KERNEL INITRAMFS SCREEN_OF_KEYS WORK_DIRECTORY

Prints one line a step; on a difference, both screens, and fails."""
import json
import os
import select
import socket
import subprocess
import sys
import time

# Each step: what it shows, and its keys: text typed as it stands, or the
# names of other keys.
RET, ESC, INS, LEFT, CTRL_T = "RET", "ESC", "INS", "LEFT", "CTRL_T"
STEPS = [
    ("the frequency: its hint scrolls the introduction by 3 rows", ["14.2", RET]),
    ("the key row on", [CTRL_T]),
    ("the diameter: a scroll of 1 row, the key row shown", ["3", RET]),
    ("the key row off", [CTRL_T]),
    ("the conductor: the extra-loss prompt scrolls 3 rows", ["1", RET]),
    ("an answer of 3 rows", ["x" * 200]),
    ("Redo from start, the prompt again: a scroll of many rows", [RET]),
    ("insert mode, a character inserted", ["25", LEFT, INS, "1"]),
    ("Esc clears the line, insert mode off", [ESC, INS]),
    ("no extra loss: the power prompt, a scroll of 1 row", [RET]),
    ("the results page and its question", ["100", RET]),
    ("another pass on a cleared screen", ["y", RET]),
    ("its answers, scrolls of 1, 2 and 3 rows", ["7.1", RET, "5", RET, "0.5", RET, "20", RET]),
    ("the results page again", ["5", RET]),
    ("the farewell", ["n", RET]),
]

TERMINAL_BYTES = {RET: "\r", ESC: "\x1b", INS: "\x1b[2~", LEFT: "\x1b[D", CTRL_T: "\x14"}
QCODES = {RET: ["ret"], ESC: ["esc"], INS: ["insert"], LEFT: ["left"], CTRL_T: ["ctrl", "t"],
          ".": ["dot"], " ": ["spc"]}
# The console's font positions below 32 as the PC character set shows them.
LOW_GLYPHS = "\u0020\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c" \
             "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
# How long a step may take to show, and how long the machine may take to start.
STEP_SECONDS = 20
BOOT_SECONDS = 120


def tokens(step_keys):
    for key in step_keys:
        if key in TERMINAL_BYTES:
            yield key
        else:
            yield from key


def terminal_bytes(step_keys):
    return "".join(TERMINAL_BYTES.get(t, t) for t in tokens(step_keys))


def qcodes(token):
    if token in QCODES:
        return QCODES[token]
    return [token]


def expected_screens(screen_of_keys):
    script = "".join(terminal_bytes(keys).encode("latin-1").hex() + "\n" for _, keys in STEPS)
    out = subprocess.run([screen_of_keys, "--each"], input=script, capture_output=True, text=True,
                         check=True).stdout.split("\n")
    screens, rows = [], []
    for line in out:
        if line.startswith("cursor "):
            _, row, column = line.split()
            screens.append((rows, (int(row), int(column))))
            rows = []
        elif line != "--" and len(screens) <= len(STEPS):
            rows.append(line)
    return [([row.rstrip() for row in rows[:25]], cursor) for rows, cursor in screens], out[-2]


def glyph(code):
    if code < 32:
        return LOW_GLYPHS[code]
    return bytes([code]).decode("cp437")


class Machine:
    def __init__(self, kernel, initramfs, work):
        self.qmp_path = os.path.join(work, "qmp.sock")
        if os.path.exists(self.qmp_path):
            os.unlink(self.qmp_path)
        self.process = subprocess.Popen(
            ["qemu-system-x86_64", "-accel", "tcg", "-m", "256", "-smp", "1", "-vga", "std",
             "-display", "none", "-monitor", "none", "-no-reboot", "-kernel", kernel, "-initrd",
             initramfs, "-append", "console=ttyS0 quiet loglevel=0 panic=-1 rdinit=/init",
             "-chardev", "stdio,id=serial,signal=off", "-serial", "chardev:serial",
             "-qmp", "unix:%s,server=on,wait=off" % self.qmp_path],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.buffer = b""
        self.read_until(b"ready\n", BOOT_SECONDS)
        self.qmp = socket.socket(socket.AF_UNIX)
        self.qmp.connect(self.qmp_path)
        self.qmp_file = self.qmp.makefile("rwb")
        self.qmp_file.readline()
        self.command("qmp_capabilities")

    def read_until(self, marker, seconds):
        end = time.monotonic() + seconds
        while marker not in self.buffer:
            left = end - time.monotonic()
            if left <= 0 or self.process.poll() is not None:
                raise RuntimeError("the machine did not say %r; it said:\n%s"
                                   % (marker, self.buffer.decode("latin-1")[-2000:]))
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if ready:
                data = os.read(self.process.stdout.fileno(), 65536)
                if not data:
                    continue
                self.buffer += data
        before, _, self.buffer = self.buffer.partition(marker)
        return before

    def command(self, name, arguments=None):
        message = {"execute": name}
        if arguments:
            message["arguments"] = arguments
        self.qmp_file.write(json.dumps(message).encode() + b"\n")
        self.qmp_file.flush()
        while True:
            reply = json.loads(self.qmp_file.readline())
            if "return" in reply:
                return reply["return"]
            if "error" in reply:
                raise RuntimeError("QMP %s: %s" % (name, reply["error"]))

    def press(self, token):
        codes = qcodes(token)
        def event(code, down):
            return {"type": "key", "data": {"down": down, "key": {"type": "qcode", "data": code}}}
        events = [event(c, True) for c in codes] + [event(c, False) for c in reversed(codes)]
        self.command("input-send-event", {"events": events})
        time.sleep(0.02)

    def ask(self, question, marker):
        self.buffer = b""
        self.process.stdin.write(question + b"\n")
        self.process.stdin.flush()
        return self.read_until(marker, 30)

    def screen(self):
        text = self.ask(b"screen", b"end\n").partition(b"screen\n")[2]
        data = bytes.fromhex(text.decode())
        rows, columns, x, y = data[0], data[1], data[2], data[3]
        cells = data[4::2]
        picture = ["".join(glyph(c) for c in cells[r * columns:(r + 1) * columns]).rstrip()
                   for r in range(rows)]
        return picture, (y + 1, x + 1)

    def status(self):
        return self.ask(b"status", b"\n").decode().strip()

    def stop(self):
        self.process.kill()
        self.process.wait()


def main():
    kernel, initramfs, screen_of_keys, work = sys.argv[1:5]
    expected, ending = expected_screens(screen_of_keys)
    start = time.monotonic()
    machine = Machine(kernel, initramfs, work)
    print("console: the machine started in %.1f s" % (time.monotonic() - start))
    failures = 0
    try:
        for index in range(len(STEPS) + 1):
            if index > 0:
                for token in tokens(STEPS[index - 1][1]):
                    machine.press(token)
            name = STEPS[index - 1][0] if index else "the introduction"
            want = expected[index]
            end = time.monotonic() + STEP_SECONDS
            while True:
                shown = machine.screen()
                if shown == want or time.monotonic() > end:
                    break
                time.sleep(0.2)
            machine.command("screendump", {"filename": os.path.abspath(os.path.join(work, "step-%d.ppm" % index))})
            if shown == want:
                print("console: step %d, %s: the same 25 rows and cursor" % (index, name))
                continue
            failures += 1
            print("console: step %d, %s: differs (cursor %s, wanted %s)" % (index, name, shown[1], want[1]))
            for row, (got, wanted) in enumerate(zip(shown[0], want[0]), 1):
                mark = "  " if got.rstrip() == wanted.rstrip() else "!="
                print("%2d %s %s\n      %s" % (row, mark, got.rstrip(), wanted.rstrip()))
            break
        if not failures:
            end = time.monotonic() + STEP_SECONDS
            status = machine.status()
            while status == "running" and time.monotonic() < end:
                time.sleep(0.2)
                status = machine.status()
            if status != "ended 0" or ending != "exit 0":
                failures += 1
                print("console: torvex %s; on the pseudo-terminal: %s" % (status, ending))
            else:
                print("console: torvex ended with status 0, as on the pseudo-terminal")
    finally:
        machine.stop()
    print("console: %.1f s in all" % (time.monotonic() - start))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
