#!/usr/bin/env python3
"""Small servers and helpers for peers.sh, all on 127.0.0.1.

  peers.py freeport N           print N ports nobody listens on now
  peers.py wait PORT...         wait until every PORT accepts connections (10 s at most)
  peers.py echo PORTFILE        echo every byte back, per connection
  peers.py http ROOT PORTFILE   python's http.server over the folder ROOT

The servers bind a port of the system's choosing and write it to PORTFILE.
"""
import functools
import http.server
import os
import socket
import socketserver
import sys
import time


def publish(port, path):
    with open(path + ".tmp", "w") as f:
        f.write(str(port))
    os.replace(path + ".tmp", path)


class Echo(socketserver.BaseRequestHandler):
    def handle(self):
        while True:
            data = self.request.recv(65536)
            if not data:
                return
            self.request.sendall(data)


class ThreadingTCP(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main(argv):
    command = argv[1]
    if command == "freeport":
        # All held open together, so the ports differ.
        sockets = [socket.socket() for _ in range(int(argv[2]))]
        for s in sockets:
            s.bind(("127.0.0.1", 0))
        print(" ".join(str(s.getsockname()[1]) for s in sockets))
        for s in sockets:
            s.close()
    elif command == "wait":
        deadline = time.time() + 10
        for port in argv[2:]:
            while True:
                try:
                    socket.create_connection(("127.0.0.1", int(port)), timeout=1).close()
                    break
                except OSError:
                    if time.time() > deadline:
                        print("nothing listens on port", port, file=sys.stderr)
                        return 1
                    time.sleep(0.05)
    elif command == "echo":
        server = ThreadingTCP(("127.0.0.1", 0), Echo)
        publish(server.server_address[1], argv[2])
        server.serve_forever()
    elif command == "http":
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=argv[2])
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        server.daemon_threads = True
        publish(server.server_address[1], argv[3])
        server.serve_forever()
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
