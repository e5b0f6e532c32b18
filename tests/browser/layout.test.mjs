// The page as a person uses it on a phone (400 px wide) and on desktops (1,200 and 1,600
// px), in headless Chromium behind lighttpd: nothing wider than the screen, the chart as
// wide as the screen allows, its labels apart and inside it, the now button, the zone of
// every table, and the German page without English words.
//
//   node layout.test.mjs /path/to/astro-form
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { serveForm, browserOptions, checker } from './server.mjs';

const [formProgram] = process.argv.slice(2);
if (!formProgram) throw new Error('usage: node layout.test.mjs ASTRO_FORM');

// A crowded sky: on 2000-05-17 the Sun, Mercury, Venus, Jupiter and Saturn stand within
// some 25 degrees of each other, seen from Vienna at noon with the Moon up; the typed
// position is Aldebaran's J2000 place among them.
const crowded = {
  't.day': '17.', 't.mon': '5.', 't.year': '2000', 't.hour': '12h', 't.min': '0m', 't.sec': '0s',
  'p.phi.deg': '4', 'p.phi.min': '35', 'p.phi.sec': '55.2', 'p.theta.deg': '16', 'p.theta.min': '30',
  'p.theta.sec': '33', lat: '48.2317', lon: '16.3383', tz: 'Europe/Vienna',
};
// A night sky full of named stars: Vienna on 1999-12-24 at 23:05 local time.
const night = { ...crowded, 't.day': '24.', 't.mon': '12.', 't.year': '1999', 't.hour': '23h', 't.min': '5m' };

// The English words of the English page's labels, captions, messages and units: none may
// stand on the German page as a word of its own.
const englishWords = ['Instant', 'Now', 'Observer', 'Place', 'Latitude', 'Longitude', 'north', 'east', 'Time zone',
  'Horizon', 'altitude', 'Coordinates', 'catalogue', 'of date', 'true equator', 'equinox', 'Right ascension',
  'Rectascension', 'Declination', 'hours', 'minutes', 'seconds', 'degrees', 'Show', 'Where is it',
  'The Sun', 'the Moon', 'planets', 'Body', 'Sun', 'Moon', 'Mercury', 'Neptune', 'RA', 'Dec', 'Azimuth',
  'Altitude', 'Distance', 'Lit', 'Const', 'Rise', 'Transit', 'Set', 'always up', 'always down', 'AU',
  'times in', 'The next eclipses', 'Eclipse', 'Greatest', 'here', 'Magnitude', 'lunar', 'solar', 'total',
  'partial', 'penumbral', 'annular', 'eclipse', 'none in the next', 'The position typed', 'position',
  'The sky above the observer', 'Day', 'Month', 'Year', 'Hour', 'Second', 'Date', 'must lie between',
  'is not a number', 'is no day of the calendar', 'Julian', 'Gregorian', 'got'];

const { check, counts } = checker();
const served = await serveForm(formProgram);
let browser;
try {
  browser = await chromium.launch(browserOptions());
  const { url } = served;

  async function open(width, query) {
    const page = await browser.newPage({ viewport: { width, height: 800 } });
    await page.goto(`${url}?${new URLSearchParams(query)}`);
    return page;
  }

  // The elements that stick out of the viewport sideways, and the page's scroll width.
  async function overflow(page) {
    return page.evaluate(() => {
      const width = window.innerWidth;
      const outside = [...document.body.querySelectorAll('*')].filter((e) => {
        const box = e.getBoundingClientRect();
        if (box.width === 0 && box.height === 0) return false; // not laid out (hidden)
        return box.left < -0.5 || box.right > width + 0.5;
      }).map((e) => `${e.tagName.toLowerCase()}${e.className ? `.${e.className}` : ''} ${e.textContent.slice(0, 30)}`);
      return { scroll: document.documentElement.scrollWidth, width, outside };
    });
  }

  // The chart's box and the boxes of its texts (labels and compass), in page pixels.
  async function chartLabels(page) {
    return page.$eval('svg.chart', (svg) => {
      const b = svg.getBoundingClientRect();
      return {
        chart: { left: b.left, top: b.top, right: b.right, bottom: b.bottom, width: b.width },
        labels: [...svg.querySelectorAll('text')].map((t) => {
          const r = t.getBoundingClientRect();
          return { text: t.textContent, compass: !!t.closest('.compass'), left: r.left, top: r.top, right: r.right,
            bottom: r.bottom };
        }),
      };
    });
  }

  // 1,600 px too: there the table of the bodies is a table, not blocks.
  for (const [width, least] of [[400, 320], [1200, 600], [1600, 600]]) {
    for (const [name, query] of [['the crowded day sky', crowded], ['the night with its stars', night],
      ['the German page', { ...night, lang: 'de' }], ['the empty form', {}],
      ['a refused day', { ...crowded, 't.day': '31.', 't.mon': '2.' }]]) {
      await check(`${width} px, ${name}: nothing is wider than the screen`, async () => {
        const page = await open(width, query);
        const o = await overflow(page);
        assert.ok(o.scroll <= o.width, `scrollWidth ${o.scroll} > ${o.width}`);
        assert.deepEqual(o.outside, []);
        await page.close();
      });
    }

    for (const [name, query] of [['the crowded day sky', crowded], ['the night with its stars', night]]) {
      await check(`${width} px, ${name}: the chart is at least ${least} px wide, its labels apart and inside it`,
        async () => {
          const page = await open(width, query);
          const { chart, labels } = await chartLabels(page);
          assert.ok(chart.width >= least, `chart ${chart.width} px wide`);
          assert.ok(labels.length >= 6, `${labels.length} labels`);
          // The horizon: radius 140 of the chart's 320 about its centre.
          const scale = chart.width / 320;
          const cx = chart.left + 160 * scale;
          const cy = chart.top + 160 * scale;
          for (const l of labels) {
            assert.ok(l.left >= chart.left - 0.5 && l.right <= chart.right + 0.5 && l.top >= chart.top - 0.5
              && l.bottom <= chart.bottom + 0.5, `${l.text} is cut at the edge`);
            if (l.compass) continue; // N E S W stand outside the horizon
            for (const x of [l.left, l.right]) {
              for (const y of [l.top, l.bottom]) {
                assert.ok(Math.hypot(x - cx, y - cy) <= 140 * scale + 0.5, `${l.text} crosses the horizon`);
              }
            }
          }
          for (let i = 0; i < labels.length; ++i) {
            for (let k = i + 1; k < labels.length; ++k) {
              const a = labels[i];
              const b = labels[k];
              const apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
              assert.ok(apart, `"${a.text}" and "${b.text}" overlap`);
            }
          }
          await page.close();
        });
    }
  }

  await check('the crowded sky still labels the Sun, the planets near it and the typed position', async () => {
    const page = await open(1200, crowded);
    const texts = (await chartLabels(page)).labels.map((l) => l.text);
    for (const name of ['Sun', 'Venus', 'Jupiter', 'Saturn', 'position']) assert.ok(texts.includes(name), name);
    await page.close();
  });

  await check('the now button fills the instant with the clock time of the chosen zone', async () => {
    const page = await open(400, { ...crowded, tz: 'Australia/Sydney' });
    const before = Date.now();
    await Promise.all([page.waitForNavigation(), page.click('#now')]);
    const after = Date.now();
    const field = async (key) => Number.parseFloat(await page.inputValue(`input[name="t.${key}"]`));
    const [day, month, year, hour, minute, second] = await Promise.all(
      ['day', 'mon', 'year', 'hour', 'min', 'sec'].map(field));
    // The clock of Sydney as the fields show it, read back as UTC: within the click.
    const parts = (t) => Object.fromEntries(new Intl.DateTimeFormat('en-GB', {
      timeZone: 'Australia/Sydney', hourCycle: 'h23', year: 'numeric', month: 'numeric', day: 'numeric',
      hour: 'numeric', minute: 'numeric', second: 'numeric',
    }).formatToParts(new Date(t)).map((p) => [p.type, Number(p.value)]));
    const clock = (p) => Date.UTC(p.year, p.month - 1, p.day, p.hour, p.minute, p.second);
    const shown = Date.UTC(year, month - 1, day, hour, minute, Math.floor(second));
    assert.ok(shown >= clock(parts(before)) - 1000 && shown <= clock(parts(after)) + 1000,
      `shown ${new Date(shown).toISOString()} (Sydney clock), between ${new Date(clock(parts(before))).toISOString()}`);
    assert.equal(await page.inputValue('input[name="tz"]'), 'Australia/Sydney');
    assert.match(await page.textContent('legend'), /\(Australia\/Sydney\)/);
    await page.close();
  });

  await check('Enter in a field shows what was typed, not now', async () => {
    const page = await open(1200, crowded);
    await page.fill('input[name="lat"]', '-33.9');
    await Promise.all([page.waitForNavigation(), page.press('input[name="lat"]', 'Enter')]);
    assert.equal(await page.inputValue('input[name="t.year"]'), '2000');
    assert.equal(await page.inputValue('input[name="lat"]'), '-33.9');
    await page.close();
  });

  await check('every table names the zone of its times', async () => {
    for (const lang of ['en', 'de']) {
      const page = await open(1200, { ...crowded, lang });
      const captions = await page.$$eval('table caption', (c) => c.map((x) => x.textContent));
      assert.ok(captions.length >= 3, `${captions.length} tables`);
      for (const c of captions) assert.match(c, /\((times|Zeiten) in Europe\/Vienna\)$/, c);
      await page.close();
    }
  });

  await check('the German page has no English word, in its text, its labels and its messages', async () => {
    // The form, the tables, the chart; and the messages of refused values.
    for (const query of [{ ...night, lang: 'de' }, { ...crowded, lang: 'de', 't.day': '31.', 't.mon': '2.' },
      { ...crowded, lang: 'de', 'p.phi.deg': '25', lat: 'x', hz: '91' }]) {
      const page = await open(1200, query);
      const text = await page.evaluate(() => [document.body.innerText,
        ...[...document.querySelectorAll('[aria-label],[placeholder],[data-label]')].flatMap((e) =>
          [e.getAttribute('aria-label'), e.getAttribute('placeholder'), e.getAttribute('data-label')]),
        ...[...document.querySelectorAll('title')].map((t) => t.textContent)].join('\n'));
      const found = englishWords.filter((w) => new RegExp(`(^|[^\\p{L}])${w}($|[^\\p{L}])`, 'u').test(text));
      assert.deepEqual(found, [], `English on the German page (${query['t.day']})`);
      await page.close();
    }
  });
} finally {
  if (browser) await browser.close();
  await served.stop();
}

console.log(`${counts.passed} passed, ${counts.failed} failed`);
process.exit(counts.failed === 0 ? 0 : 1);
