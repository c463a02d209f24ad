#!/usr/bin/env python3
# terminal.py OUT COMMAND [ARGS...]: runs COMMAND as a shell in a terminal window runs a
# command: the foreground process group of a new pseudo-terminal, which is its controlling
# terminal. What the terminal shows (standard output and error both) goes to OUT, without
# the terminal's carriage returns. SIGUSR1 types the terminal's interrupt character, as
# Ctrl-C on the keyboard. SIGUSR2 closes the terminal window: the shell sends its job
# the hang-up (HUP to the command's process group) and the terminal is gone. Exits with
# COMMAND's exit code once COMMAND has ended.
import os
import pty
import select
import signal
import sys
import termios

out, command = sys.argv[1], sys.argv[2:]
pid, master = pty.fork()
if pid == 0:
    # Started in the background, this process ignores SIGINT; a shell gives its
    # foreground job the default.
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    os.execvp(command[0], command)

hung_up = False
status = None


def type_interrupt(*_):
    if not hung_up:
        os.write(master, termios.tcgetattr(master)[6][termios.VINTR])


def hang_up(*_):
    global hung_up
    if not hung_up and status is None:
        hung_up = True
        try:
            os.killpg(pid, signal.SIGHUP)
        except OSError:  # the command has just ended
            pass


signal.signal(signal.SIGUSR1, type_interrupt)
signal.signal(signal.SIGUSR2, hang_up)
with open(out, "wb", buffering=0) as log:
    while not hung_up:
        ready = select.select([master], [], [], 0.1)[0]
        data = b""
        if ready:
            try:
                data = os.read(master, 65536)
            except OSError:  # EIO: no one holds the terminal open any more
                pass
            log.write(data.replace(b"\r", b""))
        if status is None:
            # Programs the command left running may hold the terminal open: its own end
            # is what counts.
            done, wstatus = os.waitpid(pid, 0 if ready and not data else os.WNOHANG)
            if done:
                status = wstatus
        if status is not None and not data:
            break
if hung_up:
    os.close(master)
    if status is None:
        status = os.waitpid(pid, 0)[1]
# Ctrl-C typed once the command has ended reaches no one, even as this process ends.
signal.signal(signal.SIGUSR1, signal.SIG_IGN)
sys.exit(os.waitstatus_to_exitcode(status))
