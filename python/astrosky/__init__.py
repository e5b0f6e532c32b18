"""Where the Sun, the Moon and the planets stand: the sky library from Python.

Angles are in degrees, distances in astronomical units (and kilometres), instants are
timezone-aware datetimes, ISO 8601 text with an offset, or NumPy datetime64 values in UTC.
"""
from ._core import *  # noqa: F401,F403
from ._core import __doc__  # noqa: F401
