#!/usr/bin/python3
"""How every feed scales with the size of the export.

For each of the fourteen feed names and each size (1,000, 10,000 and 50,000
vehicles by default) this script generates an export with a generator of
bench/generators/, lays out a private prefix with a local photo store, starts
the loopback servers the tests use (image server and portal drop box,
tests/support/ftp_server.py; a mail server, tests/support/smtp_server.py, for
the feed that mails), runs the built Quorlix on the feed and prints:

  - wall and CPU time of the run (on a loaded machine the wall time also holds
    the waits for the processor and for the servers);
  - its peak memory (RSS) and that memory over the export file's size;
  - the CPU time of `xmllint --noout` on the same file, and the run's wall
    and CPU time over it;
  - photo-server round trips per photo link: every command the image server
    received, over the vehicles times the photos per vehicle (a photo and its
    thumbnail cost two MDTM; a vehicle's photos share one CWD).

The photos lie in the store and on the image server alike (empty files), as
they do once a dealer's stock is in line. Every vehicle has --photos photo
links (default 2, to keep a full run within the hour; the per-photo cost is
the same at any count).

Then, per feed, the verdicts:
  - linear: the 50,000 run takes at most 6 times the 10,000 one (generally:
    the largest size over the one before, against 1.2 x their ratio). Judged
    on the wall time when the run's own work fills it (wall <= 1.5 x CPU at
    both sizes), else on the CPU time, because the wall time then holds the
    waits for the loaded machine and for the loopback servers (which answer
    at a steady cost per command; the round trips per photo show the traffic
    itself stays linear). The output names the basis;
  - xmllint: a feed without photo traffic stays within 4 times the xmllint
    parse at the largest size, judged on CPU time (both are single-threaded
    work on the same file; the wall ratio is shown too);
  - memory: peak RSS at most 10 times the export file at the largest size
    (at small sizes the program's fixed 20-odd MB dominates the ratio).

With --document-runs each run with photo traffic is repeated with nobody
listening at the image server's address: the feed's own work without the
photo round trips (after one failed connection every photo counts as present).

Usage: bench/feed_scale.py [--build build] [--sizes 1000,10000,50000]
                           [--feeds pvo,paruvendu] [--photos 2] [--document-runs]
                           [--work DIR] [--wrap "perf record -o out.data"]
A --work folder is kept after the run, for a look at what the feed delivered.
--wrap runs every Quorlix under a profiler.
"""
import argparse
import importlib
import os
import shlex
import shutil
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
USER, PASSWORD = "quorlix", "secret"
FEEDS = ["ParuVendu", "AutoReflex", "AutoScout24", "VPN", "SitAutoPro", "LeBonCoin", "TopAnnonces", "InfoPress",
         "Rad1", "AnnoncesJaunes", "AxeCibles", "NeoWebCar", "LArgus", "PVO"]
# Commands that open a connection, not round trips for a photo.
LOGIN_COMMANDS = {"USER", "PASS", "PWD", "TYPE", "QUIT", "SYST", "FEAT", "OPTS"}
LINEAR, XMLLINT, MEMORY = 6.0, 4.0, 10.0


def load_generators():
    """Feed name (upper case) -> the generator module that serves it."""
    folder = ROOT / "bench" / "generators"
    sys.path.insert(0, str(folder))  # the generators share common.py
    generators = {}
    for path in sorted(folder.glob("*.py")):
        if path.stem == "common":
            continue
        module = importlib.import_module(path.stem)
        for feed in module.FEEDS:
            generators[feed.upper()] = module
    return generators


class Server:
    """A test server script on a free loopback port; it prints "PORT n" first."""

    def __init__(self, args):
        self.proc = subprocess.Popen(["/usr/bin/python3"] + [str(a) for a in args],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        if not line.startswith("PORT "):
            self.stop()
            raise SystemExit(f"the loopback server {Path(args[0]).name} did not start")
        self.port = int(line.split()[1])

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class FtpServer(Server):
    """tests/support/ftp_server.py, recording its commands."""

    def __init__(self, home: Path, log: Path):
        home.mkdir(parents=True, exist_ok=True)
        self.log = log
        super().__init__([ROOT / "tests" / "support" / "ftp_server.py", "--home", home, "--user", USER,
                          "--password", PASSWORD, "--log", log])
        self.address = f"127.0.0.1:{self.port}"

    def verbs(self):
        counts = {}
        if self.log.exists():
            with open(self.log, encoding="utf-8", errors="replace") as f:
                for line in f:
                    verb = line.split(" ", 1)[0].strip().upper()
                    counts[verb] = counts.get(verb, 0) + 1
        return counts


def closed_port() -> int:
    """A loopback port where nothing listens."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def measured(cmd, env=None, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL):
    """Runs a program; returns (exit status, wall seconds, CPU seconds, peak RSS in bytes)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=stdout, stderr=stderr)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    return os.waitstatus_to_exitcode(status), elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


def run_one(build: Path, work: Path, generator, feed: str, vehicles: int, photos: int, wrap, document_run: bool):
    if work.exists():
        shutil.rmtree(work)
    prefix, bindir, store = work / "prefix", work / "bin", work / "store"
    data = prefix / "drive_c" / "projects" / "morvane" / "data" / "Quorlix"
    for d in (bindir, data, store):
        d.mkdir(parents=True)
    shutil.copy2(build / "Quorlix", bindir / "Quorlix")
    export = data / f"ExpDatas{getattr(generator, 'DATA_FILES', {}).get(feed, feed)}.xml"
    generator.write_export(export, vehicles, photos)
    server_tree = work / "servers" / "images" / "www" / "sardane"
    for name in generator.store_files(photos):
        for root in (store, server_tree):
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).touch()
    extra = getattr(generator, "SETTINGS", [])

    def run_feed(images_address: str):
        portal = FtpServer(work / "servers" / "portal", work / "servers" / "portal.commands")
        mail = None
        try:
            if any("{smtp}" in line for line in extra):
                (work / "servers" / "mail").mkdir(parents=True, exist_ok=True)
                mail = Server([ROOT / "tests" / "support" / "smtp_server.py", work / "servers" / "mail"])
            fill = {"{feed}": feed, "{portal}": portal.address, "{user}": USER, "{password}": PASSWORD,
                    "{smtp}": str(mail.port) if mail else ""}
            lines = []
            for line in extra:
                for key, value in fill.items():
                    line = line.replace(key, value)
                lines.append(line)
            settings = [
                "[Options]", f"PathImages={store}", "URLImages=http://photos.bench.invalid/sardane", "Debug=0",
                "[Sardane]", f"ServeurFTP={images_address}", f"User={USER}", f"PassWord={PASSWORD}",
                "PathFTP=www/sardane",
                f"[{feed}]", f"ServeurFTP={portal.address}", f"User={USER}", f"PassWord={PASSWORD}", "PathFTP=",
            ] + lines
            (bindir / "Quorlix.ini").write_text("\r\n".join(settings) + "\r\n", encoding="cp1252")
            env = dict(os.environ, QUORLIX_PREFIX=str(prefix), QUORLIX_UI="console")
            with open(work / "console.err", "wb") as err:
                outcome = measured(wrap + [str(bindir / "Quorlix"), feed.lower()], env=env, stderr=err)
        finally:
            portal.stop()
            if mail:
                mail.stop()
        if outcome[0] != 0 or not portal.verbs().get("STOR"):
            raise SystemExit(f"{feed} {vehicles}: exit status {outcome[0]}, nothing delivered\n"
                             + (work / "console.err").read_text(errors="replace"))
        (work / "servers" / "portal.commands").unlink()
        return outcome

    images = FtpServer(work / "servers" / "images", work / "servers" / "images.commands")
    try:
        _, seconds, cpu, rss = run_feed(images.address)
    finally:
        images.stop()
    verbs = images.verbs()
    round_trips = sum(n for verb, n in verbs.items() if verb not in LOGIN_COMMANDS)
    _, xml_seconds, xml_cpu, _ = measured(["xmllint", "--noout", "--huge", str(export)])
    result = dict(feed=feed, vehicles=vehicles, file=export.stat().st_size, seconds=seconds, cpu=cpu, rss=rss,
                  xml_seconds=xml_seconds, xml_cpu=xml_cpu, round_trips=round_trips,
                  per_photo=round_trips / (vehicles * photos) if photos else 0.0)
    if document_run and round_trips:
        _, result["doc_seconds"], result["doc_cpu"], _ = run_feed(f"127.0.0.1:{closed_port()}")
    return result


def row(r) -> str:
    doc = f" {r['doc_seconds']:>8.2f} {r['doc_cpu']:>7.2f}" if "doc_seconds" in r else ""
    return (f"{r['feed']:<14} {r['vehicles']:>8} {r['file'] / 1e6:>7.1f} {r['seconds']:>8.2f} {r['cpu']:>7.2f} "
            f"{r['rss'] / 1e6:>7.0f} {r['rss'] / r['file']:>8.2f} {r['xml_cpu']:>7.2f} "
            f"{r['seconds'] / r['xml_cpu']:>8.2f} {r['cpu'] / r['xml_cpu']:>7.2f} {r['per_photo']:>8.2f}{doc}")


def verdicts(results):
    """The three verdicts of one feed's runs (sizes in increasing order)."""
    last = results[-1]
    out = {}
    if len(results) >= 2:
        before = results[-2]
        loaded = any(r["seconds"] > 1.5 * r["cpu"] for r in (before, last))
        basis = "cpu" if loaded else "wall"
        key = "cpu" if loaded else "seconds"
        growth = last[key] / before[key]
        limit = LINEAR if (last["vehicles"], before["vehicles"]) == (50000, 10000) else \
            1.2 * last["vehicles"] / before["vehicles"]
        out["linear"] = (growth <= limit, f"{growth:.2f}x {basis} (sizes x{last['vehicles'] / before['vehicles']:.0f},"
                                          f" limit {limit:.1f})")
    if last["round_trips"]:
        out["xmllint"] = (None, f"photo traffic ({last['per_photo']:.2f} round trips/photo)")
    else:
        ratio = last["cpu"] / last["xml_cpu"]
        out["xmllint"] = (ratio <= XMLLINT, f"{ratio:.2f}x cpu (wall {last['seconds'] / last['xml_cpu']:.2f}x)")
    mem = last["rss"] / last["file"]
    out["memory"] = (mem <= MEMORY, f"{mem:.2f}x file ({last['rss'] / 1e6:.0f} MB)")
    return out


def mark(ok) -> str:
    return "n/a " if ok is None else ("PASS" if ok else "MISS")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--sizes", default="1000,10000,50000")
    parser.add_argument("--feeds", default="", help="feed names, comma-separated (default: all fourteen)")
    parser.add_argument("--photos", type=int, default=2, help="photo links per vehicle (default 2)")
    parser.add_argument("--document-runs", action="store_true",
                        help="repeat runs with photo traffic without an image server")
    parser.add_argument("--work", help="work folder (default: a fresh temporary one, removed afterwards)")
    parser.add_argument("--wrap", default="", help="command prefix for every Quorlix run (a profiler)")
    args = parser.parse_args()

    generators = load_generators()
    names = [f.strip() for f in args.feeds.split(",") if f.strip()] or FEEDS
    for name in names:
        if name.upper() not in generators:
            raise SystemExit(f"no generator for {name} in bench/generators/")
    sizes = sorted(int(s) for s in args.sizes.split(","))
    build = Path(args.build) if Path(args.build).is_absolute() else ROOT / args.build
    work = Path(args.work) if args.work else Path(tempfile.mkdtemp(prefix="quorlix-feed-scale-")) / "run"
    wrap = shlex.split(args.wrap)

    print(f"{args.photos} photo links per vehicle; xmllint times are CPU seconds", flush=True)
    print(f"{'feed':<14} {'vehicles':>8} {'file MB':>7} {'wall s':>8} {'cpu s':>7} {'RSS MB':>7} {'RSS/file':>8} "
          f"{'xmllint':>7} {'wall/xml':>8} {'cpu/xml':>7} {'RT/photo':>8}"
          + (f" {'no-srv s':>8} {'cpu s':>7}" if args.document_runs else ""), flush=True)
    started = time.perf_counter()
    table = {}
    try:
        for name in names:
            feed = name.upper()
            results = []
            for vehicles in sizes:
                results.append(run_one(build, work, generators[feed], feed, vehicles, args.photos, wrap,
                                       args.document_runs))
                print(row(results[-1]), flush=True)
            if len(results) >= 2:
                last, before = results[-1], results[-2]
                line = (f"{'':<14} {last['vehicles']}/{before['vehicles']}: wall {last['seconds'] / before['seconds']:.2f}x,"
                        f" cpu {last['cpu'] / before['cpu']:.2f}x")
                if "doc_cpu" in last:
                    line += (f", without image server wall {last['doc_seconds'] / before['doc_seconds']:.2f}x"
                             f" cpu {last['doc_cpu'] / before['doc_cpu']:.2f}x")
                print(line, flush=True)
            table[name] = verdicts(results)
    finally:
        if not args.work:
            shutil.rmtree(work.parent, ignore_errors=True)

    largest = sizes[-1]
    print(f"\nVerdicts (linear: {sizes[-1]} over {sizes[-2] if len(sizes) > 1 else '-'}; xmllint and memory at"
          f" {largest} vehicles; total {time.perf_counter() - started:.0f} s)")
    print(f"{'feed':<14} {'linear':<6} {'':<36} {'xmllint':<7} {'':<36} {'memory':<6}")
    for name, v in table.items():
        lin = v.get("linear", (None, "one size only"))
        print(f"{name:<14} {mark(lin[0]):<6} {lin[1]:<36} {mark(v['xmllint'][0]):<7} {v['xmllint'][1]:<36} "
              f"{mark(v['memory'][0]):<6} {v['memory'][1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
