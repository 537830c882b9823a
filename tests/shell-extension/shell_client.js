// Asks Tavilo's extension in a running gnome-shell over the session bus, as
// Tavilo does, from two connections: the one that begins, and another
// program. Exits 1 at the first answer that is not as it should be; else
// writes RECORDING, a WINDOW line of wev as if recorded at 0,0 and a click
// 5,5 into it, for Tavilo to play. Run by check_in_shell.sh; usage:
// gjs shell_client.js VERSION RECORDING
const {Gio, GLib} = imports.gi;

const NAME = 'org.tavilo.Shell';
const PATH = '/org/tavilo/Shell';
const version = ARGV[0];
const recording = ARGV[1];

function fail(what) {
    printerr(`FAIL: ${what}`);
    imports.system.exit(1);
}
function connect() {
    return Gio.DBusConnection.new_for_address_sync(
        GLib.getenv('DBUS_SESSION_BUS_ADDRESS'),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, null, null);
}
// The answer's values, or the error's text.
function call(connection, method, parameters = null) {
    try {
        return connection.call_sync(NAME, PATH, NAME, method, parameters, null,
            Gio.DBusCallFlags.NONE, 2000, null).deepUnpack();
    } catch (error) {
        return `${error.message}`;
    }
}
// The signals `connection` gets within `milliseconds` of `action`.
function signalsWithin(connection, milliseconds, action = () => {}) {
    const got = [];
    const id = connection.signal_subscribe(null, NAME, null, PATH, null,
        Gio.DBusSignalFlags.NONE, (c, sender, path, iface, name, values) =>
            got.push([name, values.deepUnpack()]));
    action();
    const loop = new GLib.MainLoop(null, false);
    GLib.timeout_add(GLib.PRIORITY_DEFAULT, milliseconds, () => {
        loop.quit();
        return GLib.SOURCE_REMOVE;
    });
    loop.run();
    connection.signal_unsubscribe(id);
    return got;
}

const tavilo = connect();
const other = connect();
const said = call(other, 'Version');
if (said[0] !== version)
    fail(`the extension says version ${said}, not ${version}`);
if (!`${call(tavilo, 'Windows')}`.includes('call Begin first'))
    fail('windows were listed before Begin');
if (call(tavilo, 'Begin').length !== 0)
    fail('Begin was refused');
if (!`${call(other, 'Begin')}`.includes('another program'))
    fail('a second program could begin');
if (!`${call(other, 'Windows')}`.includes('another program'))
    fail('a second program was given the windows');

// wev, started before, is listed by its app id with its client area.
const windows = call(tavilo, 'Windows')[0];
const wev = windows.find(window => window[1] === 'wev');
if (!wev)
    fail(`no wev among the windows: ${JSON.stringify(windows)}`);
if (!(wev[5] > 0 && wev[6] > 0))
    fail(`wev has no size: ${JSON.stringify(wev)}`);
const alone = call(tavilo, 'Window', new GLib.Variant('(t)', [wev[0]]))[0];
if (JSON.stringify(alone) !== JSON.stringify(wev))
    fail(`wev alone is ${JSON.stringify(alone)}, in the list ${JSON.stringify(wev)}`);
const under = call(tavilo, 'WindowAt', new GLib.Variant('(ii)', [wev[3] + 5, wev[4] + 5]))[0];
if (under[0] !== wev[0])
    fail(`the window at wev's corner is ${JSON.stringify(under)}`);
// The shell starts in its overview, where no window has the focus.
if (call(tavilo, 'Activate', new GLib.Variant('(t)', [wev[0]]))[0] !== true)
    fail('wev could not be activated');
signalsWithin(tavilo, 300);
const focused = call(tavilo, 'FocusedWindow')[0];
if (focused[0] !== wev[0])
    fail(`the focused window is ${JSON.stringify(focused)}, not wev`);

// Sampling: the place comes at once, to the caller alone, then only as it
// changes.
let heard = [];
const sampled = signalsWithin(tavilo, 500, () => {
    heard = signalsWithin(other, 300, () => call(tavilo, 'StartSampling'));
});
if (!sampled.some(signal => signal[0] === 'PointerChanged'))
    fail('no pointer sample within 0.5 s');
if (heard.length !== 0)
    fail(`another program heard the samples: ${JSON.stringify(heard)}`);
call(tavilo, 'StopSampling');

// Keys taken and given back.
const action = call(tavilo, 'GrabAccelerator', new GLib.Variant('(s)', ['F9']));
if (!(action[0] > 0))
    fail(`F9 was not taken: ${action}`);
call(tavilo, 'ReleaseAccelerator', new GLib.Variant('(u)', [action[0]]));

// Once the caller is gone, another may begin.
tavilo.close_sync(null);
GLib.usleep(300000);
const loop = GLib.MainContext.default();
while (loop.pending())
    loop.iteration(false);
if (call(other, 'Begin').length !== 0)
    fail('the extension stayed taken after its caller left');
call(other, 'End');
GLib.file_set_contents(recording,
    `WINDOW:0:0:${wev[5]}:${wev[6]}:wev:${wev[2]}\r\nPAUSE:0\r\nLCLICK:5:5\r\n`);
print('the extension answers in gnome-shell as it should');
