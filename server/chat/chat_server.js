// The local chat server for play and tests. The game's chat client speaks Socket.IO over
// Engine.IO 3 (websocket only), so older clients are allowed. Every record a client sends is
// relayed to the clients as "OnReceiveData" with the record as its one argument.
//
//   node chat_server.js [--port N] [--host H]    (port 0 picks a free one; default 8484)
//
// Beside the socket, on the same port, two plain HTTP calls let a test act as the other side:
//   POST /admin/emit      body: one record (JSON object); sent to every client as "OnReceiveData"
//   GET  /admin/received  every record a client sent so far: [{"event": ..., "data": {...}}]
'use strict';
const http = require('http');
const { Server } = require('socket.io');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const port = Number(option('--port', '8484'));
const host = option('--host', '127.0.0.1');

const received = [];
const server = http.createServer((req, res) => {
  const answer = (status, body) => {
    res.writeHead(status, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify(body));
  };
  if (req.method === 'GET' && req.url === '/admin/received') return answer(200, received);
  if (req.method === 'POST' && req.url === '/admin/emit') {
    let body = '';
    req.on('data', (chunk) => { body += chunk; });
    req.on('end', () => {
      let record;
      try { record = JSON.parse(body); } catch (e) { return answer(400, { error: 'not JSON' }); }
      if (!record || typeof record !== 'object' || Array.isArray(record)) {
        return answer(400, { error: 'not an object' });
      }
      io.emit('OnReceiveData', record);
      answer(200, { sent: io.engine.clientsCount });
    });
    return;
  }
  // Socket.IO answers its own path; anything else is not ours.
  if (!req.url.startsWith('/socket.io/')) answer(404, { error: 'unknown' });
});

const io = new Server(server, { allowEIO3: true, transports: ['websocket'], pingInterval: 25000, pingTimeout: 60000 });

// Who joined under which user id, so that records addressed to one user reach only that user.
const users = new Map();
function toUser(id, record) {
  for (const [socket, user] of users) if (user === id) socket.emit('OnReceiveData', record);
}

io.on('connection', (socket) => {
  console.log('client connected ' + socket.id);
  const keep = (event, data) => {
    received.push({ event, data });
    return data && typeof data === 'object' && !Array.isArray(data);
  };
  socket.on('message', (data) => { if (keep('message', data)) io.emit('OnReceiveData', data); });
  socket.on('newUserJoinChannel', (data) => {
    if (!keep('newUserJoinChannel', data)) return;
    users.set(socket, String(data.UserID || ''));
    io.emit('OnReceiveData', data);
  });
  socket.on('message_target', (data) => { if (keep('message_target', data)) toUser(String(data.UserID || ''), data); });
  socket.on('thanks_flex', (data) => { if (keep('thanks_flex', data)) toUser(String(data.UserID || ''), data); });
  socket.on('disconnect', () => { users.delete(socket); console.log('client left ' + socket.id); });
});

server.listen(port, host, () => {
  console.log('chat server listening on ' + host + ':' + server.address().port);
});
