#!/usr/bin/env python3
"""Measures how long the client takes to end after a stop signal.

The client program of the Release build is started against the loopback
server and ended by SIGTERM, SIGINT or SIGHUP, headless and in a window
under Xvfb, at once after start and once connected, with the server
answering and with it frozen (SIGSTOP) -- the cases of the client's signal
test, which checks the order and outcome of the teardown but not its time.
For each run it takes the time from the signal to the log's last word
("client: closed") and to the end of the process, and prints each case's
median and worst. The goal is two seconds to the last word; the exit code
is 1 when a run missed it (or did not end at all), 0 otherwise.

  scripts/stop_time.py                  build/release, 5 runs a case
  scripts/stop_time.py --runs 20 --build build/release --goal-ms 2000

The Release build is made first when its programs are missing
(cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release, as scripts/run.sh
configures it). Run it on an idle machine: the times are the client's.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# name, windowed, connected first, server frozen, signal
CASES = [
    ("HeadlessAtOnce", False, False, False, signal.SIGTERM),
    ("HeadlessConnected", False, True, False, signal.SIGTERM),
    ("HeadlessServerFrozen", False, True, True, signal.SIGTERM),
    ("HeadlessAtOnceServerFrozen", False, False, True, signal.SIGINT),
    ("WindowAtOnce", True, False, False, signal.SIGTERM),
    ("WindowConnected", True, True, False, signal.SIGTERM),
    ("WindowServerFrozen", True, True, True, signal.SIGTERM),
    ("WindowConnectedHangUp", True, True, False, signal.SIGHUP),
]

# How long a step may take before the run counts as hung.
STEP_BOUND = 60.0


def wait_for(condition, bound=STEP_BOUND):
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.001)
    return condition()


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


def status_field(pid, field):
    for line in read("/proc/%d/status" % pid).splitlines():
        if line.startswith(field + ":"):
            return line[len(field) + 1:].strip()
    return ""


def blocks_stop_signals(pid, program):
    """The client has reached the first line of its main: it blocks SIGTERM."""
    try:
        if os.path.realpath("/proc/%d/exe" % pid) != os.path.realpath(program):
            return False
    except OSError:
        return False
    mask = status_field(pid, "SigBlk")
    return bool(mask) and (int(mask, 16) >> (signal.SIGTERM - 1)) & 1 == 1


def ended(pid):
    state = status_field(pid, "State")
    return not state or "Z" in state


def ensure_build(build):
    client = os.path.join(build, "shell/program/client/client")
    server = os.path.join(build, "tools/loopback-server/loopback-server")
    if not (os.path.exists(client) and os.path.exists(server)):
        subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release", "-DCLIENT_WERROR=OFF"],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build, "--target", "client", "loopback-server"],
                       check=True)
    return client, server


class Server:
    def __init__(self, program, folder):
        self.out = open(os.path.join(folder, "server.out"), "w+")
        self.proc = subprocess.Popen([program, "--data", os.path.join(folder, "srv"),
                                      "--market", "2029"], stdout=self.out,
                                     stderr=subprocess.DEVNULL)
        line = ""
        if wait_for(lambda: read(self.out.name).startswith("listening")
                    and "\n" in read(self.out.name), 10):
            line = read(self.out.name).splitlines()[0]
        fields = dict(part.split("=", 1) for part in line.split()[1:] if "=" in part)
        if "inet" not in fields:
            self.stop()
            raise RuntimeError("the loopback server did not start")
        self.inet = fields["inet"]
        self.data = os.path.join(folder, "srv")

    def freeze(self):
        os.kill(self.proc.pid, signal.SIGSTOP)

    def stop(self):
        try:
            os.kill(self.proc.pid, signal.SIGCONT)
            self.proc.terminate()
            self.proc.wait(10)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()
        self.out.close()


def one_run(client_program, server_program, case):
    """Milliseconds from the signal to the log's last word and to the end of
    the process; None for a step that did not come."""
    name, windowed, connected, frozen, sig = case
    folder = tempfile.mkdtemp(prefix="stop-time-")
    server = Server(server_program, folder)
    launcher = None
    client_pid = None
    try:
        if frozen and not connected:
            server.freeze()
        args = [client_program, "--server", "127.0.0.1:" + server.inet,
                "--trust", os.path.join(server.data, "loopback.pfx"),
                "--home", os.path.join(folder, "home")]
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        pid_file = os.path.join(folder, "client.pid")
        if windowed:
            env["QT_QPA_PLATFORM"] = "xcb"
            args = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", "-c",
                    'echo $$ >"$0"; exec "$@"', pid_file] + args
        else:
            args.insert(1, "--headless")
        out = open(os.path.join(folder, "client.out"), "w")
        launcher = subprocess.Popen(args, stdout=out, stderr=subprocess.STDOUT, env=env)
        if windowed:
            if not wait_for(lambda: read(pid_file).strip().isdigit()):
                return None, None
            client_pid = int(read(pid_file))
        else:
            client_pid = launcher.pid
        if not wait_for(lambda: blocks_stop_signals(client_pid, client_program)):
            return None, None
        if connected:
            if not wait_for(lambda: "client: quote session connected" in read(out.name)):
                return None, None
            if frozen:
                server.freeze()
        log = os.path.join(folder, "home/Logs/client.log")
        sent = time.monotonic()
        os.kill(client_pid, sig)
        closed = ended_at = None
        if wait_for(lambda: "client: closed" in read(log)):
            closed = (time.monotonic() - sent) * 1000
        if wait_for(lambda: ended(client_pid)):
            ended_at = (time.monotonic() - sent) * 1000
        launcher.wait(STEP_BOUND)
        return closed, ended_at
    finally:
        if launcher and launcher.poll() is None:
            if client_pid:
                try:
                    os.kill(client_pid, signal.SIGKILL)
                except OSError:
                    pass
            launcher.kill()
            launcher.wait()
        server.stop()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=5, help="runs of each case (5)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build/release"),
                        help="the Release build folder (build/release)")
    parser.add_argument("--goal-ms", type=float, default=2000,
                        help="the goal from the signal to the last word (2000)")
    parser.add_argument("--case", action="append", default=[],
                        help="only this case (may be given more than once)")
    options = parser.parse_args()
    client, server = ensure_build(os.path.abspath(options.build))
    cases = [c for c in CASES if not options.case or c[0] in options.case]
    if any(c[1] for c in cases) and shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed (Debian package xvfb): the window cases are left out")
        cases = [c for c in cases if not c[1]]
    missed = False
    print("%-28s %6s %22s %22s" % ("case", "runs", "to last word ms", "to exit ms"))
    print("%-28s %6s %11s %10s %11s %10s" % ("", "", "median", "worst", "median", "worst"))
    for case in cases:
        closed, exits, hung = [], [], 0
        for _ in range(options.runs):
            c, e = one_run(client, server, case)
            if c is None or e is None:
                hung += 1
                continue
            closed.append(c)
            exits.append(e)
        row = "%-28s %6d" % (case[0], options.runs)
        if closed:
            row += " %11.0f %10.0f %11.0f %10.0f" % (statistics.median(closed), max(closed),
                                                      statistics.median(exits), max(exits))
        if hung:
            row += "  (%d runs did not end within %d s)" % (hung, STEP_BOUND)
        late = [c for c in closed if c > options.goal_ms]
        if late:
            row += "  (%d over the goal)" % len(late)
        missed = missed or bool(hung) or bool(late)
        print(row, flush=True)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
