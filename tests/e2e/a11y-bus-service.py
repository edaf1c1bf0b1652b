#!/usr/bin/python3
# Stands in for the desktop's accessibility bus launcher on the test's session bus: org.a11y.Bus names
# the accessibility bus given as the argument, and org.a11y.Status says that a screen reader is on.
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACES = """
<node>
  <interface name="org.a11y.Bus">
    <method name="GetAddress"><arg type="s" direction="out"/></method>
  </interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="readwrite"/>
    <property name="ScreenReaderEnabled" type="b" access="readwrite"/>
  </interface>
</node>
"""


def main():
    address = sys.argv[1]
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACES)

    def method_call(conn, sender, path, interface, method, params, invocation):
        invocation.return_value(GLib.Variant("(s)", (address,)))

    def get_property(conn, sender, path, interface, name):
        return GLib.Variant("b", True)

    for interface in node.interfaces:
        connection.register_object("/org/a11y/bus", interface, method_call, get_property, None)
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(connection, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE,
                                   lambda *args: print("ready", flush=True), lambda *args: loop.quit())
    loop.run()


main()
