// Serves the astro-form CGI program with lighttpd on 127.0.0.1, fills and submits its form
// in headless Chromium, and checks what the page shows: the table, the chart, the German
// page, refused values and requests, and that a submitted form wins over its address.
//
//   node form.test.mjs /path/to/astro-form [/path/to/astro-sky] [screenshot.png]
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { serveForm, browserOptions, checker } from './server.mjs';

const [formProgram, skyProgram, screenshot] = process.argv.slice(2);
if (!formProgram) throw new Error('usage: node form.test.mjs ASTRO_FORM [ASTRO_SKY] [SCREENSHOT]');

// Degrees from the page's angle text, +48° 14' 46.0".
function degrees(text) {
  const m = /^([+-])?(\d+)° (\d+)' ([\d.]+)"$/.exec(text.trim());
  assert.ok(m, `an angle: ${text}`);
  const v = Number(m[2]) + Number(m[3]) / 60 + Number(m[4]) / 3600;
  return m[1] === '-' ? -v : v;
}

// Hours from the page's text, +18h 10m 47.2s.
function hours(text) {
  const m = /^([+-])?(\d+)h (\d+)m ([\d.]+)s$/.exec(text.trim());
  assert.ok(m, `hours: ${text}`);
  const v = Number(m[2]) + Number(m[3]) / 60 + Number(m[4]) / 3600;
  return m[1] === '-' ? -v : v;
}

// Where the chart puts a direction, in its own units (320 wide, horizon radius 140 about
// the centre, north up, east left): the layout as the README describes it.
function chartPoint(azDeg, altDeg) {
  const r = 140 * (90 - altDeg) / 90;
  const a = azDeg * Math.PI / 180;
  return { x: 160 - r * Math.sin(a), y: 160 - r * Math.cos(a) };
}

const { check, counts } = checker();
const served = await serveForm(formProgram);
let browser;
try {
  browser = await chromium.launch(browserOptions());
  const page = await browser.newPage({ viewport: { width: 1240, height: 900 } });
  const { url } = served;

  async function submit(fields) {
    for (const [name, value] of Object.entries(fields)) {
      if (name === 'p.frame') await page.selectOption(`[name="${name}"]`, value);
      else await page.fill(`[name="${name}"]`, value);
    }
    await Promise.all([page.waitForNavigation(), page.click('#show')]);
  }
  const instant = { 't.day': '24.', 't.mon': '12.', 't.year': '1999', 't.hour': '18h', 't.min': '5m', 't.sec': '30s' };
  const position = (ra, dec) => ({ 'p.phi.deg': String(ra), 'p.phi.min': '0', 'p.phi.sec': '0',
    'p.theta.deg': String(dec), 'p.theta.min': '0', 'p.theta.sec': '0' });

  // The cells of the table whose caption begins with the given one (the zone of its times
  // follows), row by row, header first.
  async function table(caption) {
    return page.$$eval('table', (tables, wanted) => {
      const t = tables.find((x) => x.caption && x.caption.textContent.startsWith(`${wanted} (`));
      return t ? [...t.rows].map((row) => [...row.cells].map((c) => c.textContent)) : null;
    }, caption);
  }

  await check('the page is UTF-8 HTML5 with lang, labels for every field and a form that posts to itself', async () => {
    const response = await page.goto(url);
    assert.equal(response.status(), 200);
    assert.match(response.headers()['content-type'], /^text\/html; charset=utf-8$/);
    assert.equal(await page.getAttribute('html', 'lang'), 'en');
    assert.equal(await page.getAttribute('form', 'method'), 'post');
    assert.equal(await page.getAttribute('form', 'action'), '/form.cgi');
    const unlabelled = await page.$$eval('input:not([type=hidden]), select', (fields) =>
      fields.filter((f) => !f.getAttribute('aria-label') && !f.closest('label')).map((f) => f.name));
    assert.deepEqual(unlabelled, []);
    assert.equal(await page.$('script'), null);
    const year = Number.parseInt(await page.inputValue('input[name="t.year"]'), 10);
    assert.equal(year, new Date().getUTCFullYear());
  });

  await check('a position at the celestial pole of date stands at the observer latitude plus refraction', async () => {
    await submit({ ...instant, ...position(0, 90), 'p.frame': 'date' });
    // 48.2317 deg is 48 13' 54.1"; refraction at that altitude adds 54.3" (Saemundsson's formula
    // at 1010 hPa and 10 C, as for the bodies).
    const rows = await table('The position typed');
    assert.equal(rows[0][2], 'Altitude');
    assert.equal(rows[1][2], '+48° 14\' 48.4"');
    assert.equal(rows[1][3], 'always up');
    assert.equal(await page.inputValue('input[name="t.min"]'), '5m');
    assert.equal(await page.inputValue('input[name="p.theta.deg"]'), '90');
  });

  await check('the table shows the numbers of astro-sky --format json for the same instant and observer', async () => {
    assert.ok(skyProgram, 'the path of astro-sky is given');
    await page.goto(url);
    await submit({ ...instant, ...position(3, 30), lat: '-33.9', lon: '18.4' });
    const json = JSON.parse(execFileSync(skyProgram, ['--lat', '-33.9', '--lon', '18.4', '--at', '1999-12-24T18:05:30Z',
      '--tz', 'UTC', '--format', 'json']).toString());
    const rows = await table('The Sun, the Moon and the planets');
    const col = (name) => rows[0].indexOf(name);
    let compared = 0;
    for (const body of json.bodies) {
      const row = rows.find((r) => r[0] === body.name);
      assert.ok(row, `a row for ${body.name}`);
      if (body.altitude === null) { assert.equal(row[col('Altitude')], '-'); continue; }
      // The text rounds to 0.1 s of time and 0.1 arcsec.
      assert.ok(Math.abs(hours(row[col('RA')]) * 15 - body.topocentric.ra) < 0.1 / 240 * 1.01, `${body.name} RA`);
      assert.ok(Math.abs(degrees(row[col('Dec')]) - body.topocentric.dec) < 0.05 / 3600 * 1.01, `${body.name} Dec`);
      assert.ok(Math.abs(degrees(row[col('Azimuth')]) - body.azimuth) < 0.05 / 3600 * 1.01, `${body.name} azimuth`);
      assert.ok(Math.abs(degrees(row[col('Altitude')]) - body.altitude_refracted) < 0.05 / 3600 * 1.01,
        `${body.name} altitude`);
      // The Moon's distance in whole km, the others' in AU to 1e-6.
      const distance = row[col('Distance')];
      if (distance.endsWith(' km')) {
        assert.ok(Math.abs(Number.parseFloat(distance) - body.distance_km) <= 0.5, `${body.name} distance ${distance}`);
      } else {
        assert.ok(Math.abs(Number.parseFloat(distance) - body.distance_au) < 0.5e-6, `${body.name} distance ${distance}`);
      }
      // Rise, transit and set in UTC, to the minute.
      for (const [key, name] of [['rise', 'Rise'], ['transit', 'Transit'], ['set', 'Set']]) {
        if (body[key] === null) continue;
        const minute = new Date(Math.round(Date.parse(body[key]) / 60000) * 60000).toISOString().slice(11, 16);
        assert.equal(row[col(name)], minute, `${body.name} ${key}`);
      }
      compared += 1;
    }
    assert.equal(compared, 9, 'all nine bodies compared');
  });

  await check('each body and the typed position stand on the chart where their azimuth and altitude put them', async () => {
    await submit({ ...instant, ...position(3, 30), lat: '48.2317', lon: '16.3383' });
    const marks = await page.$$eval('svg.chart', ([svg]) => {
      const box = svg.getBoundingClientRect();
      return {
        box: { left: box.left, top: box.top, width: box.width },
        marks: [...svg.querySelectorAll('g.mark')].map((g) => {
          const c = g.querySelector('circle').getBoundingClientRect();
          return { title: g.querySelector('title').textContent, x: c.left + c.width / 2, y: c.top + c.height / 2 };
        }),
      };
    });
    const scale = marks.box.width / 320;
    let above = 0;
    for (const caption of ['The Sun, the Moon and the planets', 'The position typed']) {
      const rows = await table(caption);
      assert.ok(rows, `a table "${caption}"`);
      const az = rows[0].indexOf('Azimuth');
      const alt = rows[0].indexOf('Altitude');
      for (const row of rows.slice(1)) {
        if (row[alt] === '-') continue; // a body without a place yet (the table says so)
        const altitude = degrees(row[alt]);
        const mark = marks.marks.find((m) => m.title === row[0]);
        if (altitude < 0) { assert.equal(mark, undefined, `${row[0]} is below the horizon`); continue; }
        assert.ok(mark, `a mark for ${row[0]}`);
        const p = chartPoint(degrees(row[az]), altitude);
        assert.ok(Math.abs(marks.box.left + p.x * scale - mark.x) < 2, `${row[0]} x ${mark.x}`);
        assert.ok(Math.abs(marks.box.top + p.y * scale - mark.y) < 2, `${row[0]} y ${mark.y}`);
        above += 1;
      }
    }
    // On 1999-12-24 18:05 UTC Mars, Jupiter, Saturn and Uranus are up in Vienna, and the position.
    assert.ok(above >= 5, `${above} marks above the horizon`);
    if (screenshot) await page.screenshot({ path: screenshot, fullPage: true });
  });

  await check('the German page has German labels and messages', async () => {
    await page.goto(`${url}?lang=de`);
    assert.equal(await page.getAttribute('html', 'lang'), 'de');
    assert.match(await page.textContent('form'), /Rektaszension/);
    assert.match(await page.textContent('form'), /Länge/);
    await submit({ ...instant, ...position(5, 10) });
    assert.ok(await table('Sonne, Mond und Planeten'), 'the German table');
    assert.deepEqual(await page.$$eval('svg.chart .compass text', (t) => t.map((x) => x.textContent)),
      ['N', 'O', 'S', 'W']);
    await submit({ ...instant, ...position(5, 95) });
    assert.equal(await page.getAttribute('html', 'lang'), 'de');
    assert.match(await page.textContent('.refused'), /^Deklination muss zwischen -90 und 90 liegen; erhalten: 95$/);
  });

  await check('values out of range are refused with a message and not computed', async () => {
    await page.goto(url);
    for (const [fields, message] of [
      [{ ...position(5, 95) }, /^Declination must lie between -90 and 90; got 95$/],
      [{ ...position(1e20, 0) }, /^Right ascension must lie between 0 and 24; got 1e\+20$/],
      [{ 'p.theta.sec': 'inf' }, /^Declination is not a number: 'inf'$/],
      [{ lat: '91' }, /^Latitude \[°, north \+\] must lie between -90 and 90; got 91$/],
      [{ lon: '<b>x</b>' }, /^Longitude \[°, east \+\] is not a number: '<b>x<\/b>'$/],
      [{ lon: '16.3x' }, /^Longitude \[°, east \+\] is not a number: '16.3x'$/],
      [{ tz: 'Mars/Olympus' }, /^Time zone is not a name such as Europe\/Vienna: 'Mars\/Olympus'$/],
      [{ 't.hour': '99h' }, /^Date \(hour\) must lie between 0 and 23; got 99$/],
    ]) {
      await page.goto(url);
      await submit({ ...instant, ...position(5, 10), ...fields });
      assert.match(await page.textContent('.refused'), message);
      // The library's labels are bold; typed markup must not add any bold text.
      assert.equal(await page.$$eval('b', (bs) => bs.filter((b) => b.textContent === 'x').length), 0);
    }
    await page.goto(url);
    await submit({ ...instant, ...position(5, 10), lon: '<b>x</b>' });
    assert.equal(await page.inputValue('input[name="lon"]'), '<b>x</b>', 'the refused text is shown as typed');
    // The position alone refused: the table of the typed position is left out.
    await page.goto(url);
    await submit({ ...instant, ...position(5, 95) });
    assert.equal(await table('The position typed'), null);
  });

  await check('a form opened with values in its address sends what the user typed', async () => {
    const query = new URLSearchParams({ ...instant, ...position(0, 80) });
    await page.goto(`${url}?${query}`);
    assert.equal(await page.inputValue('input[name="p.theta.deg"]'), '80');
    await submit({ 'p.theta.deg': '-80' });
    assert.equal(await page.inputValue('input[name="p.theta.deg"]'), '-80');
    const rows = await table('The position typed');
    assert.equal(rows[1][3], 'always down');
  });

  await check('a body over 4 kB is answered with 413 and a complete page', async () => {
    const response = await page.request.post(url, {
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      data: 'x='.padEnd(5000, 'x'),
    });
    assert.equal(response.status(), 413);
    const body = await response.text();
    assert.match(body, /^<!DOCTYPE html>/);
    assert.match(body, /<\/html>\n$/);
  });

  await check('a form content type in other letter case with a charset is read', async () => {
    const response = await page.request.post(url, {
      headers: { 'Content-Type': 'Application/X-WWW-Form-URLEncoded; Charset=UTF-8' },
      data: 'lang=de',
    });
    assert.equal(response.status(), 200);
    assert.match(await response.text(), /<html lang="de">/);
  });
} finally {
  if (browser) await browser.close();
  await served.stop();
}

console.log(`${counts.passed} passed, ${counts.failed} failed`);
process.exit(counts.failed === 0 ? 0 : 1);
