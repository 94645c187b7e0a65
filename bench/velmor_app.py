"""What the whole-app benchmarks share: the app's environment in a fresh home,
a desktop tray, the service stand-in, the softphone log, reading pipes line
by line, and reading the app's CPU time and memory from /proc."""
import json
import os
import select
import subprocess
import sys
import time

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


BUILD = os.path.join(ROOT, "build")
VOORBEELD = os.path.join(ROOT, "tests", "support", "fixtures", "velmor-dienst.json")


def record(line):
    """One record of a softphone log."""
    return "2025-03-04 09:00:00.000;info;" + line + "\n"


def append(path, text):
    with open(path, "a") as f:
        f.write(text)


def ring(call_id):
    return record('[CallPresentationStateService] addIncomingCall;{"incomingCall":{"callID":"%s",'
                  '"phoneNumber":"+31612345678"}}' % call_id)


def answer(call_id):
    return record('[CallPresentationStateService] call replaced;{"callID":"%s","oldType":"incoming",'
                  '"newType":"answered"}' % call_id)


def end(call_id):
    return record('[CallPresentationStateService] endCall;{"callID":"%s"}' % call_id)


class Lines:
    """Lines of several pipes, read as they come, each with its arrival time."""

    def __init__(self, **pipes):
        self.pipes = pipes
        self.buf = {name: b"" for name in pipes}
        self.lines = {name: [] for name in pipes}

    def pump(self, until):
        left = max(0.0, until - time.monotonic())
        fds = {p.fileno(): name for name, p in self.pipes.items()}
        ready, _, _ = select.select(list(fds), [], [], left)
        now = time.monotonic()
        for fd in ready:
            chunk = os.read(fd, 1 << 20)
            if not chunk:
                sys.exit("%s stopped" % fds[fd])
            name = fds[fd]
            self.buf[name] += chunk
            *done, self.buf[name] = self.buf[name].split(b"\n")
            self.lines[name] += [(now, line.decode(errors="replace")) for line in done]

    def drain(self, seconds):
        """Reads everything that comes for `seconds`."""
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            self.pump(until)

    def wait(self, name, match, deadline):
        """The first line of `name` that `match` accepts, consuming all before it."""
        while True:
            while self.lines[name]:
                seen, line = self.lines[name].pop(0)
                if match(line):
                    return seen, line
            if time.monotonic() >= deadline:
                return None
            self.pump(deadline)


def dienst_voorbeeld(pad, samenvatting=None):
    """The stand-in's sample data in `pad`; with `samenvatting` (a size in
    bytes) the newest conversation's summary that long."""
    with open(VOORBEELD) as f:
        data = json.load(f)
    if samenvatting is not None:
        eerste = data["gesprekken"][0]
        tekst = ("Begin van de samenvatting. " + "x" * samenvatting)[:samenvatting]
        eerste["samenvatting"] = tekst
        eerste["analyse"]["samenvatting"] = tekst
    with open(pad, "w") as f:
        json.dump(data, f)


def start_dienst(home, env, voorbeeld, *extra):
    """The service stand-in with the data in `voorbeeld` (and its options
    `extra`), and the app of `home` linked to it by its MCP key; returns the
    stand-in's process, whose standard output prints every request ("POST
    lijst_gesprekken")."""
    dienst = subprocess.Popen([os.path.join(BUILD, "velmor-dienst"), "--voorbeeld", voorbeeld, *extra],
                              stdout=subprocess.PIPE, env=env)
    adres = dienst.stdout.readline().decode().split()[-1]
    sleutel = dienst.stdout.readline().decode().split()[-1]
    dienst.stdout.readline()
    subprocess.run([os.path.join(BUILD, "kluis-proces"), "zet", "velmor-mcp", sleutel], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(home, "config", "Velmor", "Velmor Call.conf"), "a") as f:
        f.write("velmorBase=%s\nvelmorHeeftMcpSleutel=true\n" % adres)
    return dienst


def tray_items(tray, pids, seconds):
    """The tray items of the processes `pids` (name to pid) as they register
    with the tray host: name to (bus name, object path)."""
    items = {}
    deadline = time.monotonic() + seconds
    while len(items) < len(pids) and time.monotonic() < deadline:
        ready, _, _ = select.select([tray.host.stdout], [], [], deadline - time.monotonic())
        if not ready:
            break
        woorden = tray.host.stdout.readline().split()
        if len(woorden) != 3 or woorden[0] != "item":
            continue
        # An item registers by its connection's name; the bus knows whose it is.
        eigenaar = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                                   "/org/freedesktop/DBus", "--method",
                                   "org.freedesktop.DBus.GetConnectionUnixProcessID", woorden[1]],
                                  capture_output=True, text=True).stdout
        for naam, pid in pids.items():
            if eigenaar.strip() == "(uint32 %d,)" % pid:
                items[naam] = (woorden[1], woorden[2])
    return items


def menu_kies(item, label):
    """Clicks the menu entry `label` of a tray item (bus name, path) over
    com.canonical.dbusmenu, as a desktop's tray does."""
    import re

    def gdbus(pad, methode, *args):
        # "--": a -1 among the arguments is no option.
        return subprocess.run(["gdbus", "call", "--session", "--dest", item[0], "--object-path", pad, "--method",
                               methode, "--", *args], check=True, capture_output=True, text=True).stdout

    menu = re.search(r"objectpath '([^']+)'", gdbus(item[1], "org.freedesktop.DBus.Properties.Get",
                                                     "org.kde.StatusNotifierItem", "Menu")).group(1)
    gdbus(menu, "com.canonical.dbusmenu.AboutToShow", "0")
    opbouw = gdbus(menu, "com.canonical.dbusmenu.GetLayout", "0", "-1", "@as []")
    gevonden = re.search(r"\((\d+), \{[^}]*'label': <'%s'>" % re.escape(label), opbouw)
    if not gevonden:
        sys.exit("no menu entry %r" % label)
    gdbus(menu, "com.canonical.dbusmenu.Event", gevonden.group(1), "clicked", "<0>", "0")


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


def rss_delen(pid):
    """Resident memory in KiB by kind: the heap and other private memory
    ("RssAnon"), mapped files such as libraries ("RssFile") and shared memory."""
    uit = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(("RssAnon:", "RssFile:", "RssShmem:")):
                uit[line.split(":")[0]] = int(line.split()[1])
    return uit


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
