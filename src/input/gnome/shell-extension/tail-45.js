
export default class TaviloExtension extends Extension {
    enable() {
        this._service = new TaviloService();
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}
