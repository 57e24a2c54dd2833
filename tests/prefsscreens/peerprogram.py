"""The real program as the other controller of a cabinet, for a test written in C++: it
starts in a board tree of its own on the datagram link given as "udp:<group>:<port>",
prints "ready <tree>" once it answers on its bus (or "skip <why>"), and stops when its
standard input closes. A third argument names a folder whose files are put in the tree's
/root before the program first starts (the menu a test wants it to start with)."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "canlink"))
import jexrun  # noqa: E402


def root_files(folder):
    files = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files["/root/" + name] = f.read()
    return files


def main():
    can, ui_id = sys.argv[1], int(sys.argv[2])
    files = root_files(sys.argv[3]) if len(sys.argv) > 3 else {}
    missing = jexrun.missing_tools()
    if missing:
        print("skip missing: " + " ".join(missing), flush=True)
        return 0
    run = jexrun.JexRun(can, ui_id=ui_id, files=files)
    try:
        run.start()
        print("ready " + run.root, flush=True)
        sys.stdin.read()
        if not run.alive():
            print("the program ended early:\n" + run.log()[-3000:], flush=True)
            return 1
    finally:
        run.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
