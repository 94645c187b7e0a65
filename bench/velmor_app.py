"""What the whole-app benchmarks share: the app's environment in a fresh home,
a desktop tray, and reading the app's CPU time and memory from /proc."""
import os
import select
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def app_environment(home, **extra):
    """The app from the fresh home `home`: its own XDG folders and runtime
    folder, the onboarding done, and an update manifest on a loopback port
    nobody listens on, so it opens no window and reaches no network."""
    run = os.path.join(home, "run")
    os.makedirs(run, mode=0o700, exist_ok=True)
    conf = os.path.join(home, "config", "Velmor")
    os.makedirs(conf, exist_ok=True)
    with open(os.path.join(conf, "Velmor Call.conf"), "a") as f:
        f.write("[General]\nonboardingKlaar=true\n")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_STATE_HOME=os.path.join(home, "state"), XDG_RUNTIME_DIR=run,
               VELMOR_CALL_VERSIE_URL="http://127.0.0.1:1/call/versie.json")
    env.update(extra)
    return env


class Tray:
    """A tray host (build/systeemvak) on the session bus, as a desktop panel
    offers one; when the desktop already has one, that one is used. Stopped
    with stop()."""

    def __init__(self):
        self.host = subprocess.Popen([os.path.join(ROOT, "build", "systeemvak")], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        self.own = self.host.stdout.readline().strip() == "klaar"

    def wait_for_icon(self, seconds):
        """True once the app's icon is in the tray (always, for the desktop's own tray)."""
        if not self.own:
            return True
        ready, _, _ = select.select([self.host.stdout], [], [], seconds)
        return bool(ready) and self.host.stdout.readline().startswith("item ")

    def stop(self):
        self.host.kill()
        self.host.wait()


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def wakeups(pid):
    """Context switches of all the process's threads so far: each is a wake-up."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total
