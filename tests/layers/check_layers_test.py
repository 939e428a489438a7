#!/usr/bin/env python3
"""The layering check refuses each kind of include it guards against, and
passes a tree that keeps to the layers."""
import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]


def run(files):
    with tempfile.TemporaryDirectory(prefix="bx-layers-") as src:
        for path, text in files.items():
            full = os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, src], capture_output=True, text=True)
        return done.returncode, done.stderr


def main():
    good = {
        "engine/Log.h": '#include <string>\n#include "engine/Object.h"\n',
        "engine/Json.cpp": "#include <nlohmann/json.hpp>\n",
        "engine/JsonValue.h": "#include <nlohmann/json.hpp>\n",
        "util/Timer.h": '#include "engine/Log.h"\n',
        "net/Socket.h": '#include "util/Timer.h"\n#include "ui/Alert.h"\n#include "net/SocketPrivate.h"\n',
        "net/SocketPrivate.h": "#include <google/protobuf/arena.h>\n",
        "app/App.h": '#include "util/Timer.h"\n',
        "app/App.cpp": '#include "net/Socket.h"\n',
        "boot/Boot.cpp": '#include "app/App.h"\n#include "net/Socket.h"\n',
    }
    code, err = run(good)
    if code != 0:
        print("a tree that keeps to the layers was refused:\n" + err)
        return 1
    bad = dict(good)
    bad.update({
        "engine/Up.h": '#include "util/Timer.h"\n',
        "util/Up.cpp": '#include "app/App.h"\n',
        "script/Up.cpp": '#include "net/Socket.h"\n',
        "net/Top.cpp": '#include "boot/Boot.h"\n',
        "ui/Peek.cpp": '#include "net/SocketPrivate.h"\n',
        "app/Wide.h": '#include "res/Loader.h"\n',
        "res/Face.h": "#include <nettle/arcfour.h>\n",
        "ui/Json.h": '#include "engine/JsonValue.h"\n',
        "extra/New.cpp": "\n",
    })
    code, err = run(bad)
    expected = [
        'engine/Up.h:1: "util/Timer.h": engine/ may not include util/',
        'util/Up.cpp:1: "app/App.h": util/ may not include app/',
        'script/Up.cpp:1: "net/Socket.h": script/ may not include net/',
        'net/Top.cpp:1: "boot/Boot.h": net/ may not include boot/',
        'ui/Peek.cpp:1: "net/SocketPrivate.h": the private header of another folder',
        'app/Wide.h:1: "res/Loader.h": an application header includes a service',
        "res/Face.h:1: <nettle/arcfour.h>: a third-party header in a public header",
        'ui/Json.h:1: "engine/JsonValue.h": included from sources only',
        "extra/: a folder of src/ that has no layer",
    ]
    missing = [e for e in expected if e not in err]
    if code == 0 or missing:
        print("exit %d; not reported:\n  %s\nreport:\n%s" % (code, "\n  ".join(missing), err))
        return 1
    if err.count("\n  src/") != len(expected):
        print("unexpected faults reported:\n" + err)
        return 1
    print("the layering check refuses every case and passes the sound tree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
