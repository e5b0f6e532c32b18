"""Where the Sun, the Moon and the planets stand: the sky library from Python.

Angles in degrees, distances in AU and km, instants as timezone-aware datetimes, ISO 8601
text with an offset, or numpy.datetime64 in UTC.
"""
import datetime
import os
from typing import Dict, Iterator, List, NamedTuple, Optional, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

When = Union[datetime.datetime, str, np.datetime64]
JulianDates = Union[float, npt.ArrayLike]

BODIES: Tuple[str, ...]

class Instant:
    """One instant in the time scales: Julian dates [d] and offsets [s]."""
    @property
    def utc(self) -> float: ...
    @property
    def tai(self) -> float: ...
    @property
    def tt(self) -> float: ...
    @property
    def tdb(self) -> float: ...
    @property
    def ut1(self) -> float: ...
    @property
    def delta_t(self) -> float: ...
    @property
    def delta_t_uncertainty(self) -> float: ...

class Observer:
    """A geodetic place (degrees, east positive; height [m]) and the air (hPa, deg C)."""
    def __init__(self, latitude: float, longitude: float, height: float = 0.0,
                 pressure: float = 1010.0, temperature: float = 10.0) -> None: ...
    @property
    def latitude(self) -> float: ...
    @property
    def longitude(self) -> float: ...
    @property
    def height(self) -> float: ...
    @property
    def pressure(self) -> float: ...
    @property
    def temperature(self) -> float: ...

class Location(Observer):
    """An Observer at a principal location of the time zones, with its name and zone; every
    function that takes an Observer takes it."""
    @property
    def name(self) -> str: ...
    @property
    def zone(self) -> str: ...
    @property
    def tzinfo(self) -> datetime.tzinfo: ...

def place(name: str, *, height: float = 0.0, pressure: float = 1010.0, temperature: float = 10.0) -> Location:
    """The principal location of a time zone from the system's zone1970.tab: 'Sydney', 'new york',
    'America/New_York'. ValueError with the closest names for an unknown one."""

class RaDec:
    """Right ascension [deg] in [0, 360) and declination [deg]."""
    @property
    def ra(self) -> float: ...
    @property
    def dec(self) -> float: ...
    def __iter__(self) -> Iterator[float]: ...

class Place:
    """Where a body stands at one instant; the topocentric fields are None without an observer."""
    @property
    def body(self) -> str: ...
    @property
    def kind(self) -> str: ...
    @property
    def instant(self) -> Instant: ...
    @property
    def astrometric(self) -> RaDec: ...
    @property
    def apparent(self) -> RaDec: ...
    @property
    def topocentric(self) -> Optional[RaDec]: ...
    @property
    def azimuth(self) -> Optional[float]: ...
    @property
    def altitude(self) -> Optional[float]: ...
    @property
    def altitude_refracted(self) -> Optional[float]: ...
    @property
    def distance_au(self) -> float: ...
    @property
    def distance_km(self) -> float: ...
    @property
    def elongation(self) -> float: ...
    @property
    def phase_angle(self) -> float: ...
    @property
    def illuminated(self) -> float: ...
    @property
    def semidiameter(self) -> float: ...
    @property
    def kind(self) -> str: ...
    @property
    def magnitude(self) -> Optional[float]: ...
    @property
    def constellation(self) -> Optional[str]: ...
    @property
    def constellation_name(self) -> Optional[str]: ...
    def fields(self) -> Dict[str, float]: ...

class MinorBody:
    """A comet or an asteroid from the MPC's osculating elements, moved as a two-body orbit."""
    @staticmethod
    def from_mpcorb(line: str) -> MinorBody: ...
    @staticmethod
    def from_comet(line: str) -> MinorBody: ...
    @property
    def kind(self) -> str: ...
    @property
    def designation(self) -> str: ...
    @property
    def readable(self) -> str: ...
    @property
    def name(self) -> str: ...
    @property
    def epoch(self) -> float: ...
    @property
    def q(self) -> float: ...
    @property
    def e(self) -> float: ...
    @property
    def inclination(self) -> float: ...
    @property
    def node(self) -> float: ...
    @property
    def perihelion(self) -> float: ...
    @property
    def perihelion_time(self) -> float: ...
    @property
    def h(self) -> float: ...
    @property
    def slope(self) -> float: ...

def read_minor_bodies(path: Union[str, os.PathLike[str]]) -> List[MinorBody]:
    """The bodies of an MPCORB or MPC comet file; bad lines give warnings naming line and column."""

def minor_body_places(q: npt.ArrayLike, e: npt.ArrayLike, inclination: npt.ArrayLike, node: npt.ArrayLike,
                      perihelion: npt.ArrayLike, perihelion_time: npt.ArrayLike, when: When, observer: Observer, *,
                      dut1: Optional[float] = None, delta_t: Optional[float] = None, nutation: str = "iau2000a",
                      threads: Optional[int] = None) -> Dict[str, npt.NDArray[np.float64]]:
    """The topocentric places at one instant of many two-body orbits given as arrays."""

class Event(NamedTuple):
    """kind ('rise', 'full-moon', ...), utc, and azimuth, altitude [deg] (None for phases and seasons)."""
    kind: str
    utc: datetime.datetime
    azimuth: Optional[float]
    altitude: Optional[float]

class Phenomenon(NamedTuple):
    """kind ('opposition', 'close-approach', ...), utc, body ('earth' for its apsides) and other
    as keys, azimuth, altitude, separation, position_angle, elongation [deg], distance_au,
    distance_km, visible (occultations), magnitude (greatest brilliancy); None where they
    do not apply."""
    kind: str
    utc: datetime.datetime
    body: str
    other: Optional[str]
    azimuth: Optional[float]
    altitude: Optional[float]
    separation: Optional[float]
    position_angle: Optional[float]
    elongation: Optional[float]
    distance_au: Optional[float]
    distance_km: Optional[float]
    visible: Optional[bool]
    magnitude: Optional[float]

def instant(when: When, *, dut1: Optional[float] = None, delta_t: Optional[float] = None) -> Instant:
    """The time scales of an instant; dut1, delta_t [s] replace the built-in Delta T."""

# [s] the built-in Delta T = TT - UT1 at a UT Julian date [d] or an instant.
@overload
def delta_t(jd_or_datetime: Union[float, When]) -> float: ...
@overload
def delta_t(jd_or_datetime: npt.ArrayLike) -> npt.NDArray[np.float64]: ...

# [s] the one-sigma uncertainty of delta_t().
@overload
def delta_t_uncertainty(jd_or_datetime: Union[float, When]) -> float: ...
@overload
def delta_t_uncertainty(jd_or_datetime: npt.ArrayLike) -> npt.NDArray[np.float64]: ...

def vsop87(planet: str, jd_tdb: JulianDates, prec: float = 0.0) -> npt.NDArray[np.float64]:
    """VSOP87B heliocentric L, B [rad], R [AU] and their rates per day, ecliptic J2000."""

def moon(jd_tdb: JulianDates, fit: str = "de405", prec: float = 0.0) -> npt.NDArray[np.float64]:
    """ELP/MPP02 geocentric X, Y, Z [km] and rates [km/d], mean ecliptic and equinox J2000."""

def observe(body: Union[str, MinorBody], when: When, observer: Optional[Observer] = None, *, dut1: Optional[float] = None,
            delta_t: Optional[float] = None, nutation: str = "iau2000a") -> Place:
    """The places of a body or a star ('sirius', 'hip:32349') at an instant, for an observer or the geocentre."""

def ephemeris(body: Union[str, MinorBody], times: npt.ArrayLike, observer: Optional[Observer] = None, *,
              dut1: Optional[float] = None, delta_t: Optional[float] = None, nutation: str = "iau2000a",
              threads: Optional[int] = None, exact: bool = False) -> Dict[str, npt.NDArray[np.float64]]:
    """The places of a body or a star at datetime64 instants (UTC), as arrays by field name; dense
    instants from fits of their span (within 0.01 mas) unless exact."""

def stars(brighter_than: Optional[float] = None) -> Dict[str, npt.NDArray]:
    """The star catalogue (or its stars brighter than V = brighter_than) as NumPy arrays by column."""

def events(body: Union[None, str, MinorBody], start: When, end: When, observer: Optional[Observer] = None, *,
           kinds: Optional[List[str]] = None, altitudes: List[float] = [],
           dut1: Optional[float] = None, delta_t: Optional[float] = None) -> List[Union[Event, Phenomenon]]:
    """Rise, transit, set (and the Sun's twilights) of a body, or for None the phases and seasons;
    kinds chooses among them and adds the phenomena (opposition, close-approach, ...)."""

class Satellite:
    """An Earth satellite from its mean elements (TLE or OMM), propagated by SGP4/SDP4."""
    @staticmethod
    def from_tle(line1: str, line2: str, name: Optional[str] = None) -> "Satellite": ...
    @staticmethod
    def from_omm(text: str, norad: Optional[int] = None) -> "Satellite": ...
    @property
    def name(self) -> str: ...
    @property
    def norad(self) -> int: ...
    @property
    def epoch(self) -> datetime.datetime: ...
    def propagate(self, minutes: JulianDates) -> Tuple[object, object, object]: ...
    def observe(self, when: When, observer: Observer) -> Dict[str, object]: ...
    def ephemeris(self, times: npt.ArrayLike, observer: Observer) -> Dict[str, npt.NDArray[np.generic]]: ...
    def passes(self, observer: Observer, start: When, end: When,
               min_altitude: float = 0.0) -> List[Dict[str, object]]: ...

def eclipses(start: When, end: When, observer: Optional[Observer] = None, *,
             kinds: List[str] = ["lunar", "solar", "transit"], dut1: Optional[float] = None,
             delta_t: Optional[float] = None) -> List[Dict[str, object]]:
    """Eclipses and transits with greatest eclipse in [start, end), as astro-sky's JSON records."""
