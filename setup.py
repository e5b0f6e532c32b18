"""The compiled part of astrosky for pip: the module and the project's shared libraries,
built and installed into the package by the project's CMake build (see pyproject.toml)."""
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
VERSION = re.search(r"project\(astro VERSION (\S+)", (ROOT / "CMakeLists.txt").read_text()).group(1)


class cmake_build(build_ext):
    """Configures the project for this interpreter without tests, benchmarks or programs,
    builds the module, and installs it with the libraries it loads into a staging folder
    laid out as the package: astrosky/_core*.so finds astrosky/lib/*.so by its run path."""

    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        stage = pathlib.Path(self.build_temp).resolve() / "stage"
        shutil.rmtree(stage, ignore_errors=True)
        run = lambda *args: subprocess.run([str(a) for a in args], check=True)
        run("cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
            "-DASTRO_BUILD_TESTS=OFF", "-DASTRO_BUILD_BENCHMARKS=OFF", "-DASTRO_BUILD_EXAMPLES=OFF",
            "-DASTRO_BUILD_PYTHON=ON", f"-DPython3_EXECUTABLE={sys.executable}",
            f"-DCMAKE_INSTALL_PREFIX={stage}", "-DCMAKE_INSTALL_LIBDIR:PATH=astrosky/lib",
            "-DASTRO_PYTHON_INSTALL_DIR:PATH=.",
            # Settings of the builder's own, after ours so that they win (the CMAKE_ARGS
            # convention of Python packages built with CMake).
            *shlex.split(os.environ.get("CMAKE_ARGS", "")))
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        run("cmake", "--build", build, "--target", "astrosky_core", "--parallel", jobs)
        for component in ("runtime", "python"):
            run("cmake", "--install", build, "--component", component)
        package = pathlib.Path(self.get_ext_fullpath(ext.name)).parent
        (package / "lib").mkdir(parents=True, exist_ok=True)
        for path in (stage / "astrosky").glob("*.so"):
            shutil.copy2(path, package)
        # A wheel keeps no symbolic links: each library once, under the name the loader asks
        # for (its SONAME link, libsky.so.1).
        for path in (stage / "astrosky" / "lib").iterdir():
            if path.is_symlink():
                shutil.copy2(path, package / "lib" / path.name)


setup(
    version=VERSION,
    ext_modules=[Extension("astrosky._core", sources=[])],
    cmdclass={"build_ext": cmake_build},
    # Apart from the CMake build folder build/, which the preset uses.
    options={"build": {"build_base": "build/pip"}, "egg_info": {"egg_base": "build/pip"}},
)
