'use strict';
// A static server on 127.0.0.1 for the tests: the page's folder at /, and a
// folder of the running test's own files at /test/. Cut off, it answers
// nothing and closes every connection, as a network that is gone.
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.txt': 'text/plain; charset=utf-8', '.webmanifest': 'application/manifest+json',
                '.png': 'image/png' };

function serve(pageDir) {
  let testDir = null, cut = false;
  const requests = [];
  const server = http.createServer((req, res) => {
    if (cut) { req.socket.destroy(); return; }
    requests.push(req.url);
    const url = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const [root, rel] = url.startsWith('/test/') ? [testDir, url.slice(6)] : [pageDir, url.slice(1) || 'index.html'];
    const file = root && path.join(root, rel);
    if (!root || !file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => {
    resolve({ url: 'http://127.0.0.1:' + server.address().port + '/', close: () => server.close(),
              testDir: dir => { testDir = dir; cut = false; requests.length = 0; },
              cutOff: on => { cut = on; if (on) server.closeAllConnections(); }, requests });
  }));
}

module.exports = { serve };
