"""Builds the wheel of the pure-Python package duskrun (PEP 517), so that pip
installs it from the SDK with no build tool fetched from the network.

It reads the [project] table's string values of pyproject.toml (name, version,
description, requires-python) and puts every .py file of the package folder
into a py3-none-any wheel with its METADATA, WHEEL and RECORD."""
import base64
import hashlib
import re
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def _project():
    """The [project] table's `key = "value"` lines of pyproject.toml."""
    values, in_project = {}, False
    for line in (ROOT / "pyproject.toml").read_text(encoding="utf-8").splitlines():
        table = re.match(r"\s*\[([^\]]*)\]", line)
        if table:
            in_project = table.group(1).strip() == "project"
            continue
        pair = re.match(r'\s*([A-Za-z0-9_-]+)\s*=\s*"([^"]*)"\s*$', line)
        if in_project and pair:
            values[pair.group(1)] = pair.group(2)
    return values


def _dist_info(project):
    return f"{project['name']}-{project['version']}.dist-info"


def _metadata(project):
    return (f"Metadata-Version: 2.1\nName: {project['name']}\nVersion: {project['version']}\n"
            f"Summary: {project.get('description', '')}\nRequires-Python: {project.get('requires-python', '')}\n")


def _record_line(path, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{path},sha256={digest},{len(data)}\n"


def get_requires_for_build_wheel(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    project = _project()
    folder = Path(metadata_directory, _dist_info(project))
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "METADATA").write_text(_metadata(project), encoding="utf-8")
    return folder.name


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    project = _project()
    name = f"{project['name']}-{project['version']}-py3-none-any.whl"
    dist_info = _dist_info(project)
    files = {}
    package = ROOT / project["name"]
    for source in sorted(package.rglob("*.py")):
        files[source.relative_to(ROOT).as_posix()] = source.read_bytes()
    files[f"{dist_info}/METADATA"] = _metadata(project).encode()
    files[f"{dist_info}/WHEEL"] = (b"Wheel-Version: 1.0\nGenerator: duskrun_wheel\nRoot-Is-Purelib: true\n"
                                   b"Tag: py3-none-any\n")
    record = "".join(_record_line(path, data) for path, data in files.items()) + f"{dist_info}/RECORD,,\n"
    files[f"{dist_info}/RECORD"] = record.encode()
    with zipfile.ZipFile(Path(wheel_directory, name), "w", zipfile.ZIP_DEFLATED) as wheel:
        for path, data in files.items():
            wheel.writestr(path, data)
    return name
