"""Finding and loading the C library; the versions agree."""
import os
import unittest
from importlib import metadata
from pathlib import Path
from unittest import mock

import duskrun


class FindingTheLibrary(unittest.TestCase):
    def test_the_installed_package_finds_the_sdks_library_by_itself(self):
        sdk = os.environ.get("DUSKRUN_SDK")
        if not sdk:
            self.skipTest("DUSKRUN_SDK: no installed SDK to compare with")
        source = Path(__file__).resolve().parent.parent
        self.assertNotIn(source, Path(duskrun.__file__).resolve().parents, "the tests import the source tree")
        with mock.patch.dict(os.environ, {duskrun.ENVIRONMENT_VARIABLE: ""}):
            found = Path(duskrun.find_library()).resolve()
        self.assertIn(Path(sdk).resolve(), found.parents)

    def test_an_argument_comes_before_the_variable_and_the_variable_before_the_sdk(self):
        with mock.patch.dict(os.environ, {duskrun.ENVIRONMENT_VARIABLE: "/from/the/variable.so"}):
            self.assertEqual(duskrun.find_library("/given.so"), "/given.so")
            self.assertEqual(duskrun.find_library(), "/from/the/variable.so")

    def test_a_library_that_does_not_load_is_a_library_error(self):
        with self.assertRaises(duskrun.LibraryError) as caught:
            duskrun.Registry("/nowhere/libduskrun.so")
        self.assertIn("/nowhere/libduskrun.so", str(caught.exception))


class Versions(unittest.TestCase):
    def test_package_metadata_library_and_project_agree(self):
        self.assertEqual(duskrun.__version__, metadata.version("duskrun"))
        project = os.environ.get("DUSKRUN_PROJECT_VERSION", duskrun.__version__)
        self.assertEqual(duskrun.__version__, project)
        major, minor, patch = (int(part) for part in project.split("."))
        self.assertEqual(duskrun.library_version(), major * 10000 + minor * 100 + patch)

    def test_the_library_is_serialized(self):
        self.assertEqual(duskrun.threading_model(), duskrun.THREADS_SERIALIZED)


if __name__ == "__main__":
    unittest.main()
