#!/usr/bin/env python3
"""ombrin-config's password prompt under a pseudo-terminal, ended by a signal.

    password-prompt.py CONFIG SIGNAL

The prompt hides what is typed; SIGNAL (SIGINT or SIGTERM) at the prompt ends the program as
that signal does, with the terminal's echo given back and nothing typed shown. The program runs
in a network namespace of its own (unshare), so that nothing it could send leaves the machine.
Exit 77 (skipped) when not root.
"""
import os
import pty
import select
import signal
import sys
import tempfile
import termios
import time

if len(sys.argv) != 3:
    sys.exit("usage: password-prompt.py CONFIG SIGNAL")
config = sys.argv[1]
signal_number = getattr(signal, sys.argv[2])
if os.geteuid() != 0:
    print("SKIP: needs root for a network namespace")
    sys.exit(77)

PROMPT = b"Password for admin: "
SECRET = b"typed-secret"
# A bound on the wait for the prompt, not a measure: the program reaches it at once.
PROMPT_WAIT_SECONDS = 30


def fail(message):
    sys.exit("FAIL: " + message)


def read_until(fd, wanted, seen):
    deadline = time.monotonic() + PROMPT_WAIT_SECONDS
    while wanted not in seen:
        left = deadline - time.monotonic()
        readable, _, _ = select.select([fd], [], [], max(left, 0))
        if not readable:
            fail(f"no {wanted!r} in {seen!r}")
        try:
            seen += os.read(fd, 1024)
        except OSError:
            fail(f"the program ended before {wanted!r}: {seen!r}")
    return seen


def read_rest(fd):
    rest = b""
    while True:
        try:
            chunk = os.read(fd, 1024)
        except OSError:
            return rest
        if not chunk:
            return rest
        rest += chunk


with tempfile.TemporaryDirectory() as work:
    site = os.path.join(work, "site.csv")
    with open(site, "w") as file:
        file.write("mac,name\n02:00:00:00:00:01,Porch\n")
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp("unshare", ["unshare", "--net", config, "apply", site, "--user", "admin"])
    shown = read_until(fd, PROMPT, b"")
    if termios.tcgetattr(fd)[3] & termios.ECHO:
        fail("the prompt echoes what is typed")
    os.write(fd, SECRET)
    os.kill(pid, signal_number)
    _, status = os.waitpid(pid, 0)
    if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != signal_number:
        fail(f"the program did not end by {sys.argv[2]}: wait status {status}")
    if not termios.tcgetattr(fd)[3] & termios.ECHO:
        fail("the terminal was left without echo")
    shown += read_rest(fd)
    if SECRET in shown:
        fail("what was typed was shown")
    os.close(fd)
print(f"PASS: echo restored after {sys.argv[2]}")
