// Serves the astro-form CGI program with lighttpd on 127.0.0.1, fills and submits its form
// in headless Chromium, and checks what the page shows. Every process it starts is ended.
//
//   node form.test.mjs /path/to/astro-form
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, copyFileSync, writeFileSync, rmSync, chmodSync } from 'node:fs';
import { createServer, connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';

const formProgram = process.argv[2];
if (!formProgram) throw new Error('usage: node form.test.mjs ASTRO_FORM');

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, deadline) {
  while (Date.now() < deadline) {
    const open = await new Promise((resolve) => {
      const socket = connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.once('error', () => resolve(false));
    });
    if (open) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`lighttpd did not listen on ${port}`);
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* try the next name */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

const root = mkdtempSync(join(tmpdir(), 'astro-form-'));
let server;
let browser;
let passed = 0;
let failed = 0;

async function check(name, body) {
  try {
    await body();
    passed += 1;
    console.log(`ok - ${name}`);
  } catch (error) {
    failed += 1;
    console.log(`not ok - ${name}\n${error.stack}`);
  }
}

try {
  copyFileSync(formProgram, join(root, 'form.cgi'));
  chmodSync(join(root, 'form.cgi'), 0o755);
  const port = await freePort();
  writeFileSync(join(root, 'lighttpd.conf'), [
    `server.document-root = "${root}"`,
    `server.bind = "127.0.0.1"`,
    `server.port = ${port}`,
    `server.modules = ("mod_cgi")`,
    `server.errorlog = "${join(root, 'error.log')}"`,
    `cgi.assign = (".cgi" => "")`,
    `index-file.names = ("form.cgi")`,
    '',
  ].join('\n'));
  server = spawn(process.env.LIGHTTPD || 'lighttpd', ['-D', '-f', join(root, 'lighttpd.conf')], { stdio: 'inherit' });
  await waitForPort(port, Date.now() + 10000);

  browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const page = await browser.newPage();
  const url = `http://127.0.0.1:${port}/form.cgi`;

  // Fills the instant and the position, submits, and waits for the answer page.
  async function submit(fields) {
    for (const [name, value] of Object.entries(fields)) {
      await page.fill(`input[name="${name}"]`, value);
    }
    await Promise.all([page.waitForNavigation(), page.click('#show')]);
  }
  const instant = { 't.day': '24.', 't.mon': '12.', 't.year': '1999', 't.hour': '18h', 't.min': '5m', 't.sec': '30s' };

  await check('the page comes as ISO 8859-1 HTML with the form preset to now', async () => {
    const response = await page.goto(url);
    assert.equal(response.status(), 200);
    assert.match(response.headers()['content-type'], /^text\/html; charset=ISO-8859-1$/);
    const year = Number.parseInt(await page.inputValue('input[name="t.year"]'), 10);
    assert.equal(year, new Date().getUTCFullYear());
    assert.equal(await page.inputValue('input[name="p.phi.deg"]'), '5');
  });

  await check('a position at the celestial pole stands at the observer latitude plus refraction', async () => {
    await submit({ ...instant, 'p.phi.deg': '0', 'p.phi.min': '0', 'p.phi.sec': '0',
      'p.theta.deg': '90', 'p.theta.min': '0', 'p.theta.sec': '0' });
    // 48.2317 deg is 48 13' 54.1"; refraction at that altitude adds 51.9" (1010 mbar, 10 C).
    const position = await page.textContent('#position');
    assert.match(position, /Altitude {2}\+48\u00b0 14' 46\.0"/);
    assert.equal(await page.textContent('#riset'), "can't compute");
    assert.equal(await page.inputValue('input[name="t.day"]'), '24.');
    assert.equal(await page.inputValue('input[name="t.min"]'), '5m');
    assert.equal(await page.inputValue('input[name="p.theta.deg"]'), '90');
  });

  await check('circumpolar and never-rising positions are named', async () => {
    await submit({ ...instant, 'p.theta.deg': '80' });
    assert.equal(await page.textContent('#riset'), 'circumpolar');
    await submit({ ...instant, 'p.theta.deg': '-80' });
    assert.equal(await page.textContent('#riset'), 'never rises');
  });

  await check('an equatorial position rises and sets, and German labels follow lang=de', async () => {
    await page.goto(`${url}?lang=de`);
    await submit({ ...instant, 'p.theta.deg': '0' });
    assert.match(await page.textContent('#riset'), /^Aufgang \(UT\) \d\d:\d\d, Untergang \(UT\) \d\d:\d\d$/);
    assert.match(await page.textContent('body'), /Rektaszension/);
  });
} finally {
  if (browser) await browser.close();
  if (server && server.exitCode === null && server.signalCode === null) {
    const exited = new Promise((resolve) => server.once('exit', resolve));
    server.kill('SIGTERM');
    await exited;
  }
  rmSync(root, { recursive: true, force: true });
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
