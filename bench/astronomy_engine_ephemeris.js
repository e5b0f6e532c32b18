// The peer of bench/python_ephemeris.py in astronomy-engine (npm): Mars and the Moon at n
// hourly instants from 2024-01-01, seen from Vienna, topocentric apparent of date with the
// airless horizon, timed in one process. Prints one JSON line of microseconds per instant.
//
//   node bench/astronomy_engine_ephemeris.js <instants> <directory holding node_modules>
'use strict';
const path = require('path');

const n = Number(process.argv[2]);
const Astronomy = require(path.join(process.argv[3], 'node_modules', 'astronomy-engine'));
const observer = new Astronomy.Observer(48.2082, 16.3738, 190.0);
const start = Date.UTC(2024, 0, 1);

function perInstant(body) {
    const began = process.hrtime.bigint();
    let sum = 0;
    for (let i = 0; i < n; ++i) {
        const time = Astronomy.MakeTime(new Date(start + i * 3600e3));
        const eq = Astronomy.Equator(body, time, observer, true, true);
        const hor = Astronomy.Horizon(time, observer, eq.ra, eq.dec, null);
        sum += hor.altitude;
    }
    const us = Number(process.hrtime.bigint() - began) / 1e3 / n;
    if (!Number.isFinite(sum)) throw new Error('no places');
    return us;
}

console.log(JSON.stringify({
    version: require(path.join(process.argv[3], 'node_modules', 'astronomy-engine', 'package.json')).version,
    mars: perInstant(Astronomy.Body.Mars),
    moon: perInstant(Astronomy.Body.Moon),
}));
