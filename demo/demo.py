#!/usr/bin/python3
"""Runs Quorlix feeds on the built-in demo.

Lays out a private Windows prefix under .demo/ (export data files, a photo
store), starts the local servers the feeds talk to, writes a demo Quorlix.ini
beside a copy of the executable, runs the feed in the console and shows where
its delivery landed and what its run log holds. Feeds bring their own sample
data in demo/feeds/<FEED>/ (ExpDatas<FEED>.xml and optional settings lines in
settings.ini).
"""
import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEMO = ROOT / ".demo"


def prepare(build: Path) -> Path:
    if DEMO.exists():
        shutil.rmtree(DEMO)
    bindir = DEMO / "bin"
    bindir.mkdir(parents=True)
    shutil.copy2(build / "Quorlix", bindir / "Quorlix")
    for overlay in (ROOT / "deploy").glob("*"):
        shutil.copy2(overlay, bindir / overlay.name)
    return bindir


def data_dir() -> Path:
    return DEMO / "prefix" / "drive_c" / "projects" / "morvane" / "data" / "Quorlix"


def run_feed(bindir: Path, feed: str) -> int:
    feed_dir = ROOT / "demo" / "feeds" / feed.upper()
    data_dir().mkdir(parents=True, exist_ok=True)
    settings = ["[Options]", "Debug=0"]
    if feed_dir.is_dir():
        for f in feed_dir.glob("ExpDatas*.xml"):
            shutil.copy2(f, data_dir() / f.name)
        extra = feed_dir / "settings.ini"
        if extra.exists():
            settings.append(extra.read_text(encoding="cp1252"))
    (bindir / "Quorlix.ini").write_text("\r\n".join(settings) + "\r\n", encoding="cp1252")
    env = dict(os.environ, QUORLIX_PREFIX=str(DEMO / "prefix"), QUORLIX_UI="console")
    print(f"== Quorlix {feed}")
    status = subprocess.call([str(bindir / "Quorlix"), feed], env=env)
    log = DEMO / "prefix" / "drive_c" / "WINDOWS" / "TEMP" / f"Felgrave{feed.upper()}.log"
    print(f"== exit status {status}; run log {log}:")
    if log.exists():
        sys.stdout.write(log.read_bytes().decode("cp1252"))
    return status


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("feed", nargs="?", default="ParuVendu")
    args = parser.parse_args()
    bindir = prepare(ROOT / args.build)
    return run_feed(bindir, args.feed)


if __name__ == "__main__":
    sys.exit(main())
