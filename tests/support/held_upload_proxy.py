#!/usr/bin/env python3
"""A stand-in for the network between the game and the local game server: every request is passed
on, but player data uploads are held and never answered, as when the connection dies in flight.
Usage: held_upload_proxy.py SERVER_PORT PORT_FILE PATHS_FILE. It listens on a free port, writes that
port to PORT_FILE, and appends each request's path to PATHS_FILE in the order they come, after
"held " for an upload it holds and "passed " for the others."""
import http.client
import http.server
import os
import sys
import threading

server_port = int(sys.argv[1])
port_file, paths_file = sys.argv[2], sys.argv[3]
log_lock = threading.Lock()
HELD = ("/userdata/setAll", "/userdata/setElements")
HOP = {"connection", "keep-alive", "transfer-encoding", "content-length", "proxy-connection"}
never = threading.Event()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def relay(self):
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        held = self.path.split("?")[0].endswith(HELD)
        with log_lock, open(paths_file, "a") as paths:
            paths.write(("held " if held else "passed ") + self.path + "\n")
        if held:
            never.wait()
            return
        upstream = http.client.HTTPConnection("127.0.0.1", server_port, timeout=60)
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP and k.lower() != "expect"}
        upstream.request(self.command, self.path, body=body, headers=headers)
        answer = upstream.getresponse()
        data = answer.read()
        self.send_response(answer.status)
        for k, v in answer.getheaders():
            if k.lower() not in HOP:
                self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
        upstream.close()

    do_GET = do_POST = do_PUT = do_DELETE = relay


proxy = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
proxy.daemon_threads = True
with open(port_file + ".tmp", "w") as out:
    out.write(str(proxy.server_address[1]))
os.replace(port_file + ".tmp", port_file)
proxy.serve_forever()
