// The service Tavilo asks over the session bus: the pointer's place and
// buttons, the windows, and keys taken as accelerators. It serves one
// caller at a time, the bus name that began the current recording or run,
// and tells that caller only (signals sent to it alone): titles and places
// never go to the whole bus. While nothing is begun it keeps no timer.

const SERVICE_VERSION = '@TAVILO_VERSION@';
const BUS_NAME = 'org.tavilo.Shell';
const OBJECT_PATH = '/org/tavilo/Shell';
// How often the pointer is read while sampling: the recording's tick.
const SAMPLE_MILLISECONDS = 10;
// After this many samples (a second) with the pointer and the buttons at
// rest, sampling pauses until the next input of any kind, which the shell's
// idle monitor tells: a shell woken every 10 ms for a still pointer spends
// a few percent of a core, most of it in waking.
const STILL_SAMPLES = 100;
// Buttons as Tavilo numbers them (1 left, 2 middle, 4 right), from the
// shell's modifier mask. mutter's own seat (the Wayland compositor's) marks
// the right button with the second button's bit and the middle with the
// third, the other way round from X.
const BUTTON_MASKS = Meta.is_wayland_compositor()
    ? [[1 << 8, 1], [1 << 10, 2], [1 << 9, 4]]
    : [[1 << 8, 1], [1 << 9, 2], [1 << 10, 4]];
// Modifiers as Tavilo numbers them (Shift 1, Ctrl 2, Alt 4, Super 8), from
// the same mask: Super is Mod4 or the Super bit.
const MODIFIER_MASKS = [
    [1 << 0, 1],
    [1 << 2, 2],
    [1 << 3, 4],
    [(1 << 6) | (1 << 26), 8],
];

const INTERFACE_XML = `
<node>
  <interface name="org.tavilo.Shell">
    <method name="Version"><arg type="s" direction="out"/></method>
    <method name="Begin"/>
    <method name="End"/>
    <method name="StartSampling"/>
    <method name="StopSampling"/>
    <method name="Pointer"><arg type="i" direction="out"/><arg type="i" direction="out"/>
      <arg type="u" direction="out"/></method>
    <method name="Modifiers"><arg type="u" direction="out"/></method>
    <method name="Windows"><arg type="a(tssiiiib)" direction="out"/></method>
    <method name="WindowAt"><arg type="i" direction="in"/><arg type="i" direction="in"/>
      <arg type="(tssiiiib)" direction="out"/></method>
    <method name="FocusedWindow"><arg type="(tssiiiib)" direction="out"/></method>
    <method name="Window"><arg type="t" direction="in"/>
      <arg type="(tssiiiib)" direction="out"/></method>
    <method name="Activate"><arg type="t" direction="in"/><arg type="b" direction="out"/></method>
    <method name="GrabAccelerator"><arg type="s" direction="in"/>
      <arg type="u" direction="out"/></method>
    <method name="ReleaseAccelerator"><arg type="u" direction="in"/></method>
    <signal name="PointerChanged"><arg type="i"/><arg type="i"/><arg type="u"/></signal>
    <signal name="WindowChanged"><arg type="t"/></signal>
    <signal name="AcceleratorPressed"><arg type="u"/></signal>
  </interface>
</node>`;

// A window as Tavilo reads it: its id, class (the app id, or WM_CLASS for an
// XWayland window), title, client area and whether it is minimised. None:
// id 0.
function describeWindow(window) {
    if (!window)
        return [0, '', '', 0, 0, 0, 0, false];
    const area = window.frame_rect_to_client_rect(window.get_frame_rect());
    return [
        window.get_id(),
        window.get_wm_class() || window.get_gtk_application_id() || '',
        window.get_title() || '',
        area.x, area.y, area.width, area.height,
        window.minimized,
    ];
}

// The answer that names one window.
function windowAnswer(window) {
    return new GLib.Variant('((tssiiiib))', [describeWindow(window)]);
}

// The shell's monitor of the user's input (GNOME 44 and later keep it on
// the backend).
function idleMonitor() {
    const backend = global.backend;
    if (backend && backend.get_core_idle_monitor)
        return backend.get_core_idle_monitor();
    return Meta.IdleMonitor.get_core();
}

function normalWindows() {
    return global.display.list_all_windows().filter(
        window => window.get_window_type() === Meta.WindowType.NORMAL && !window.skip_taskbar);
}

function windowWithId(id) {
    return normalWindows().find(window => window.get_id() === id);
}

class TaviloService {
    constructor() {
        this._exported = null;
        this._nameId = 0;
        this._owner = null;
        this._ownerWatch = 0;
        this._sampling = false;
        this._timer = 0;
        this._stillSamples = 0;
        this._activeWatch = 0;
        this._last = null;
        this._accelerators = new Map();
        this._acceleratorSignal = 0;
        this._windowSignals = [];
        this._indicator = null;
    }

    enable() {
        this._exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._exported.export(Gio.DBus.session, OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(
            Gio.DBus.session, BUS_NAME, Gio.BusNameOwnerFlags.NONE, null, null);
        this._acceleratorSignal = global.display.connect(
            'accelerator-activated', (display, action) => this._acceleratorPressed(action));
    }

    disable() {
        this._end();
        if (this._acceleratorSignal) {
            global.display.disconnect(this._acceleratorSignal);
            this._acceleratorSignal = 0;
        }
        if (this._nameId) {
            Gio.bus_unown_name(this._nameId);
            this._nameId = 0;
        }
        if (this._exported) {
            this._exported.unexport();
            this._exported = null;
        }
    }

    // Only the caller that began may ask; any other is refused.
    _check(invocation) {
        const sender = invocation.get_sender();
        if (this._owner !== null && sender === this._owner)
            return true;
        invocation.return_dbus_error('org.tavilo.Shell.Error.NotYours',
            this._owner === null ? 'nothing was begun: call Begin first'
                : 'another program is using Tavilo\'s extension');
        return false;
    }

    // A signal to the caller alone.
    _tell(name, signature, values) {
        if (this._owner === null)
            return;
        Gio.DBus.session.emit_signal(this._owner, OBJECT_PATH, BUS_NAME, name,
            new GLib.Variant(signature, values));
    }

    VersionAsync(parameters, invocation) {
        invocation.return_value(new GLib.Variant('(s)', [SERVICE_VERSION]));
    }

    BeginAsync(parameters, invocation) {
        const sender = invocation.get_sender();
        if (this._owner !== null && this._owner !== sender) {
            invocation.return_dbus_error('org.tavilo.Shell.Error.Busy',
                'another program is using Tavilo\'s extension');
            return;
        }
        if (this._owner === null) {
            this._owner = sender;
            // However the caller ends, what it took is given back.
            this._ownerWatch = Gio.bus_watch_name_on_connection(Gio.DBus.session, sender,
                Gio.BusNameWatcherFlags.NONE, null, () => this._end());
            this._followWindows();
        }
        invocation.return_value(null);
    }

    EndAsync(parameters, invocation) {
        if (!this._check(invocation))
            return;
        this._end();
        invocation.return_value(null);
    }

    _end() {
        this._stopSampling();
        for (const [action, accelerator] of this._accelerators) {
            global.display.ungrab_accelerator(action);
            Main.wm.allowKeybinding(accelerator.name, Shell.ActionMode.NONE);
        }
        this._accelerators.clear();
        for (const [window, ids] of this._windowSignals) {
            for (const id of ids)
                window.disconnect(id);
        }
        this._windowSignals = [];
        if (this._ownerWatch) {
            Gio.bus_unwatch_name(this._ownerWatch);
            this._ownerWatch = 0;
        }
        this._owner = null;
    }

    StartSamplingAsync(parameters, invocation) {
        if (!this._check(invocation))
            return;
        if (!this._sampling) {
            this._sampling = true;
            this._last = null;
            this._showIndicator(true);
            this._resumeSampling();
        }
        invocation.return_value(null);
    }

    StopSamplingAsync(parameters, invocation) {
        if (!this._check(invocation))
            return;
        this._stopSampling();
        invocation.return_value(null);
    }

    // Samples now, then every 10 ms until the pointer rests.
    _resumeSampling() {
        this._stillSamples = 0;
        if (!this._timer) {
            this._timer = GLib.timeout_add(GLib.PRIORITY_HIGH, SAMPLE_MILLISECONDS, () => {
                this._sample();
                if (this._stillSamples < STILL_SAMPLES)
                    return GLib.SOURCE_CONTINUE;
                this._timer = 0;
                this._pauseSampling();
                return GLib.SOURCE_REMOVE;
            });
        }
        this._sample();
    }

    // The next input (a move, a press, a key) resumes: the monitor tells it
    // as the event comes, once.
    _pauseSampling() {
        this._activeWatch = idleMonitor().add_user_active_watch(() => {
            this._activeWatch = 0;
            if (this._sampling)
                this._resumeSampling();
        });
    }

    _stopSampling() {
        this._sampling = false;
        if (this._timer) {
            GLib.source_remove(this._timer);
            this._timer = 0;
        }
        if (this._activeWatch) {
            idleMonitor().remove_watch(this._activeWatch);
            this._activeWatch = 0;
        }
        this._showIndicator(false);
    }

    _pointer() {
        const [x, y, mask] = global.get_pointer();
        let buttons = 0;
        for (const [bit, button] of BUTTON_MASKS) {
            if (mask & bit)
                buttons |= button;
        }
        return [x, y, buttons];
    }

    // Sent only when it changed.
    _sample() {
        const now = this._pointer();
        const last = this._last;
        if (last && last[0] === now[0] && last[1] === now[1] && last[2] === now[2]) {
            this._stillSamples++;
            return;
        }
        this._stillSamples = 0;
        this._last = now;
        this._tell('PointerChanged', '(iiu)', now);
    }

    PointerAsync(parameters, invocation) {
        if (!this._check(invocation))
            return;
        invocation.return_value(new GLib.Variant('(iiu)', this._pointer()));
    }

    // What bind waits to be let go of before it plays.
    ModifiersAsync(parameters, invocation) {
        if (!this._check(invocation))
            return;
        const [, , mask] = global.get_pointer();
        let modifiers = 0;
        for (const [bits, modifier] of MODIFIER_MASKS) {
            if (mask & bits)
                modifiers |= modifier;
        }
        invocation.return_value(new GLib.Variant('(u)', [modifiers]));
    }

    WindowsAsync(parameters, invocation) {
        if (!this._check(invocation))
            return;
        // Topmost first, as Tavilo lists windows everywhere.
        const sorted = global.display.sort_windows_by_stacking(normalWindows()).reverse();
        invocation.return_value(new GLib.Variant('(a(tssiiiib))', [sorted.map(describeWindow)]));
    }

    WindowAtAsync(parameters, invocation) {
        if (!this._check(invocation))
            return;
        const [x, y] = parameters;
        const sorted = global.display.sort_windows_by_stacking(normalWindows()).reverse();
        const under = sorted.find(window => {
            if (window.minimized || !window.showing_on_its_workspace())
                return false;
            const frame = window.get_frame_rect();
            return x >= frame.x && y >= frame.y && x < frame.x + frame.width &&
                y < frame.y + frame.height;
        });
        invocation.return_value(windowAnswer(under));
    }

    FocusedWindowAsync(parameters, invocation) {
        if (!this._check(invocation))
            return;
        invocation.return_value(windowAnswer(global.display.focus_window));
    }

    // One window alone, cheaper than the list: what a run checks before
    // each press.
    WindowAsync(parameters, invocation) {
        if (!this._check(invocation))
            return;
        const [id] = parameters;
        invocation.return_value(windowAnswer(windowWithId(id)));
    }

    ActivateAsync(parameters, invocation) {
        if (!this._check(invocation))
            return;
        const [id] = parameters;
        const window = windowWithId(id);
        if (window) {
            if (window.minimized)
                window.unminimize();
            Main.activateWindow(window);
        }
        invocation.return_value(new GLib.Variant('(b)', [window !== undefined]));
    }

    // A window that moved or was minimised is told of, so a run can find
    // it again.
    _followWindows() {
        const follow = window => {
            const ids = [
                window.connect('position-changed', () => this._windowChanged(window)),
                window.connect('notify::minimized', () => this._windowChanged(window)),
            ];
            this._windowSignals.push([window, ids]);
        };
        normalWindows().forEach(follow);
        const created = global.display.connect('window-created', (display, window) =>
            follow(window));
        this._windowSignals.push([global.display, [created]]);
    }

    _windowChanged(window) {
        this._tell('WindowChanged', '(t)', [window.get_id()]);
    }

    GrabAcceleratorAsync(parameters, invocation) {
        if (!this._check(invocation))
            return;
        const [accelerator] = parameters;
        const action = global.display.grab_accelerator(accelerator, Meta.KeyBindingFlags.NONE);
        if (action === Meta.KeyBindingAction.NONE) {
            invocation.return_dbus_error('org.tavilo.Shell.Error.KeyTaken',
                `the shell would not give the key ${accelerator}`);
            return;
        }
        const name = Meta.external_binding_name_for_action(action);
        Main.wm.allowKeybinding(name, Shell.ActionMode.ALL);
        this._accelerators.set(action, {name, accelerator});
        invocation.return_value(new GLib.Variant('(u)', [action]));
    }

    ReleaseAcceleratorAsync(parameters, invocation) {
        if (!this._check(invocation))
            return;
        const [action] = parameters;
        const accelerator = this._accelerators.get(action);
        if (accelerator) {
            global.display.ungrab_accelerator(action);
            Main.wm.allowKeybinding(accelerator.name, Shell.ActionMode.NONE);
            this._accelerators.delete(action);
        }
        invocation.return_value(null);
    }

    _acceleratorPressed(action) {
        if (this._accelerators.has(action))
            this._tell('AcceleratorPressed', '(u)', [action]);
    }

    // A small mark in the top bar while a recording samples the pointer, as
    // screen sharing shows one.
    _showIndicator(shown) {
        if (shown && !this._indicator) {
            this._indicator = new St.Icon({
                icon_name: 'media-record-symbolic',
                style_class: 'system-status-icon',
            });
            Main.panel._rightBox.insert_child_at_index(this._indicator, 0);
        } else if (!shown && this._indicator) {
            this._indicator.destroy();
            this._indicator = null;
        }
    }
}
