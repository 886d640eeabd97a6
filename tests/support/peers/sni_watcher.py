#!/usr/bin/python3
# A StatusNotifierWatcher with a host registered, as a panel's tray provides, on the session
# bus of DBUS_SESSION_BUS_ADDRESS: items register with it and can then be read and driven.
from gi.repository import Gio, GLib

XML = '''
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>'''

items = []


def call(connection, sender, path, interface, method, args, invocation):
    if method == 'RegisterStatusNotifierItem':
        # An item names its service, or only its path on the caller's connection.
        name = args.unpack()[0]
        item = sender + name if name.startswith('/') else name
        items.append(item)
        connection.emit_signal(None, path, interface, 'StatusNotifierItemRegistered', GLib.Variant('(s)', (item,)))
    invocation.return_value(None)


def get(connection, sender, path, interface, name):
    return {
        'RegisteredStatusNotifierItems': GLib.Variant('as', items),
        'IsStatusNotifierHostRegistered': GLib.Variant('b', True),
        'ProtocolVersion': GLib.Variant('i', 0),
    }[name]


bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bus.register_object('/StatusNotifierWatcher', Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0], call, get, None)
Gio.bus_own_name_on_connection(bus, 'org.kde.StatusNotifierWatcher', Gio.BusNameOwnerFlags.NONE, None, None)
GLib.MainLoop().run()
