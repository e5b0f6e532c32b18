"""Where the Sun, the Moon and the planets stand: the sky library from Python."""
import datetime
from typing import Optional, Union, overload

import numpy as np
import numpy.typing as npt

When = Union[datetime.datetime, str, np.datetime64]
JulianDates = Union[float, npt.ArrayLike]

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
