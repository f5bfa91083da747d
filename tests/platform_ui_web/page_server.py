#!/usr/bin/env python3
"""A small HTTP server for the web view tests: serves the files of a folder
on 127.0.0.1, answers /redirect?to=<address> with a 302 to that address and
/status?code=<n> with a page of its own under that status, and logs every
request as "<Host header> <path>" on standard error."""
import http.server
import sys
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/redirect":
            target = urllib.parse.parse_qs(url.query).get("to", [""])[0]
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if url.path == "/status":
            code = int(urllib.parse.parse_qs(url.query).get("code", ["500"])[0])
            body = ("<html><head><title>status %d</title></head>"
                    "<body>the host's own page</body></html>" % code).encode()
            self.send_response(code)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def log_request(self, code="-", size="-"):
        sys.stderr.write("%s %s\n" % (self.headers.get("Host", ""), self.path))
        sys.stderr.flush()


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.serve_forever()


if __name__ == "__main__":
    main()
