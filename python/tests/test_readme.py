"""The README's Python example runs as printed and prints what the README shows."""
import contextlib
import io
import os
import re


def test_readme_example():
    with open(os.environ["ASTROSKY_README"]) as f:
        readme = f.read()
    section = readme[readme.index("## From Python"):]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    shown = re.search(r"it prints:\n\n```\n(.*?)```", section, re.S).group(1)
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(compile(code, "README.md", "exec"), {"__name__": "__main__"})
    assert printed.getvalue() == shown
