"""A loopback SMTP server for the tests: aiosmtpd on 127.0.0.1, a free port.

Prints "PORT <n>" once it listens. Every message it accepts is recorded in
the record folder as <n>.from (envelope sender), <n>.rcpt (envelope
recipients, one a line), <n>.data (the DATA bytes as received) and, when the
client logged in, <n>.auth (mechanism, login and password, one a line).

Options: --require-auth (mail only after AUTH), --refuse-auth (every login
fails), --drop-after-data (the connection is closed instead of answering the
end of DATA; the message is still recorded).
"""

import argparse
import asyncio
import logging
import os
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def write(path, data):
    tmp = path + ".part"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


class Recorder:
    def __init__(self, folder, drop_after_data):
        self.folder = folder
        self.drop_after_data = drop_after_data
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        write(base + ".rcpt", "".join(r + "\n" for r in envelope.rcpt_tos).encode())
        write(base + ".data", envelope.original_content or envelope.content)
        if session.auth_data is not None:
            mechanism, login, password = session.auth_data
            write(base + ".auth", b"\n".join([mechanism.encode(), login, password]) + b"\n")
        write(base + ".from", (envelope.mail_from or "").encode())
        if self.drop_after_data:
            server.transport.abort()
        return "250 OK"


def authenticator(refuse):
    def check(server, session, envelope, mechanism, auth_data):
        if refuse or not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        return AuthResult(success=True, auth_data=(mechanism, auth_data.login, auth_data.password))
    return check


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("record_folder")
    parser.add_argument("--require-auth", action="store_true")
    parser.add_argument("--refuse-auth", action="store_true")
    parser.add_argument("--drop-after-data", action="store_true")
    args = parser.parse_args()
    # aiosmtpd's own notices (deprecations, AUTH without TLS on loopback)
    # would only clutter the test output.
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    warnings.simplefilter("ignore")

    recorder = Recorder(args.record_folder, args.drop_after_data)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(recorder, hostname="loopback.test", auth_required=args.require_auth,
                     auth_require_tls=False, authenticator=authenticator(args.refuse_auth)),
        host="127.0.0.1", port=0)
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
