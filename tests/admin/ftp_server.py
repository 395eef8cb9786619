#!/usr/bin/python3
"""Stand-in update server for tests: serves ROOT over FTP on 127.0.0.1 and prints its port.

usage: ftp_server.py ROOT USER PASSWORD [nosize]

With "nosize" the server does not answer SIZE, as servers that announce no file length.
Transfers are logged on standard error ("RETR <file> completed=<0|1> bytes=<n> ...").
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password = sys.argv[1:4]
    auth = DummyAuthorizer()
    auth.add_user(user, password, root, perm="elr")
    handler = FTPHandler
    handler.authorizer = auth
    handler.permit_foreign_addresses = False
    handler.auth_failed_timeout = 0
    if "nosize" in sys.argv[4:]:
        handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k != "SIZE"}
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
