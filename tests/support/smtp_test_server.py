#!/usr/bin/env python3
"""A mail server on the loopback address for the mail tests (aiosmtpd).

  smtp_test_server.py FOLDER MODE

binds 127.0.0.1 on a free port, prints the port on a line of its own, then
writes each mail it takes into FOLDER as N.eml, until it is killed. MODE:

  accept        takes every mail, no login
  login         asks for a login: user "gerance", password "secret-1"
  refuse-rcpt   refuses every recipient (550)
"""

import asyncio
import os
import sys

from aiosmtpd.smtp import SMTP, AuthResult

USER = b"gerance"
PASSWORD = b"secret-1"


class Handler:
    def __init__(self, folder, mode):
        self.folder = folder
        self.mode = mode
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.mode == "refuse-rcpt":
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "%d.eml" % self.count)
        with open(path + ".part", "wb") as f:
            f.write(b"X-Envelope-From: " + envelope.mail_from.encode() + b"\r\n")
            f.write(b"X-Envelope-To: " + ", ".join(envelope.rcpt_tos).encode() + b"\r\n")
            f.write(envelope.original_content)
        os.replace(path + ".part", path)
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = auth_data.login == USER and auth_data.password == PASSWORD
    return AuthResult(success=ok, handled=False)


async def main(folder, mode):
    handler = Handler(folder, mode)
    login = mode == "login"

    def factory():
        return SMTP(
            handler,
            hostname="localhost",
            authenticator=authenticator if login else None,
            auth_required=login,
            auth_require_tls=False,
        )

    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1], sys.argv[2]))
