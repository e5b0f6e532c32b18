// lighttpd on 127.0.0.1 serving one CGI program as /form.cgi, for the browser and load
// tests. Every process started here is ended by stop().
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, copyFileSync, writeFileSync, rmSync, chmodSync } from 'node:fs';
import { createServer, connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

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

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* try the next name */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// The options of chromium.launch for the tests: headless, no network of its own.
export function browserOptions() {
  return {
    executablePath: findChromium(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  };
}

// Starts lighttpd with the program as /form.cgi; resolves to { url, stop }.
export async function serveForm(program) {
  const root = mkdtempSync(join(tmpdir(), 'astro-form-'));
  let server;
  const stop = async () => {
    if (server && server.exitCode === null && server.signalCode === null) {
      const exited = new Promise((resolve) => server.once('exit', resolve));
      server.kill('SIGTERM');
      await exited;
    }
    rmSync(root, { recursive: true, force: true });
  };
  try {
    copyFileSync(program, join(root, 'form.cgi'));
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
    return { url: `http://127.0.0.1:${port}/form.cgi`, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}

// Runs named checks, printing TAP-like lines; returns the counts.
export function checker() {
  const counts = { passed: 0, failed: 0 };
  const check = async (name, body) => {
    try {
      await body();
      counts.passed += 1;
      console.log(`ok - ${name}`);
    } catch (error) {
      counts.failed += 1;
      console.log(`not ok - ${name}\n${error.stack}`);
    }
  };
  return { check, counts };
}
