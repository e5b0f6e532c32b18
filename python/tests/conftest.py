"""What the tests share: the C++ library's own answers, read from the reference program."""
import os
import subprocess

import pytest


def program_environment():
    """The environment for one of the build's programs: a sanitizer build's program brings
    its own runtime, which the one preloaded into the interpreter would clash with."""
    return {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}


def reference(lines):
    """The C++ library's answers to the commands (see reference.cpp), as lists of floats."""
    program = os.environ.get("ASTROSKY_REFERENCE")
    if not program:
        pytest.fail("ASTROSKY_REFERENCE is not set: run the tests through ctest")
    out = subprocess.run([program], input="".join(line + "\n" for line in lines),
                         capture_output=True, text=True, check=True, env=program_environment()).stdout
    answers = [[float.fromhex(word) for word in line.split()] for line in out.splitlines()]
    assert len(answers) == len(lines), f"the reference program answered {len(answers)} of {len(lines)} commands"
    return answers


def same_bits(a, b):
    """Equal to the last bit, NaN equal to NaN."""
    return a == b or (a != a and b != b)
