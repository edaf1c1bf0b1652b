#!/usr/bin/python3
# Reads the client's accessibility tree over AT-SPI, as a screen reader does, and prints it as JSON.
#   atspi-probe.py tree APP          every object under the application: role, name, description, value, text
#   atspi-probe.py listen APP NAME S [UNTIL]
#                                    the text inserted into the object named NAME, until a text with
#                                    UNTIL in it is inserted or S seconds have passed
#   atspi-probe.py press APP NAME    the press action of the object named NAME
import json
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)


def find_app(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1)


def describe(node):
    entry = {"role": node.get_role_name(), "name": node.get_name(), "description": node.get_description()}
    value = node.get_value_iface()
    if value is not None:
        entry["value"] = value.get_current_value()
        entry["maximum"] = value.get_maximum_value()
    text = node.get_text_iface()
    if text is not None:
        entry["text"] = text.get_text(0, min(text.get_character_count(), 20000))
    return entry


def main():
    command, app_name = sys.argv[1], sys.argv[2]
    app = find_app(app_name)
    if app is None:
        print(json.dumps({"error": "no application " + app_name}))
        return 1
    if command == "tree":
        print(json.dumps([describe(node) for node in walk(app)], ensure_ascii=False))
        return 0
    target = next((n for n in walk(app) if n.get_name() == sys.argv[3]), None)
    if target is None:
        print(json.dumps({"error": "no object " + sys.argv[3]}))
        return 1
    if command == "press":
        action = target.get_action_iface()
        print(json.dumps({"pressed": bool(action and action.do_action(0))}))
        return 0
    inserted = []
    until = sys.argv[5] if len(sys.argv) > 5 else None
    loop = GLib.MainLoop()

    def on_insert(event):
        if event.source == target:
            inserted.append(event.any_data)
            if until is not None and until in str(event.any_data):
                loop.quit()

    listener = Atspi.EventListener.new(on_insert)
    listener.register("object:text-changed:insert")
    GLib.timeout_add(int(float(sys.argv[4]) * 1000), loop.quit)
    print(json.dumps({"listening": True}), flush=True)
    loop.run()
    print(json.dumps({"inserted": inserted}, ensure_ascii=False))
    return 0


sys.exit(main())
