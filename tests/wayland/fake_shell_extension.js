// A stand-in for Tavilo's GNOME Shell extension that answers in the wrong
// shapes: the right version, then a window list that is a string, a window
// short of its fields, a pointer with no buttons (a key is taken as the
// shell takes it, so that a run gets that far). Tavilo must say so, naming the extension, and never crash.
// Usage: gjs fake_shell_extension.js VERSION
const {Gio, GLib} = imports.gi;

const XML = `
<node>
  <interface name="org.tavilo.Shell">
    <method name="Version"><arg type="s" direction="out"/></method>
    <method name="Begin"/>
    <method name="End"/>
    <method name="StartSampling"/>
    <method name="StopSampling"/>
    <method name="Pointer"><arg type="i" direction="out"/><arg type="i" direction="out"/></method>
    <method name="Modifiers"><arg type="s" direction="out"/></method>
    <method name="Windows"><arg type="s" direction="out"/></method>
    <method name="WindowAt"><arg type="i" direction="in"/><arg type="i" direction="in"/>
      <arg type="(ts)" direction="out"/></method>
    <method name="FocusedWindow"><arg type="(ts)" direction="out"/></method>
    <method name="Window"><arg type="t" direction="in"/><arg type="(ts)" direction="out"/></method>
    <method name="Activate"><arg type="t" direction="in"/><arg type="b" direction="out"/></method>
    <method name="GrabAccelerator"><arg type="s" direction="in"/>
      <arg type="u" direction="out"/></method>
    <method name="ReleaseAccelerator"><arg type="u" direction="in"/></method>
  </interface>
</node>`;

const service = {
    Version: () => ARGV[0],
    Begin() {},
    End() {},
    StartSampling() {},
    StopSampling() {},
    Pointer: () => [1, 2],
    Modifiers: () => 'none',
    Windows: () => 'gedit',
    WindowAt: () => [7, 'gedit'],
    FocusedWindow: () => [7, 'gedit'],
    Window: () => [7, 'gedit'],
    Activate: () => true,
    GrabAccelerator: () => 7,
    ReleaseAccelerator() {},
};
const exported = Gio.DBusExportedObject.wrapJSObject(XML, service);
exported.export(Gio.DBus.session, '/org/tavilo/Shell');
Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.tavilo.Shell', Gio.BusNameOwnerFlags.NONE,
    () => print('serving'), null);
new GLib.MainLoop(null, false).run();
