#!/usr/bin/env python3
"""Web server for the update download tests: serves a folder over HTTP, or HTTPS with
--tls, on a loopback port it writes to --port-file once it listens. Beside plain
files it answers:
  /hop/<n>/<path>    n > 0: 302 to /hop/<n-1>/<path>; n = 0: the file <path>
  /moved/<path>      302 to the relative location ../private/renamed-<path>
  /private/<path>    the file <path>, only with the Basic credentials of --auth
  /nolength/<path>   the file <path> in slow pieces, without a Content-Length header
Every request line, as received, goes to --log."""
import argparse
import base64
import functools
import http.server
import os
import ssl
import sys
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    auth = ""
    request_log = None

    def log_message(self, format, *args):
        if self.request_log:
            with open(self.request_log, "a") as log:
                log.write(self.requestline + "\n")

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        path, sep, query = self.path.partition("?")
        parts = path.split("/")
        if len(parts) > 3 and parts[1] == "hop":
            hops = int(parts[2])
            rest = "/".join(parts[3:])
            if hops > 0:
                return self.redirect("/hop/%d/%s%s%s" % (hops - 1, rest, sep, query))
            self.path = "/" + rest
        elif len(parts) > 2 and parts[1] == "moved":
            return self.redirect("../private/renamed-" + "/".join(parts[2:]))
        elif len(parts) > 2 and parts[1] == "private":
            expected = "Basic " + base64.b64encode(self.auth.encode()).decode()
            if self.headers.get("Authorization") != expected:
                self.send_response(401)
                self.send_header("WWW-Authenticate", 'Basic realm="updates"')
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.path = "/" + "/".join(parts[2:])
        elif len(parts) > 2 and parts[1] == "nolength":
            return self.send_without_length("/".join(parts[2:]))
        return super().do_GET()

    def send_without_length(self, relative):
        try:
            with open(self.translate_path("/" + relative), "rb") as f:
                body = f.read()
        except OSError:
            return self.send_error(404)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        # In pieces, so that the client sees the transfer going on.
        piece = max(1, len(body) // 4)
        for start in range(0, len(body), piece):
            self.wfile.write(body[start:start + piece])
            self.wfile.flush()
            time.sleep(0.1)
        self.close_connection = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", default=None)
    parser.add_argument("--auth", default="")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()

    Handler.auth = args.auth
    Handler.request_log = args.log
    handler = functools.partial(Handler, directory=args.root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(args.port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(args.port_file + ".tmp", args.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
