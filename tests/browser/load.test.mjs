// Load on loopback: 5,000 requests to astro-form behind lighttpd, 50 at a time, a mix of
// form GETs, form POSTs and hostile 1 MiB POSTs. Every answer must be a complete page:
// 200 for the forms, 413 for the hostile bodies. Prints the rate reached.
//
//   node load.test.mjs /path/to/astro-form [requests] [concurrency]
import http from 'node:http';
import { serveForm } from './server.mjs';

const [program, total = '5000', parallel = '50'] = process.argv.slice(2);
if (!program) throw new Error('usage: node load.test.mjs ASTRO_FORM [REQUESTS] [CONCURRENCY]');
const requests = Number(total);
const concurrency = Number(parallel);

const form = 't.day=24.&t.mon=12.&t.year=1999&t.hour=18h&t.min=5m&t.sec=30s'
  + '&p.phi.deg=5&p.phi.min=30&p.phi.sec=0&p.theta.deg=-5&p.theta.min=24&p.theta.sec=0&lat=48.2&lon=16.3';
const hostile = 'n'.repeat(1 << 20);

// Request i of the mix: every 50th a hostile body, every third a POST, else a GET.
function requestOf(i) {
  if (i % 50 === 49) return { method: 'POST', body: hostile, status: 413 };
  if (i % 3 === 0) return { method: 'POST', body: form, status: 200 };
  return { method: 'GET', query: `?${form}`, status: 200 };
}

function send(url, agent, r) {
  return new Promise((resolve, reject) => {
    const req = http.request(url + (r.query || ''), {
      method: r.method,
      agent,
      headers: r.body ? { 'Content-Type': 'application/x-www-form-urlencoded', 'Content-Length': r.body.length } : {},
    }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, body: Buffer.concat(chunks).toString('utf8') }));
      res.on('error', reject);
    });
    req.on('error', reject);
    if (r.body) req.write(r.body);
    req.end();
  });
}

const served = await serveForm(program);
const failures = [];
let started = 0;
const t0 = process.hrtime.bigint();
try {
  const agent = new http.Agent({ keepAlive: true, maxSockets: concurrency });
  const worker = async () => {
    while (started < requests) {
      const i = started++;
      const r = requestOf(i);
      try {
        const answer = await send(served.url, agent, r);
        const complete = answer.body.startsWith('<!DOCTYPE html>') && answer.body.endsWith('</html>\n');
        if (answer.status !== r.status || !complete) failures.push(`${i}: ${answer.status}, ${answer.body.length} bytes`);
      } catch (error) {
        failures.push(`${i}: ${error.message}`);
      }
    }
  };
  await Promise.all(Array.from({ length: concurrency }, worker));
  agent.destroy();
} finally {
  await served.stop();
}
const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
console.log(`${requests} requests, ${concurrency} at a time: ${(requests / seconds).toFixed(0)} per second, `
  + `${failures.length} failed`);
for (const f of failures.slice(0, 10)) console.log(`  ${f}`);
process.exit(failures.length === 0 ? 0 : 1);
