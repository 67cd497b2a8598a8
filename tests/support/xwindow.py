"""What the tests of the real program share: finding its window on the X
display, reading its geometry and caption, sending it input, capturing it."""
import os
import re
import subprocess
import time

CAPTION = "Réalisation d'un pravolin"


def run(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


def wait_for(predicate, timeout, what):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def start(program, **extra_env):
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    env.update(extra_env)
    return subprocess.Popen([program], env=env)


def find_window(process, timeout=20):
    def found():
        if process.poll() is not None:
            raise AssertionError("the program ended early with code %d" % process.returncode)
        ids = run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % CAPTION, check=False).split()
        return ids[0] if ids else None
    return wait_for(found, timeout, "the main window")


def geometry(window):
    info = run("xwininfo", "-id", window)
    field = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"))


def caption(window):
    return run("xdotool", "getwindowname", window).rstrip("\n")


def focus(window):
    """Gives the window the input focus, as a window manager does when it maps one."""
    run("xdotool", "windowfocus", "--sync", window)
    time.sleep(0.2)


def capture(capture_tool, path, rect):
    x, y, w, h = rect
    subprocess.run([capture_tool, path, str(x), str(y), str(w), str(h)], check=True,
                   env={k: v for k, v in os.environ.items() if k != "QT_QPA_PLATFORM"})


def click(x, y):
    run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")


def keys(*names):
    run("xdotool", "key", "--delay", "20", *names)


def type_text(text):
    run("xdotool", "type", "--delay", "20", text)


def wait_exit(process, timeout=10):
    try:
        return process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        raise AssertionError("the program did not end")


def end(process):
    """Ends the program if a test left it running."""
    if process.poll() is None:
        process.kill()
        process.wait()
