#!/usr/bin/python3
"""How the feeds scale with the size of the export.

For each feed that has a generator in bench/generators/ (a module with FEED,
write_export(path, vehicles, photos) and store_files(photos), optionally
SETTINGS, lines of the feed's section, where {portal}, {user} and {password}
stand for the drop box's address and login, and {smtp} starts a loopback mail
server and stands for its port), and for each size, this script
generates an export of that many vehicles with ten photo links each, lays out
a private prefix with a local photo store, starts the loopback image server
and portal drop box the tests use (tests/support/ftp_server.py), runs the built
Quorlix on the feed and prints:

  - the run's wall time, its own CPU time (on a busy machine the wall time
    also holds the waits for the servers and for the processor), its peak
    memory (RSS) and that memory as a multiple of the export file's size;
  - the wall time of `xmllint --noout` on the same file and the ratio of the
    run to it;
  - for a feed that checks its photos with the image server (the photos lie
    in the store and on the server alike, as empty files): photo links
    handled per second, MDTM queries per photo link (photo and thumbnail make
    two), changes of directory per vehicle (every vehicle has its photos in
    one directory of its own), and the time of the same run with nobody
    listening at the image server's address (no-srv): the feed's own work,
    without the photo round trips.

Then, per feed, the time of the largest run over the time of the one before.

Usage: bench/feed_scale.py [--build build] [--sizes 1000,10000,50000]
                           [--feeds pvo,paruvendu] [--photos 10] [--work DIR]
A --work folder is kept after the run, for a look at what the feed delivered.
"""
import argparse
import importlib
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
USER, PASSWORD = "quorlix", "secret"


def load_generators():
    folder = ROOT / "bench" / "generators"
    sys.path.insert(0, str(folder))  # the generators share common.py
    generators = {}
    for path in sorted(folder.glob("*.py")):
        if path.stem == "common":
            continue
        module = importlib.import_module(path.stem)
        generators[module.FEED.lower()] = module
    return generators


class FtpServer:
    """tests/support/ftp_server.py on a free loopback port, recording its commands."""

    def __init__(self, home: Path, log: Path):
        home.mkdir(parents=True, exist_ok=True)
        self.log = log
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", str(ROOT / "tests" / "support" / "ftp_server.py"), "--home", str(home),
             "--user", USER, "--password", PASSWORD, "--log", str(log)],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        if not line.startswith("PORT "):
            raise SystemExit("the loopback FTP server did not start")
        self.address = f"127.0.0.1:{int(line.split()[1])}"

    def verbs(self):
        counts = {}
        with open(self.log, encoding="utf-8", errors="replace") as f:
            for line in f:
                verb = line.split(" ", 1)[0].strip().upper()
                counts[verb] = counts.get(verb, 0) + 1
        return counts

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=30)


class SmtpServer:
    """tests/support/smtp_server.py on a free loopback port, keeping the mails it receives."""

    def __init__(self, records: Path):
        records.mkdir(parents=True, exist_ok=True)
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", str(ROOT / "tests" / "support" / "smtp_server.py"), str(records)],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        if not line.startswith("PORT "):
            raise SystemExit("the loopback SMTP server did not start")
        self.port = int(line.split()[1])

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=30)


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
    proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode, elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


def run_one(build: Path, work: Path, generator, vehicles: int, photos: int) -> dict:
    feed = generator.FEED
    if work.exists():
        shutil.rmtree(work)
    prefix, bindir, store = work / "prefix", work / "bin", work / "store"
    data = prefix / "drive_c" / "projects" / "morvane" / "data" / "Quorlix"
    for d in (bindir, data, store):
        d.mkdir(parents=True)
    shutil.copy2(build / "Quorlix", bindir / "Quorlix")
    export = data / f"ExpDatas{feed}.xml"
    generator.write_export(export, vehicles, photos)
    # The photos (empty files will do) lie in the store and on the image
    # server alike, as they do once a dealer's stock is in line.
    server_tree = work / "servers" / "images" / "www" / "sardane"
    for name in generator.store_files(photos):
        for root in (store, server_tree):
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).touch()

    def run_feed(images_address: str):
        portal = FtpServer(work / "servers" / "portal", work / "servers" / "portal.commands")
        mail = None
        try:
            if any("{smtp}" in line for line in getattr(generator, "SETTINGS", [])):
                mail = SmtpServer(work / "servers" / "mail")
            settings = [
                "[Options]", f"PathImages={store}", "URLImages=http://photos.bench.invalid/sardane", "Debug=0",
                "[Sardane]", f"ServeurFTP={images_address}", f"User={USER}", f"PassWord={PASSWORD}",
                "PathFTP=www/sardane",
                f"[{feed}]", f"ServeurFTP={portal.address}", f"User={USER}", f"PassWord={PASSWORD}", "PathFTP=",
            ] + [line.replace("{portal}", portal.address).replace("{user}", USER).replace("{password}", PASSWORD)
                 .replace("{smtp}", str(mail.port) if mail else "")
                 for line in getattr(generator, "SETTINGS", [])]
            (bindir / "Quorlix.ini").write_text("\r\n".join(settings) + "\r\n", encoding="cp1252")
            env = dict(os.environ, QUORLIX_PREFIX=str(prefix), QUORLIX_UI="console")
            with open(work / "console.err", "wb") as err:
                outcome = measured([str(bindir / "Quorlix"), feed.lower()], env=env, stderr=err)
        finally:
            portal.stop()
            if mail:
                mail.stop()
        if outcome[0] != 0 or not portal.verbs().get("STOR"):
            raise SystemExit(f"{feed} {vehicles}: exit status {outcome[0]}, nothing delivered\n"
                             + (work / "console.err").read_text(errors="replace"))
        return outcome

    images = FtpServer(work / "servers" / "images", work / "servers" / "images.commands")
    try:
        _, seconds, cpu, rss = run_feed(images.address)
    finally:
        images.stop()
    commands = images.verbs()
    if commands.get("MDTM"):
        # The same run with nobody listening at the image server's address:
        # after its one failed connection every photo counts as present, so
        # the time is the feed's own work on the document and the store.
        (work / "servers" / "portal.commands").unlink()
        _, document_seconds, document_cpu, _ = run_feed(f"127.0.0.1:{closed_port()}")

    _, xmllint_seconds, _, _ = measured(["xmllint", "--noout", str(export)])
    result = {"feed": feed, "vehicles": vehicles, "file": export.stat().st_size, "seconds": seconds, "cpu": cpu,
              "rss": rss, "xmllint": xmllint_seconds}
    if commands.get("MDTM"):
        links = vehicles * photos
        result.update(links_per_second=links / seconds, mdtm_per_link=commands["MDTM"] / links,
                      cwd_per_vehicle=commands.get("CWD", 0) / vehicles, document_seconds=document_seconds,
                      document_cpu=document_cpu)
    return result


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--sizes", default="1000,10000,50000")
    parser.add_argument("--feeds", default="")
    parser.add_argument("--photos", type=int, default=10)
    parser.add_argument("--work", help="work folder (default: a fresh temporary one, removed afterwards)")
    args = parser.parse_args()

    generators = load_generators()
    feeds = [f.strip().lower() for f in args.feeds.split(",") if f.strip()] or sorted(generators)
    sizes = [int(s) for s in args.sizes.split(",")]
    build = (ROOT / args.build) if not Path(args.build).is_absolute() else Path(args.build)
    work = Path(args.work) if args.work else Path(tempfile.mkdtemp(prefix="quorlix-feed-scale-")) / "run"

    print(f"{'feed':<10} {'vehicles':>8} {'file MB':>8} {'time s':>8} {'cpu s':>7} {'RSS MB':>8} {'RSS/file':>8} "
          f"{'xmllint s':>9} {'ratio':>6} {'links/s':>8} {'MDTM/link':>9} {'CWD/VO':>7} {'no-srv s':>8} {'cpu s':>7}",
          flush=True)
    for feed in feeds:
        if feed not in generators:
            raise SystemExit(f"no generator for {feed} in bench/generators/")
        results = []
        for vehicles in sizes:
            r = run_one(build, work, generators[feed], vehicles, args.photos)
            results.append(r)
            photo = (f"{r['links_per_second']:>8.0f} {r['mdtm_per_link']:>9.2f} {r['cwd_per_vehicle']:>7.2f}"
                     f" {r['document_seconds']:>8.2f} {r['document_cpu']:>7.2f}"
                     if "links_per_second" in r else "")
            print(f"{r['feed']:<10} {vehicles:>8} {r['file'] / 1e6:>8.1f} {r['seconds']:>8.2f} {r['cpu']:>7.2f} {r['rss'] / 1e6:>8.0f} "
                  f"{r['rss'] / r['file']:>8.2f} {r['xmllint']:>9.2f} {r['seconds'] / r['xmllint']:>6.2f} {photo}",
                  flush=True)
        if len(results) >= 2:
            last, before = results[-1], results[-2]
            growth = f"time {last['vehicles']} / {before['vehicles']} vehicles: {last['seconds'] / before['seconds']:.2f}"
            if "document_seconds" in last:
                growth += (f", without image server {last['document_seconds'] / before['document_seconds']:.2f}"
                           f" (CPU {last['document_cpu'] / before['document_cpu']:.2f})")
            print(f"{'':<10} {growth} (sizes x{last['vehicles'] / before['vehicles']:.0f})", flush=True)
    if not args.work:
        shutil.rmtree(work.parent, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
