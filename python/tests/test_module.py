"""The module as a package: its stubs name what it holds, its functions say their units."""
import ast
import os

import astrosky


def stub_names():
    path = os.path.join(os.path.dirname(astrosky.__file__), "__init__.pyi")
    with open(path) as f:
        tree = ast.parse(f.read())
    names = set()
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        elif isinstance(node, ast.AnnAssign) and isinstance(node.target, ast.Name):
            names.add(node.target.id)
    return names - {"When", "JulianDates"}


def test_stubs_name_the_module():
    public = {name for name in dir(astrosky) if not name.startswith("_")}
    assert stub_names() == public


def test_docstrings_give_units():
    for name in ["instant", "delta_t", "vsop87", "moon", "observe", "ephemeris", "events"]:
        doc = getattr(astrosky, name).__doc__ or ""
        assert "[" in doc and "]" in doc, f"{name}: {doc!r}"
    for name in ["azimuth", "altitude", "distance_au", "semidiameter", "elongation"]:
        assert "[" in (getattr(astrosky.Place, name).__doc__ or ""), name
