// Tavilo's GNOME Shell extension, for GNOME Shell 43 and 44 (made from
// service.js at build time; edit that).
'use strict';

const {Gio, GLib, Meta, Shell, St} = imports.gi;
const Main = imports.ui.main;

