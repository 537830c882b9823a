// The extension's rules, run in node over a stand-in of the shell's
// libraries: it serves only the caller that began, tells that caller alone,
// samples the pointer only while asked and sends only changes, lists the
// windows topmost first, takes keys and gives them back, and lets go of
// everything when its caller goes. Usage: node service_test.js EXTENSION_JS
'use strict';
const assert = require('assert');
const fs = require('fs');
const vm = require('vm');

const calls = [];
let nextId = 1;
class Variant {
    constructor(signature, value) {
        this.signature = signature;
        this.value = value;
    }
    deepUnpack() {
        return this.value;
    }
}
const timers = new Map();
// The shell's idle monitor: the watches that wait for the user's next input.
const activeWatches = new Map();
const idleMonitor = {
    add_user_active_watch(callback) {
        const id = nextId++;
        activeWatches.set(id, callback);
        return id;
    },
    remove_watch(id) {
        assert.ok(activeWatches.delete(id), 'a watch removed twice');
    },
};
// The user's next input: each watch fires once.
function userActive() {
    const fired = [...activeWatches.values()];
    activeWatches.clear();
    fired.forEach(callback => callback(idleMonitor, 0));
}
const watches = new Map();
const displaySignals = new Map();
const GLib = {
    Variant,
    PRIORITY_HIGH: -100,
    SOURCE_CONTINUE: true,
    SOURCE_REMOVE: false,
    timeout_add(priority, milliseconds, callback) {
        const id = nextId++;
        timers.set(id, {milliseconds, callback});
        return id;
    },
    source_remove(id) {
        assert.ok(timers.delete(id), 'a timer removed twice');
    },
};
const Gio = {
    BusNameOwnerFlags: {NONE: 0},
    BusNameWatcherFlags: {NONE: 0},
    DBusExportedObject: {
        wrapJSObject(xml, object) {
            return {export() { calls.push('export'); }, unexport() { calls.push('unexport'); }};
        },
    },
    DBus: {
        session: {
            emit_signal(destination, path, iface, name, variant) {
                calls.push({destination, name, values: variant.value});
            },
        },
    },
    bus_own_name_on_connection: () => nextId++,
    bus_unown_name: () => calls.push('unown'),
    bus_watch_name_on_connection(connection, name, flags, appeared, vanished) {
        const id = nextId++;
        watches.set(id, {name, vanished});
        return id;
    },
    bus_unwatch_name(id) {
        watches.delete(id);
    },
};
const Meta = {
    WindowType: {NORMAL: 0, DIALOG: 1},
    KeyBindingFlags: {NONE: 0},
    KeyBindingAction: {NONE: 0},
    external_binding_name_for_action: action => `external-grab-${action}`,
    is_wayland_compositor: () => true,
    IdleMonitor: {get_core: () => idleMonitor},
};
const Shell = {ActionMode: {NONE: 0, ALL: 255}};
let indicators = 0;
class Icon {
    constructor() {
        indicators++;
    }
    destroy() {
        indicators--;
    }
}
const St = {Icon};
const allowed = new Map();
const Main = {
    panel: {_rightBox: {insert_child_at_index() {}}},
    wm: {allowKeybinding: (name, mode) => allowed.set(name, mode)},
    activateWindow: window => calls.push(`activate ${window.get_id()}`),
};

function makeWindow(id, wmClass, appId, title, x, y, width, height, type = 0) {
    const signals = new Map();
    return {
        minimized: false,
        skip_taskbar: false,
        get_id: () => id,
        get_wm_class: () => wmClass,
        get_gtk_application_id: () => appId,
        get_title: () => title,
        get_window_type: () => type,
        get_frame_rect: () => ({x: x - 2, y: y - 30, width: width + 4, height: height + 32}),
        frame_rect_to_client_rect: () => ({x, y, width, height}),
        showing_on_its_workspace() { return !this.minimized; },
        unminimize() { this.minimized = false; },
        connect(signal, callback) {
            const signalId = nextId++;
            signals.set(signalId, {signal, callback});
            return signalId;
        },
        disconnect(signalId) { signals.delete(signalId); },
        emit(signal) {
            for (const s of signals.values()) {
                if (s.signal === signal)
                    s.callback();
            }
        },
        signalCount: () => signals.size,
    };
}
// Bottom first, as the shell stacks them.
const windows = [
    makeWindow(11, 'gedit', null, 'Notes', 100, 100, 400, 300),
    makeWindow(12, null, 'org.gnome.Calculator', 'Calculator', 300, 200, 200, 200),
    makeWindow(13, 'tooltip', null, 'tip', 0, 0, 10, 10, 1),
];
let pointer = [5, 6, 0];
let grabbed = new Set();
const shellGlobal = {
    get_pointer: () => pointer,
    display: {
        focus_window: windows[1],
        list_all_windows: () => windows,
        sort_windows_by_stacking: list => list.slice(),
        connect(signal, callback) {
            const id = nextId++;
            displaySignals.set(id, {signal, callback});
            return id;
        },
        disconnect(id) {
            assert.ok(displaySignals.delete(id), 'a display signal let go of twice');
        },
        grab_accelerator(accelerator) {
            if (accelerator === 'Print')
                return 0;  // the shell's own
            const action = nextId++;
            grabbed.add(action);
            return action;
        },
        ungrab_accelerator(action) {
            grabbed.delete(action);
        },
    },
};
function pressAccelerator(action) {
    for (const s of displaySignals.values()) {
        if (s.signal === 'accelerator-activated')
            s.callback(shellGlobal.display, action);
    }
}

const context = vm.createContext({
    imports: {gi: {Gio, GLib, Meta, Shell, St}, ui: {main: Main}},
    global: shellGlobal,
});
vm.runInContext(fs.readFileSync(process.argv[2], 'utf8'), context);
const service = vm.runInContext('init()', context);

// What the extension made, as plain data of this script's own (its arrays
// are the sandbox's).
const plain = value => JSON.parse(JSON.stringify(value));
// A call as the bus makes it; its answer, or the error's name.
function call(sender, method, ...parameters) {
    let answer;
    service[`${method}Async`](parameters, {
        get_sender: () => sender,
        return_value: value => { answer = value === null ? null : plain(value.value); },
        return_dbus_error: name => { answer = name; },
    });
    return answer;
}
// The signals sent since last asked.
function signalsTo() {
    const sent = plain(calls.filter(c => typeof c === 'object'));
    calls.length = 0;
    return sent;
}
function tick() {
    for (const [id, timer] of timers) {
        if (!timer.callback())
            timers.delete(id);
    }
}

service.enable();
assert.strictEqual(timers.size, 0, 'no timer while nothing is begun');
assert.strictEqual(call(':1.5', 'Version')[0].length > 0, true, 'anyone may ask the version');
assert.strictEqual(call(':1.5', 'Pointer'), 'org.tavilo.Shell.Error.NotYours');

// The first caller begins; another is refused, and learns nothing.
assert.strictEqual(call(':1.5', 'Begin'), null);
assert.strictEqual(call(':1.9', 'Begin'), 'org.tavilo.Shell.Error.Busy');
assert.strictEqual(call(':1.9', 'Windows'), 'org.tavilo.Shell.Error.NotYours');
assert.strictEqual(call(':1.9', 'StartSampling'), 'org.tavilo.Shell.Error.NotYours');
assert.strictEqual(timers.size, 0);

// Sampling: every 10 ms, the place and buttons sent when they change, to
// the caller alone; a mark in the top bar while it samples.
signalsTo();
assert.strictEqual(call(':1.5', 'StartSampling'), null);
assert.deepStrictEqual([...timers.values()].map(t => t.milliseconds), [10]);
assert.strictEqual(indicators, 1);
tick();
tick();
// Left and right, as mutter's own seat marks them.
pointer = [7, 8, (1 << 8) | (1 << 9)];
tick();
tick();
assert.deepStrictEqual(signalsTo(), [
    {destination: ':1.5', name: 'PointerChanged', values: [5, 6, 0]},
    {destination: ':1.5', name: 'PointerChanged', values: [7, 8, 1 | 4]},
]);
assert.deepStrictEqual(call(':1.5', 'Pointer'), [7, 8, 5]);
// The modifiers bind waits for, in Tavilo's bits, the buttons aside.
for (const [mask, modifiers] of [[0, 0], [1 << 8, 0], [1 | (1 << 2), 3], [1 << 3, 4],
    [1 << 6, 8], [1 << 26, 8]]) {
    pointer = [7, 8, mask];
    assert.deepStrictEqual(call(':1.5', 'Modifiers'), [modifiers], `mask ${mask}`);
}
assert.strictEqual(call(':1.9', 'Modifiers'), 'org.tavilo.Shell.Error.NotYours');
pointer = [7, 8, (1 << 8) | (1 << 9)];
// A pointer at rest: after a second of samples the timer goes, and the
// next input brings it back with a sample at once.
signalsTo();
for (let i = 0; i < 101; i++)
    tick();
assert.strictEqual(timers.size, 0, 'a timer while the pointer rests');
assert.strictEqual(activeWatches.size, 1);
pointer = [9, 9, 1 << 8];
userActive();
assert.strictEqual(timers.size, 1);
assert.deepStrictEqual(signalsTo(),
    [{destination: ':1.5', name: 'PointerChanged', values: [9, 9, 1]}]);
for (let i = 0; i < 101; i++)
    tick();
assert.strictEqual(activeWatches.size, 1);
// Stopped while at rest, the watch goes too.
call(':1.5', 'StopSampling');
assert.strictEqual(timers.size, 0);
assert.strictEqual(activeWatches.size, 0);
assert.strictEqual(indicators, 0);

// The windows: normal ones, topmost first, each with its class (the
// application's id where it has no WM_CLASS), title and client area.
assert.deepStrictEqual(call(':1.5', 'Windows')[0], [
    [12, 'org.gnome.Calculator', 'Calculator', 300, 200, 200, 200, false],
    [11, 'gedit', 'Notes', 100, 100, 400, 300, false],
]);
assert.deepStrictEqual(call(':1.5', 'WindowAt', 320, 210)[0][0], 12);
assert.deepStrictEqual(call(':1.5', 'WindowAt', 150, 150)[0][0], 11);
assert.deepStrictEqual(call(':1.5', 'WindowAt', 900, 900)[0][0], 0);
assert.deepStrictEqual(call(':1.5', 'FocusedWindow')[0][0], 12);
assert.deepStrictEqual(call(':1.5', 'Window', 11)[0],
    [11, 'gedit', 'Notes', 100, 100, 400, 300, false]);
assert.deepStrictEqual(call(':1.5', 'Window', 99)[0][0], 0, 'a window that is gone');
windows[0].minimized = true;
assert.deepStrictEqual(call(':1.5', 'Activate', 11), [true]);
assert.strictEqual(windows[0].minimized, false);
assert.deepStrictEqual(call(':1.5', 'Activate', 99), [false]);
signalsTo();
windows[0].emit('position-changed');
assert.deepStrictEqual(signalsTo(), [{destination: ':1.5', name: 'WindowChanged', values: [11]}]);

// Keys: taken, told of when pressed, given back.
const f9 = call(':1.5', 'GrabAccelerator', 'F9')[0];
const f6 = call(':1.5', 'GrabAccelerator', 'F6')[0];
assert.strictEqual(call(':1.5', 'GrabAccelerator', 'Print'), 'org.tavilo.Shell.Error.KeyTaken');
assert.strictEqual(allowed.get(`external-grab-${f9}`), Shell.ActionMode.ALL);
pressAccelerator(f9);
pressAccelerator(424242);  // another's
assert.deepStrictEqual(signalsTo(), [{destination: ':1.5', name: 'AcceleratorPressed', values: [f9]}]);
call(':1.5', 'ReleaseAccelerator', f9);
assert.deepStrictEqual([...grabbed], [f6]);

// The caller goes without a word: its keys, its sampling and its windows'
// signals are let go of, and another may begin.
call(':1.5', 'StartSampling');
for (const watch of [...watches.values()]) {
    if (watch.name === ':1.5')
        watch.vanished();
}
assert.strictEqual(timers.size, 0, 'sampling ended with its caller');
assert.strictEqual(indicators, 0);
assert.deepStrictEqual([...grabbed], [], 'keys given back');
assert.strictEqual(allowed.get(`external-grab-${f6}`), Shell.ActionMode.NONE);
assert.strictEqual(windows[0].signalCount(), 0, 'windows no longer followed');
assert.strictEqual(watches.size, 0);
assert.strictEqual(call(':1.9', 'Begin'), null);

// Disabled, it keeps nothing of its own.
call(':1.9', 'StartSampling');
call(':1.9', 'GrabAccelerator', 'F7');
service.disable();
assert.strictEqual(timers.size, 0);
assert.deepStrictEqual([...grabbed], []);
assert.deepStrictEqual([...displaySignals.values()].map(s => s.signal), []);
assert.ok(calls.includes('unexport') && calls.includes('unown'));
console.log('the extension\'s service keeps its rules');
