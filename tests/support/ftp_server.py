#!/usr/bin/python3
"""A loopback FTP server for the tests (Debian's python3-pyftpdlib).

Listens on 127.0.0.1 on a free port that it chooses itself and reports as
"PORT <n>" on standard output once it accepts connections. One user, whose
home folder is the root of what the server shows ("/"). Every command it
receives is appended, one per line, to the command log. Options make it
misbehave the ways a real server does.
"""

import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.ioloop import RetryError
from pyftpdlib.log import logger
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--home", required=True, help="the user's home folder")
    parser.add_argument("--user", default="quorlix")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--log", required=True, help="file that receives every command")
    parser.add_argument("--refuse-login", action="store_true", help="530 for every login")
    parser.add_argument("--refuse-stor", action="store_true", help="552 disk full for every STOR")
    parser.add_argument("--refuse-stor-at", type=int, default=0,
                        help="552 disk full for the STOR of this number (from 1) only")
    parser.add_argument("--mdtm-reply", help="fixed reply line to every MDTM")
    parser.add_argument("--retr", choices=["cut", "stall"],
                        help="cut: half the file, then 426; stall: half the file, then silence")
    parser.add_argument("--stor-cut", type=int, default=0,
                        help="every STOR: keep this many bytes, then drop the data connection and 426")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    if not args.refuse_login:
        authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")
    log = open(args.log, "a", buffering=1, encoding="utf-8", errors="surrogateescape")

    class Handler(FTPHandler):
        use_encoding = "utf8"
        stors = 0  # STOR commands received, over all connections

        def pre_process_command(self, line, cmd, arg):
            log.write(line + "\n")
            return super().pre_process_command(line, cmd, arg)

        def ftp_MDTM(self, path):
            if args.mdtm_reply:
                self.respond(args.mdtm_reply)
                return None
            return super().ftp_MDTM(path)

        def ftp_STOR(self, file, mode="w"):
            Handler.stors += 1
            if args.refuse_stor or Handler.stors == args.refuse_stor_at:
                self.respond("552 Requested file action aborted: disk full.")
                return None
            return super().ftp_STOR(file, mode)

        def ftp_RETR(self, file):
            if not args.retr or not os.path.isfile(file):
                return super().ftp_RETR(file)
            with open(file, "rb") as f:
                half = f.read()
            half = half[: len(half) // 2]
            self.respond("150 File status okay. About to open data connection.")
            self._send_half(half)
            return None

        def _send_half(self, half):
            if self.data_channel is None:  # the passive connection is not there yet
                self.ioloop.call_later(0.05, self._send_half, half)
                return
            self.data_channel.push(half)
            if args.retr == "cut":
                self.ioloop.call_later(0.2, self._cut)

        def _cut(self):
            if self.data_channel is not None:
                self.data_channel.close()
            self.respond("426 Connection closed; transfer aborted.")

    class CuttingDTP(DTPHandler):
        """Receives an upload until the byte limit, then drops the data
        connection the way a failing server does, leaving the part received."""

        def handle_read(self):
            if not self.receive or not args.stor_cut:
                return super().handle_read()
            try:
                chunk = self.recv(self.ac_in_buffer_size)
            except RetryError:
                return None
            except OSError:
                return self.handle_error()
            left = args.stor_cut - self.tot_bytes_received
            self.tot_bytes_received += len(chunk)
            if left > 0:
                self.file_obj.write(chunk[:left])
            if not chunk or len(chunk) >= left:
                self.transfer_finished = False
                self._resp = ("426 Connection closed; transfer aborted.", logger.info)
                self.close()

        handle_read_event = handle_read

    Handler.authorizer = authorizer
    Handler.dtp_handler = CuttingDTP
    Handler.passive_ports = None
    Handler.banner = "Quorlix test FTP server ready."
    Handler.auth_failed_timeout = 0.1
    server = FTPServer(("127.0.0.1", 0), Handler)
    server.max_cons = 64
    print("PORT %d" % server.address[1], flush=True)
    try:
        server.serve_forever(handle_exit=True)
    finally:
        log.close()


if __name__ == "__main__":
    os.umask(0o022)
    sys.exit(main())
