"""What the browser benchmarks share: pages of our own served from loopback,
Debian's chromium showing them, the app with its log lines, and the CPU of
a process tree and of the accessibility bus's daemon."""
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

from velmor_app import Tray, app_environment, cpu_ticks


class Server(http.server.ThreadingHTTPServer):
    """The pages on a loopback port. A page asks /stand for what to show
    (`stand`); with ?na=<what it shows> the answer waits until that changes
    (at most 20 s), so that a page costs nothing while it waits. It reports
    at /getoond?<what> when it drew it (the moment lands in `getoond`) and
    at /gedrukt?knop=<label> which of its buttons was pressed (`gedrukt`:
    moment and label, in order)."""

    daemon_threads = True

    def __init__(self, pages):
        self.pages = pages
        self.gewijzigd = threading.Condition()
        self._stand = "stil"
        self.getoond = {}
        self.gedrukt = []
        super().__init__(("127.0.0.1", 0), Handler)

    @property
    def stand(self):
        return self._stand

    @stand.setter
    def stand(self, waarde):
        with self.gewijzigd:
            self._stand = waarde
            self.gewijzigd.notify_all()

    def stand_na(self, vorige):
        with self.gewijzigd:
            self.gewijzigd.wait_for(lambda: self._stand != vorige, 20)
            return self._stand

    def adres(self, pagina):
        return "http://127.0.0.1:%d/%s" % (self.server_port, pagina)

    def wacht_getoond(self, wat, seconden):
        """The moment the page reported `wat` drawn, or None."""
        eind = time.monotonic() + seconden
        while wat not in self.getoond and time.monotonic() < eind:
            time.sleep(0.01)
        return self.getoond.get(wat)


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        pad, _, vraag = self.path.partition("?")
        if pad == "/stand":
            na = urllib.parse.parse_qs(vraag).get("na")
            body = self.server.stand_na(na[0]) if na else self.server.stand
        elif pad == "/getoond":
            self.server.getoond[urllib.parse.unquote(vraag)] = time.monotonic()
            body = ""
        elif pad == "/gedrukt":
            knop = urllib.parse.parse_qs(vraag).get("knop", [""])[0]
            self.server.gedrukt.append((time.monotonic(), knop))
            body = ""
        else:
            body = self.server.pages.get(pad.strip("/"), "")
        data = body.encode()
        try:
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Cache-Control", "no-store")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass  # a held request of a browser that went


def start_server(pages):
    server = Server(pages)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def nakomelingen(pid):
    """The process and all it started, as /proc tells now."""
    kinderen = {}
    for naam in os.listdir("/proc"):
        if naam.isdigit():
            try:
                with open("/proc/%s/stat" % naam) as f:
                    ouder = int(f.read().rsplit(")", 1)[1].split()[1])
                kinderen.setdefault(ouder, []).append(int(naam))
            except OSError:
                pass
    uit, rij = [], [pid]
    while rij:
        p = rij.pop()
        uit.append(p)
        rij += kinderen.get(p, [])
    return uit


def busdaemon():
    """Our accessibility bus's daemon: the one started in this test desktop."""
    adres = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                            "org.a11y.Bus.GetAddress"], capture_output=True, text=True).stdout
    m = re.search(r"path=([^,\"]+)", adres)
    bureau = m.group(1).split("/run/")[0] if m else None
    for naam in os.listdir("/proc"):
        if not naam.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % naam, "rb") as f:
                cmd = f.read()
            if b"accessibility.conf" not in cmd or b"dbus-daemon" not in cmd:
                continue
            with open("/proc/%s/environ" % naam, "rb") as f:
                if bureau and bureau.encode() in f.read():
                    return int(naam)
        except OSError:
            pass
    return None


def ticks(pids):
    som = 0
    for p in pids:
        try:
            som += cpu_ticks(p)
        except OSError:
            pass
    return som


def belasting():
    return "load %.1f" % os.getloadavg()[0]


def meet(pids_van, seconden):
    """% of one core of each group of processes over `seconden`."""
    tick = os.sysconf("SC_CLK_TCK")
    voor = [ticks(p()) for p in pids_van]
    t0 = time.monotonic()
    time.sleep(seconden)
    spent = time.monotonic() - t0
    return [100.0 * (ticks(p()) - v) / tick / spent for p, v in zip(pids_van, voor)]


def p95(tijden):
    tijden = sorted(tijden)
    return tijden[min(len(tijden) - 1, int(round(0.95 * len(tijden))) - 1)]


class Chromium:
    """Debian's chromium showing one address, its tabs driven through its
    remote debugging port."""

    def __init__(self, tmp, adres):
        self.map = tempfile.mkdtemp(dir=tmp)
        os.makedirs(os.path.join(self.map, "tmp"))
        env = dict(os.environ, ACCESSIBILITY_ENABLED="1", TMPDIR=os.path.join(self.map, "tmp"))
        self.proc = subprocess.Popen(
            ["chromium", "--no-sandbox", "--force-renderer-accessibility", "--password-store=basic",
             "--user-data-dir=" + os.path.join(self.map, "profiel"), "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-quic",
             "--disable-gpu", "--window-size=1200,900", "--remote-debugging-port=0",
             "--autoplay-policy=no-user-gesture-required", adres],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def pids(self):
        return nakomelingen(self.proc.pid)

    def vraag(self, pad, methode="GET"):
        poort = os.path.join(self.map, "profiel", "DevToolsActivePort")
        for _ in range(600):
            if os.path.exists(poort) and os.path.getsize(poort) > 0:
                break
            time.sleep(0.1)
        with open(poort) as f:
            nummer = f.readline().strip()
        verzoek = urllib.request.Request("http://127.0.0.1:%s%s" % (nummer, pad), method=methode)
        with urllib.request.urlopen(verzoek, timeout=20) as antwoord:
            return antwoord.read()

    def open_tab(self, adres):
        return json.loads(self.vraag("/json/new?" + adres, "PUT"))["id"]

    def tabs(self, deel):
        return [t["id"] for t in json.loads(self.vraag("/json/list")) if t["type"] == "page" and deel in t["url"]]

    def voor(self, tab):
        self.vraag("/json/activate/" + tab)

    def sluit(self, tab):
        self.vraag("/json/close/" + tab)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.map, ignore_errors=True)


class App:
    """The app in a fresh home, with a tray host of its own, started; its
    log lines with the moment each came in. With `opnameMap` it records
    Teams calls into that folder; with `op_de_bus` it shows its own windows
    on the accessibility bus, so that its card's buttons can be pressed from
    outside (Qt does so only without AT_SPI_BUS_ADDRESS)."""

    def __init__(self, tmp, pad, opnameMap=None, op_de_bus=False):
        self.home = tempfile.mkdtemp(dir=tmp)
        self.tray = Tray()
        env = app_environment(self.home)
        if opnameMap:
            with open(os.path.join(self.home, "config", "Velmor", "Velmor Call.conf"), "a") as f:
                f.write("opnemen=true\nopnameMap=%s\n" % opnameMap)
        env.pop("QT_QPA_PLATFORM", None)
        if op_de_bus:
            env.pop("AT_SPI_BUS_ADDRESS", None)
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.proc = subprocess.Popen([pad], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        self.pid = self.proc.pid
        self.regels = []
        threading.Thread(target=lambda: [self.regels.append((time.monotonic(), r.decode(errors="replace").rstrip()))
                                         for r in iter(self.proc.stdout.readline, b"")], daemon=True).start()
        if not self.tray.wait_for_icon(60):
            self.stop()
            sys.exit("the app put no icon in the tray")

    def wacht_op(self, tekst, seconden, vanaf=0):
        """The moment and the first line from `vanaf` on that holds `tekst`."""
        eind = time.monotonic() + seconden
        while True:
            for t, r in self.regels[vanaf:]:
                if tekst in r:
                    return t, r
            if time.monotonic() >= eind:
                return None, None
            time.sleep(0.01)

    def stop(self):
        self.proc.kill()
        self.proc.wait()
        self.tray.stop()
