// The peer of places_bench's nine_bodies_from_utc in astronomy-engine (npm): the Sun, the Moon
// and the seven planets at one instant (2024-03-20 21:00 UTC), seen from Vienna, topocentric
// apparent of date with the airless horizon, repeated; the shortest of the rounds. Prints one
// JSON line of microseconds for the nine together.
//
//   node bench/astronomy_engine_nine_bodies.js <repetitions> <directory holding node_modules>
'use strict';
const path = require('path');

const repetitions = Number(process.argv[2]);
const Astronomy = require(path.join(process.argv[3], 'node_modules', 'astronomy-engine'));
const observer = new Astronomy.Observer(48.2082, 16.3738, 190.0);
const when = new Date(Date.UTC(2024, 2, 20, 21, 0, 0));
const bodies = [Astronomy.Body.Sun, Astronomy.Body.Moon, Astronomy.Body.Mercury, Astronomy.Body.Venus,
                Astronomy.Body.Mars, Astronomy.Body.Jupiter, Astronomy.Body.Saturn, Astronomy.Body.Uranus,
                Astronomy.Body.Neptune];

function nineBodies() {
    const time = Astronomy.MakeTime(when);
    let sum = 0;
    for (const body of bodies) {
        const eq = Astronomy.Equator(body, time, observer, true, true);
        const hor = Astronomy.Horizon(time, observer, eq.ra, eq.dec, null);
        sum += hor.altitude + hor.azimuth;
    }
    return sum;
}

let shortest = Infinity, sum = 0;
for (let round = 0; round < 5; ++round) {
    const began = process.hrtime.bigint();
    for (let i = 0; i < repetitions; ++i) sum += nineBodies();
    shortest = Math.min(shortest, Number(process.hrtime.bigint() - began) / 1e3 / repetitions);
}
if (!Number.isFinite(sum)) throw new Error('no places');
console.log(JSON.stringify({
    version: require(path.join(process.argv[3], 'node_modules', 'astronomy-engine', 'package.json')).version,
    nine_bodies: shortest,
}));
