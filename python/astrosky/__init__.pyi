"""Where the Sun, the Moon and the planets stand: the sky library from Python.

Angles in degrees, distances in AU and km, instants as timezone-aware datetimes, ISO 8601
text with an offset, or numpy.datetime64 in UTC.
"""
import datetime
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
    def magnitude(self) -> Optional[float]: ...
    @property
    def constellation(self) -> Optional[str]: ...
    @property
    def constellation_name(self) -> Optional[str]: ...
    def fields(self) -> Dict[str, float]: ...

class Event(NamedTuple):
    """kind ('rise', 'full-moon', ...), utc, and azimuth, altitude [deg] (None for phases and seasons)."""
    kind: str
    utc: datetime.datetime
    azimuth: Optional[float]
    altitude: Optional[float]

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

def observe(body: str, when: When, observer: Optional[Observer] = None, *, dut1: Optional[float] = None,
            delta_t: Optional[float] = None, nutation: str = "iau2000a") -> Place:
    """The places of a body at an instant, for an observer or the geocentre."""

def ephemeris(body: str, times: npt.ArrayLike, observer: Optional[Observer] = None, *,
              dut1: Optional[float] = None, delta_t: Optional[float] = None, nutation: str = "iau2000a",
              threads: Optional[int] = None, exact: bool = False) -> Dict[str, npt.NDArray[np.float64]]:
    """The places of a body at datetime64 instants (UTC), as arrays by field name; dense instants
    from fits of their span (within 0.01 mas) unless exact."""

def events(body: Optional[str], start: When, end: When, observer: Optional[Observer] = None, *,
           dut1: Optional[float] = None, delta_t: Optional[float] = None) -> List[Event]:
    """Rise, transit, set (and the Sun's twilights) of a body, or for None the phases and seasons."""
