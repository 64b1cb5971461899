"""Ending the processes the tests start."""
import subprocess


def end(process, seconds=10):
    """Asks a process still running to end (SIGTERM); kills it if it has not within `seconds`."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
