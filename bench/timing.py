"""Shared by the comparison scripts: one timed run of a whole process."""
import os
import sys
import time


def run(command, path, out=os.devnull, check=True):
    """Wall seconds and processor seconds (user and system, the steadier figure on a shared
    machine) of one run reading path; with check off, None when the run fails."""
    with open(path, "rb") as stdin, open(out, "wb") as stdout:
        actions = [(os.POSIX_SPAWN_DUP2, stdin.fileno(), 0), (os.POSIX_SPAWN_DUP2, stdout.fileno(), 1)]
        if not check:
            actions.append((os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0))
        start = time.perf_counter()
        pid = os.posix_spawnp(command[0], command, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        if not check:
            return None
        sys.exit("failed: " + " ".join(command))
    return wall, usage.ru_utime + usage.ru_stime
