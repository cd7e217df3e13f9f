#!/usr/bin/python3
"""Runs Quorlix feeds on the built-in demo.

Lays out a private Windows prefix under .demo/ (export data files, a local
photo store), starts the servers the feeds talk to on loopback (the image
server and the portal drop box, with the FTP server the tests use), writes a
demo Quorlix.ini beside a copy of the executable, runs the feed in the
console, then shows where its delivery landed and what its run log holds.

Each feed brings its sample data in demo/feeds/<FEED>/: its export data file
(ExpDatas<FEED>.xml) and, optionally, settings.ini, lines added to the demo
settings, in which {portal}, {images}, {user} and {password} stand for the
servers' addresses and login; {portal2} starts a second drop box, for a feed
that delivers to several accounts; {smtp} starts a loopback mail server and
stands for its port (with Host=127.0.0.1), and the mails it received are
listed after the run. Photos come from demo/photos/: store/ is copied
into the local photo store, server/ into the image server's tree.
"""
import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEMO = ROOT / ".demo"
PREFIX = DEMO / "prefix"
USER, PASSWORD = "quorlix", "secret"


class FtpServer:
    """tests/support/ftp_server.py on a free loopback port."""

    def __init__(self, name: str):
        self.home = DEMO / "servers" / name
        self.home.mkdir(parents=True, exist_ok=True)
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", str(ROOT / "tests" / "support" / "ftp_server.py"),
             "--home", str(self.home), "--user", USER, "--password", PASSWORD,
             "--log", str(DEMO / "servers" / f"{name}.commands")],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        if not line.startswith("PORT "):
            raise SystemExit(f"the demo's {name} FTP server did not start")
        self.address = f"127.0.0.1:{int(line.split()[1])}"

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class SmtpServer:
    """tests/support/smtp_server.py on a free loopback port; it keeps every
    mail it receives under .demo/servers/mail."""

    def __init__(self):
        self.records = DEMO / "servers" / "mail"
        self.records.mkdir(parents=True, exist_ok=True)
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", str(ROOT / "tests" / "support" / "smtp_server.py"), str(self.records)],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        if not line.startswith("PORT "):
            raise SystemExit("the demo's mail server did not start")
        self.port = int(line.split()[1])

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)

    def report(self):
        mails = sorted(self.records.glob("*.data"), key=lambda p: int(p.stem))
        if not mails:
            print("== no mail received by the demo mail server")
        for data in mails:
            recipients = ", ".join(data.with_suffix(".rcpt").read_text().split())
            print(f"== mail to {recipients}:")
            print(f"   {data} ({data.stat().st_size} bytes)")


def prepare(build: Path) -> Path:
    if DEMO.exists():
        shutil.rmtree(DEMO)
    bindir = DEMO / "bin"
    bindir.mkdir(parents=True)
    shutil.copy2(build / "Quorlix", bindir / "Quorlix")
    for overlay in (ROOT / "deploy").glob("*"):
        shutil.copy2(overlay, bindir / overlay.name)
    return bindir


def copy_tree(source: Path, target: Path):
    if source.is_dir():
        shutil.copytree(source, target, dirs_exist_ok=True)


def extra_settings(feed: str) -> str:
    extra = ROOT / "demo" / "feeds" / feed.upper() / "settings.ini"
    return extra.read_text(encoding="cp1252") if extra.exists() else ""


def settings_for(feed: str, images: FtpServer, portals: list, smtp) -> str:
    portal = portals[0]
    values = {"portal": portal.address, "images": images.address, "user": USER, "password": PASSWORD,
              "portal2": portals[-1].address, "smtp": smtp.port if smtp else ""}
    lines = [
        "[Options]",
        "URLImages=http://photos.demo.invalid/sardane",
        "[Sardane]",
        f"ServeurFTP={images.address}", f"User={USER}", f"PassWord={PASSWORD}", "PathFTP=www/sardane",
        f"[{feed.upper()}]",
        f"ServeurFTP={portal.address}", f"User={USER}", f"PassWord={PASSWORD}", "PathFTP=",
    ]
    if extra_settings(feed):
        lines.append(extra_settings(feed).format_map(values))
    return "\r\n".join(lines) + "\r\n"


def run_feed(bindir: Path, feed: str) -> int:
    feed_dir = ROOT / "demo" / "feeds" / feed.upper()
    data = PREFIX / "drive_c" / "projects" / "morvane" / "data" / "Quorlix"
    data.mkdir(parents=True, exist_ok=True)
    for f in feed_dir.glob("ExpDatas*.xml"):
        shutil.copy2(f, data / f.name)
    copy_tree(ROOT / "demo" / "photos" / "store", PREFIX / "drive_c" / "projects" / "morvane" / "images")

    images, portals, smtp = FtpServer("images"), [FtpServer("portal")], None
    try:
        if "{portal2}" in extra_settings(feed):
            portals.append(FtpServer("portal2"))
        if "{smtp}" in extra_settings(feed):
            smtp = SmtpServer()
        copy_tree(ROOT / "demo" / "photos" / "server", images.home / "www" / "sardane")
        (bindir / "Quorlix.ini").write_text(settings_for(feed, images, portals, smtp), encoding="cp1252")
        env = dict(os.environ, QUORLIX_PREFIX=str(PREFIX))
        env.setdefault("QUORLIX_UI", "console")  # QUORLIX_UI=window shows the run in the window
        addresses = ", ".join(p.address for p in portals)
        print(f"== Quorlix {feed} (image server {images.address}, portal {addresses})", flush=True)
        status = subprocess.call([str(bindir / "Quorlix"), feed], env=env)
    finally:
        images.stop()
        for portal in portals:
            portal.stop()
        if smtp:
            smtp.stop()

    print(f"== exit status {status}")
    for portal in portals:
        delivered = sorted(p for p in portal.home.rglob("*") if p.is_file())
        print(f"== delivered to the {portal.home.name} drop box:" if delivered else f"== nothing delivered to {portal.home.name}")
        for p in delivered:
            print(f"   {p} ({p.stat().st_size} bytes)")
    if smtp:
        smtp.report()
    messages = sorted((PREFIX / "drive_c" / "WINDOWS" / "TEMP" / "Tarsel").glob("*.eml"))
    if messages:
        print("== message files:")
    for m in messages:
        print(f"   {m}")
    log = PREFIX / "drive_c" / "WINDOWS" / "TEMP" / f"Felgrave{feed.upper()}.log"
    print(f"== run log {log}:")
    if log.exists():
        sys.stdout.write(log.read_bytes().decode("cp1252"))
    return status


# The feed list of the window, in its order.
FEEDS = ["ParuVendu", "AutoScout24", "SitAutoPro", "TopAnnonces", "LeBonCoin", "InfoPress", "AnnoncesJaunes",
         "AutoReflex", "LArgus", "AxeCibles", "NeoWebCar", "Rad1", "VPN", "PVO"]


def run_all(build: str) -> int:
    """Every feed in turn, each in a fresh demo; one line per feed with its summary."""
    outputs = ROOT / ".demo-all"
    outputs.mkdir(exist_ok=True)
    worst = 0
    for feed in FEEDS:
        output = outputs / f"{feed}.txt"
        with open(output, "wb") as out:
            status = subprocess.call([sys.executable, __file__, "--build", build, feed], stdout=out, stderr=out)
        log = PREFIX / "drive_c" / "WINDOWS" / "TEMP" / f"Felgrave{feed.upper()}.log"
        lines = log.read_bytes().decode("cp1252").splitlines() if log.exists() else []
        summary = lines[-1].split(" - ", 1)[-1] if lines else "(no summary)"
        print(f"{feed:<15} exit {status}  {summary}", flush=True)
        worst = max(worst, status)
    print(f"== each feed's whole output: {outputs}/<feed>.txt")
    return worst


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("feed", nargs="?", default="ParuVendu", help='a feed name, or "all"')
    args = parser.parse_args()
    if args.feed.lower() == "all":
        return run_all(args.build)
    bindir = prepare(ROOT / args.build)
    return run_feed(bindir, args.feed)


if __name__ == "__main__":
    sys.exit(main())
