// The local chat server for play and tests. The game's chat client speaks Socket.IO over
// Engine.IO 3 (websocket only), so older clients are allowed. Every record a client sends is
// relayed to the clients as "OnReceiveData" with the record as its one argument.
//
//   node chat_server.js [--port N] [--host H] [--admin-secret-file F]
//     (port 0 picks a free one; default 8484)
//
// Beside the socket, on the same port, two plain HTTP calls let a test act as the other side,
// from loopback only and with the admin secret in the "adminsecret" header (taken from
// CHAT_SERVER_ADMIN_SECRET, else made at start and written, owner only, to the secret file):
//   POST /admin/emit      body: one record (JSON object); sent to every client as "OnReceiveData"
//   GET  /admin/received  the newest records the clients sent and the server took: [{"event": ..., "data": {...}}]
//
// No client can take it down: every packet is measured for size and nesting before it is parsed,
// a socket that sends too much too fast is closed, and what it keeps is bounded.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const parser = require('socket.io-parser');
const { Server } = require('socket.io');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const port = Number(option('--port', '8484'));
const host = option('--host', '127.0.0.1');

// A record is one flat object of seven short texts; these leave room and no more.
const MAX_PACKET_BYTES = 64 * 1024;
const MAX_PACKET_DEPTH = 8;      // the packet's array and the record inside it
const MAX_ADMIN_BODY_BYTES = 64 * 1024;
const MAX_KEPT_RECORDS = 1000;
const MAX_KEPT_BYTES = 8 * 1024 * 1024;
const FLOOD_BURST = 30;          // records a socket may send at once
const FLOOD_PER_SECOND = 10;     // and the rate at which that allowance comes back
const USER_ID = /^[A-Za-z0-9_.-]{1,64}$/;
const NO_NICK = 'UnKnown';

/// The deepest nesting of brackets outside strings, stopping as soon as it passes `limit`.
function depthOver(text, limit) {
  let depth = 0;
  let inString = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 92) ++i;              // backslash: skip what it escapes
      else if (c === 34) inString = false;
    } else if (c === 34) {
      inString = true;
    } else if (c === 91 || c === 123) {
      if (++depth > limit) return true;
    } else if (c === 93 || c === 125) {
      --depth;
    }
  }
  return false;
}

// The stock parser behind a gate: a packet too large, too deep or binary is refused before it
// is read, which makes the connection close.
class BoundedDecoder extends parser.Decoder {
  add(packet) {
    if (typeof packet !== 'string') throw new Error('binary packets are not taken');
    if (Buffer.byteLength(packet) > MAX_PACKET_BYTES) throw new Error('packet too large');
    if (depthOver(packet, MAX_PACKET_DEPTH)) throw new Error('packet nested too deep');
    return super.add(packet);
  }
}
const boundedParser = { ...parser, Decoder: BoundedDecoder };

function adminSecret() {
  if (process.env.CHAT_SERVER_ADMIN_SECRET) return process.env.CHAT_SERVER_ADMIN_SECRET;
  const file = option('--admin-secret-file', 'chat_server.admin');
  const secret = crypto.randomBytes(32).toString('hex');
  fs.writeFileSync(file, secret + '\n', { mode: 0o600 });
  fs.chmodSync(file, 0o600);
  console.log('admin secret written to ' + file);
  return secret;
}
const secret = Buffer.from(adminSecret());

function isAdmin(req) {
  const address = req.socket.remoteAddress || '';
  const loopback = address === '127.0.0.1' || address === '::1' || address === '::ffff:127.0.0.1';
  const given = Buffer.from(String(req.headers.adminsecret || ''));
  return loopback && given.length === secret.length && crypto.timingSafeEqual(given, secret);
}

// The newest records the clients sent, bounded in count and in bytes.
const received = [];
let receivedBytes = 0;
function keep(event, data) {
  const size = Buffer.byteLength(JSON.stringify(data));
  received.push({ event, data, size });
  receivedBytes += size;
  while (received.length > MAX_KEPT_RECORDS || receivedBytes > MAX_KEPT_BYTES)
    receivedBytes -= received.shift().size;
}

const server = http.createServer((req, res) => {
  const answer = (status, body) => {
    res.writeHead(status, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify(body));
  };
  // Socket.IO answers its own path.
  if (req.url.startsWith('/socket.io/')) return;
  if (!req.url.startsWith('/admin/')) return answer(404, { error: 'unknown' });
  if (!isAdmin(req)) {
    res.setHeader('Connection', 'close');
    answer(403, { error: 'admin needs loopback and the secret' });
    req.resume();
    return;
  }
  if (req.method === 'GET' && req.url === '/admin/received') {
    return answer(200, received.map(({ event, data }) => ({ event, data })));
  }
  if (req.method === 'POST' && req.url === '/admin/emit') {
    const chunks = [];
    let size = 0;
    let refused = false;
    req.on('data', (chunk) => {
      if (refused) return;
      size += chunk.length;
      if (size > MAX_ADMIN_BODY_BYTES) {
        refused = true;
        res.setHeader('Connection', 'close');
        answer(413, { error: 'body too large' });
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => {
      if (refused) return;
      const body = Buffer.concat(chunks).toString('utf8');
      if (depthOver(body, MAX_PACKET_DEPTH - 1)) return answer(400, { error: 'nested too deep' });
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
  answer(404, { error: 'unknown' });
});

const io = new Server(server, {
  allowEIO3: true,
  transports: ['websocket'],
  pingInterval: 25000,
  pingTimeout: 60000,
  maxHttpBufferSize: MAX_PACKET_BYTES,
  parser: boundedParser,
});

// Which player each socket speaks for, bound by its first record that names a sender; a user id
// and a nickname are each held by one player's sockets at a time.
const players = new Map(); // socket -> { id, nick }
function holderOf(field, value) {
  for (const [socket, player] of players) if (player[field] === value) return socket;
  return null;
}
function toUser(id, record) {
  for (const [socket, player] of players) if (player.id === id) socket.emit('OnReceiveData', record);
}

/// A record is one object; the fields that name a player are texts.
function isRecord(data) {
  if (!data || typeof data !== 'object' || Array.isArray(data)) return false;
  return ['UserID', 'UserNick'].every((f) => !(f in data) || typeof data[f] === 'string');
}

io.on('connection', (socket) => {
  console.log('client connected ' + socket.id);
  let allowance = FLOOD_BURST;
  let checked = Date.now();
  const refuse = (why) => {
    console.log('refused ' + socket.id + ': ' + why);
    socket.disconnect(true);
    return false;
  };
  const take = (event, data) => {
    const now = Date.now();
    allowance = Math.min(FLOOD_BURST, allowance + ((now - checked) / 1000) * FLOOD_PER_SECOND);
    checked = now;
    if (allowance < 1) return refuse('too many records');
    allowance -= 1;
    if (!isRecord(data)) return refuse('not a record');
    return true;
  };
  // The sender of "message" and "newUserJoinChannel" is the record's UserID: the first one binds
  // the socket to that player, and every later one must name the same. A record without one
  // speaks for nobody (the game shows no such record) and binds nothing.
  const asSender = (data) => {
    if (!('UserID' in data) && !('UserNick' in data)) return true;
    const nick = data.UserNick && data.UserNick !== NO_NICK ? data.UserNick : null;
    let player = players.get(socket);
    if (!player) {
      const id = data.UserID || '';
      if (!USER_ID.test(id)) return refuse('no user id');
      if (holderOf('id', id)) return refuse('user ' + id + ' is another socket\'s');
      player = { id, nick: null };
      players.set(socket, player);
    } else if (data.UserID !== player.id) {
      return refuse('sent as ' + data.UserID + ' while it is ' + player.id);
    }
    return asNick(player, nick);
  };
  // The nickname binds the same way, at the first record that carries one.
  const asNick = (player, nick) => {
    if (!nick) return true;
    if (!player.nick) {
      const holder = holderOf('nick', nick);
      if (holder && players.get(holder).id !== player.id) return refuse('nickname ' + nick + ' is another player\'s');
      player.nick = nick;
    } else if (nick !== player.nick) {
      return refuse('sent as ' + nick + ' while it is ' + player.nick);
    }
    return true;
  };
  socket.on('message', (data) => {
    if (!take('message', data) || !asSender(data)) return;
    keep('message', data);
    io.emit('OnReceiveData', data);
  });
  socket.on('newUserJoinChannel', (data) => {
    if (!take('newUserJoinChannel', data) || !asSender(data)) return;
    keep('newUserJoinChannel', data);
    io.emit('OnReceiveData', data);
  });
  // These two name the addressed user, not the sender: only the nickname is the sender's.
  const addressed = (event) => (data) => {
    if (!take(event, data)) return;
    const player = players.get(socket);
    const nick = data.UserNick && data.UserNick !== NO_NICK ? data.UserNick : null;
    if (player && !asNick(player, nick)) return;
    keep(event, data);
    toUser(String(data.UserID || ''), data);
  };
  socket.on('message_target', addressed('message_target'));
  socket.on('thanks_flex', addressed('thanks_flex'));
  socket.on('disconnect', () => { players.delete(socket); console.log('client left ' + socket.id); });
});

server.listen(port, host, () => {
  console.log('chat server listening on ' + host + ':' + server.address().port);
});
