// Clients that do not read their answer, or read it slowly: what a streamed list meets from a
// desk on a poor link, or from one that stopped reading.
import { request } from 'node:http';

/**
 * A GET whose answer is not read until `release()`: the service's side waits on it. `head`
 * resolves with the status once the answer has begun; `answered` with {status, text} once the
 * whole answer has been read (or the connection broke, text then null). `drop()` closes the
 * connection without reading.
 */
export function heldRequest(service, path, headers = {}) {
  const url = new URL(service.baseUrl + path);
  let release;
  let began;
  let req;
  const released = new Promise((resolve) => {
    release = resolve;
  });
  const head = new Promise((resolve) => {
    began = resolve;
  });
  const answered = new Promise((resolve) => {
    req = request({ hostname: url.hostname, port: url.port, path: url.pathname + url.search, headers, agent: false }, (res) => {
      began(res.statusCode);
      res.pause();
      const chunks = [];
      res.on('error', () => resolve({ status: res.statusCode, text: null }));
      res.on('aborted', () => resolve({ status: res.statusCode, text: null }));
      released.then(() => {
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => resolve({ status: res.statusCode, text: Buffer.concat(chunks).toString('utf8') }));
        res.resume();
      });
    });
    req.on('error', (e) => {
      began(0);
      resolve({ status: 0, text: null, error: String(e) });
    });
    req.end();
  });
  return { release, head, answered, drop: () => req.destroy() };
}

/**
 * A GET read at about `bytesPerSecond`: each piece that arrives is followed by a pause as long
 * as the piece takes at that pace. `head` resolves with the status; `received()` tells the bytes
 * read so far and `first` the answer's first bytes; `drop()` ends it.
 */
export function slowRequest(service, path, bytesPerSecond) {
  const url = new URL(service.baseUrl + path);
  let began;
  let received = 0;
  let first = '';
  const head = new Promise((resolve) => {
    began = resolve;
  });
  const req = request({ hostname: url.hostname, port: url.port, path: url.pathname, agent: false }, (res) => {
    began(res.statusCode);
    res.on('data', (chunk) => {
      received += chunk.length;
      if (first.length < 64) first += chunk.toString('utf8', 0, Math.min(chunk.length, 64));
      res.pause();
      setTimeout(() => res.resume(), (chunk.length / bytesPerSecond) * 1000);
    });
    res.on('error', () => {});
    res.on('aborted', () => {});
  });
  req.on('error', () => began(0));
  req.end();
  return { head, received: () => received, first: () => first, drop: () => req.destroy() };
}
