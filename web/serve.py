#!/usr/bin/env python3
"""Serves the browser build (build/web) on 127.0.0.1 with the right types for the game's files.

A file with a precompressed copy next to it (NAME.br, NAME.gz, made by web/make-page.sh) is sent
as that copy with its Content-Encoding when the browser's Accept-Encoding takes it: brotli first,
then gzip; the plain file otherwise. Every answer says Vary: Accept-Encoding. A copy not changed
since the request's If-Modified-Since is answered 304, as the plain files are, so the service
worker's install (which fetches the files the page has just fetched) costs no second download.
"""
import argparse
import email.utils
import functools
import http.server
import os

# Content-Encoding by the suffix of the precompressed copy, best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The encodings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name.strip().lower())
    return taken


class GameHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".ttf": "font/ttf",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        taken = accepted(self.headers.get("Accept-Encoding"))
        if os.path.isfile(path):
            for encoding, suffix in ENCODINGS:
                if encoding in taken and os.path.isfile(path + suffix):
                    return self.send_copy(path, path + suffix, encoding)
        return super().send_head()

    def send_copy(self, original, copy, encoding):
        f = open(copy, "rb")
        try:
            stat = os.fstat(f.fileno())
            since = self.headers.get("If-Modified-Since")
            if since and "If-None-Match" not in self.headers:
                try:
                    unchanged = int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
                except (TypeError, ValueError, IndexError, OverflowError):
                    unchanged = False
                if unchanged:
                    f.close()
                    self.send_response(304)
                    self.send_header("Content-Encoding", encoding)
                    self.end_headers()
                    return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(original))
            self.send_header("Content-Encoding", encoding)
            self.send_header("Content-Length", str(stat.st_size))
            self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def end_headers(self):
        # The service worker decides what is cached; the browser's own cache should not get in the way.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dir", default="build/web")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    handler = functools.partial(GameHandler, directory=args.dir)
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        print(f"serving {args.dir} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
