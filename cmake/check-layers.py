#!/usr/bin/env python3
"""Fails when an include crosses the layers of src/.

Layers, lowest first; a folder may include its own layer and those below it:
  engine                    the stand-in engine
  script, util              the IL runtime layer and the utilities (each over the engine only)
  app net res hotfix platform ui world
                            the framework services (they call each other)
  boot                      the start-up wiring over all of them

Also refused:
  - a header of another folder whose name ends in "Private.h";
  - a header of the application object (app/) that includes a service folder,
    so that the services see the application object without seeing each other;
  - a third-party header in a public header (a ...Private.h may hold one; the
    one JSON value face, engine/JsonValue.h, is included from sources only).

Usage: check-layers.py <src folder> [<stamp file>]
"""
import os
import re
import sys

SERVICES = ["app", "net", "res", "hotfix", "platform", "ui", "world"]
ALLOWED = {
    "engine": {"engine"},
    "script": {"engine", "script"},
    "util": {"engine", "util"},
    "boot": {"engine", "script", "util", "boot", *SERVICES},
}
for s in SERVICES:
    ALLOWED[s] = {"engine", "script", "util", *SERVICES}

THIRD_PARTY = ("nlohmann/", "nettle/", "cryptopp/", "crypto++/", "mono/", "curl/", "zip.h", "zlib.h",
               "sqlite3.h", "sqlcipher/", "openssl/", "unicode/", "httplib.h", "benchmark/", "gtest/")
SOURCE_ONLY = {"engine/JsonValue.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def main():
    src = sys.argv[1]
    faults = []
    for folder in sorted(os.listdir(src)):
        root = os.path.join(src, folder)
        if not os.path.isdir(root):
            continue
        if folder not in ALLOWED:
            faults.append(f"{folder}/: a folder of src/ that has no layer (add it to cmake/check-layers.py)")
            continue
        for dirpath, _, files in os.walk(root):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, src)
                header = name.endswith(".h")
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = m.groups()
                        where = f"{rel}:{number}: "
                        if kind == '"' and "/" in target:
                            other = target.split("/", 1)[0]
                            if other in ALLOWED and other not in ALLOWED[folder]:
                                faults.append(where + f'"{target}": {folder}/ may not include {other}/')
                            if other != folder and target.endswith("Private.h"):
                                faults.append(where + f'"{target}": the private header of another folder')
                            if header and folder == "app" and other in SERVICES and other != "app":
                                faults.append(where + f'"{target}": an application header includes a service')
                            if header and target in SOURCE_ONLY:
                                faults.append(where + f'"{target}": included from sources only')
                        elif kind == "<" and header and not name.endswith("Private.h") and rel not in SOURCE_ONLY:
                            if target.startswith(THIRD_PARTY):
                                faults.append(where + f"<{target}>: a third-party header in a public header")
    if faults:
        print("layering check failed:", file=sys.stderr)
        for fault in faults:
            print("  src/" + fault, file=sys.stderr)
        return 1
    if len(sys.argv) > 2:
        with open(sys.argv[2], "w") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
