#!/usr/bin/python3
# Starts the program on this D-Bus session with Qt's accessibility on, and
# prints what AT-SPI reads of its window: "role|name" a line per object, and
# for each text "text:NAME|caret|characters". Waits on the tree, bounded.
import os
import subprocess
import sys
import time

import pyatspi


def find_app(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name.lower() == name.lower() and app.childCount > 0:
            return app
    return None


def walk(node, depth, lines):
    if node is None or depth > 12:
        return
    lines.append(f"{node.getRoleName()}|{node.name}")
    try:
        text = node.queryText()
        lines.append(f"text:{node.name}|{text.caretOffset}|{text.characterCount}")
    except NotImplementedError:
        pass
    for index in range(node.childCount):
        walk(node.getChildAtIndex(index), depth + 1, lines)


def main():
    program = sys.argv[1]
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    process = subprocess.Popen([program], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 60
        lines = []
        while time.monotonic() < deadline:
            app = find_app(os.path.basename(program))
            if app is not None:
                lines = []
                walk(app, 0, lines)
                if any(line.startswith("text:Bytes") for line in lines):
                    break
            time.sleep(0.2)
        print("\n".join(lines))
    finally:
        process.terminate()
        process.wait(timeout=30)


main()
