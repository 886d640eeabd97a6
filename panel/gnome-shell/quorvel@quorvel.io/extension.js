// Quorvel's clock in GNOME Shell's top bar: the picture that the panel poll draws for the
// bar's height, polled each second, with the tooltip's text at the head of its menu, clicks
// passed to the program's actions and a menu entry for the preferences.
/* exported init */
const { Clutter, Cogl, GdkPixbuf, Gio, GLib, GObject, St } = imports.gi;
const ExtensionUtils = imports.misc.extensionUtils;
const Main = imports.ui.main;
const PanelMenu = imports.ui.panelMenu;
const PopupMenu = imports.ui.popupMenu;

const POLL_SECONDS = 1;
const DEFAULT_BAR_HEIGHT = 32;

// The poll: the one command that yields the picture, as an argument vector (no shell).
// quorvel-panel prints what the running program prepared (and draws through quorvelctl when
// it does not run), so a poll each second costs about what a date command does.
function pollCommand(height) {
    return ['quorvel-panel', 'genmon', '--height', String(height)];
}

// A program action, by its command word; starts the program when it does not run.
function runAction(word) {
    try {
        Gio.Subprocess.new(['quorvelctl', 'action', '--start', word], Gio.SubprocessFlags.NONE);
    } catch (e) {
        logError(e, `Quorvel: the action ${word} could not be asked for`);
    }
}

function unescapeXml(text) {
    return text.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"')
        .replace(/&apos;/g, "'").replace(/&amp;/g, '&');
}

// The picture's file and the tooltip from the poll's answer.
function parsePoll(text) {
    const field = name => {
        const m = text.match(new RegExp(`<${name}>([\\s\\S]*?)</${name}>`));
        return m ? unescapeXml(m[1]) : '';
    };
    return { image: field('img'), tooltip: field('tool') };
}

const QuorvelClock = GObject.registerClass(
class QuorvelClock extends PanelMenu.Button {
    _init() {
        super._init(0.5, 'Quorvel');
        // The picture's own size, never a square icon: the pixels as the program drew them.
        this._picture = new St.Widget({ y_align: Clutter.ActorAlign.CENTER, name: 'quorvelPicture' });
        this.add_child(this._picture);
        this._tooltip = new PopupMenu.PopupMenuItem('', { reactive: false });
        this.menu.addMenuItem(this._tooltip);
        this.menu.addMenuItem(new PopupMenu.PopupSeparatorMenuItem());
        this.menu.addAction('Preferences', () => runAction('CONFIG'));
        this._clickLater = 0;
        this._lastImage = null;
        this.connect('destroy', () => {
            if (this._clickLater)
                GLib.source_remove(this._clickLater);
            this._clickLater = 0;
        });
    }

    // Shows the picture of the poll's answer; its file is replaced in place by each poll.
    showPoll(answer) {
        const { image, tooltip } = parsePoll(answer);
        this._tooltip.label.text = tooltip;
        this.accessible_name = tooltip;
        if (!image)
            return;
        const [ok, bytes] = GLib.file_get_contents(image);
        if (!ok)
            return;
        const gbytes = new GLib.Bytes(bytes);
        if (this._lastImage && this._lastImage.equal(gbytes))
            return;
        this._lastImage = gbytes;
        const stream = Gio.MemoryInputStream.new_from_bytes(gbytes);
        const pixbuf = GdkPixbuf.Pixbuf.new_from_stream(stream, null);
        const content = St.ImageContent.new_with_preferred_size(pixbuf.width, pixbuf.height);
        content.set_bytes(pixbuf.read_pixel_bytes(),
            pixbuf.has_alpha ? Cogl.PixelFormat.RGBA_8888 : Cogl.PixelFormat.RGB_888,
            pixbuf.width, pixbuf.height, pixbuf.rowstride);
        this._picture.set_content(content);
        this._picture.set_size(pixbuf.width, pixbuf.height);
    }

    // A click waits for a second one, so that a double click is not also a click.
    vfunc_event(event) {
        const type = event.type();
        if (type !== Clutter.EventType.BUTTON_PRESS && type !== Clutter.EventType.TOUCH_BEGIN)
            return Clutter.EVENT_PROPAGATE;
        const button = type === Clutter.EventType.BUTTON_PRESS ? event.get_button() : 1;
        if (button === 3) {
            this.menu.toggle();
            return Clutter.EVENT_STOP;
        }
        if (button !== 1)
            return Clutter.EVENT_PROPAGATE;
        if (this._clickLater) {
            GLib.source_remove(this._clickLater);
            this._clickLater = 0;
            runAction('DBLCLICK');
            return Clutter.EVENT_STOP;
        }
        const wait = Clutter.Settings.get_default().double_click_time;
        this._clickLater = GLib.timeout_add(GLib.PRIORITY_DEFAULT, wait, () => {
            this._clickLater = 0;
            runAction('CLICK');
            return GLib.SOURCE_REMOVE;
        });
        return Clutter.EVENT_STOP;
    }
});

class Extension {
    enable() {
        this._settings = ExtensionUtils.getSettings();
        this._settingsChanged = this._settings.connect('changed::replace-clock', () => this._place());
        this._place();
        this._polling = false;
        this._poll();
        this._timer = GLib.timeout_add_seconds(GLib.PRIORITY_DEFAULT, POLL_SECONDS, () => {
            this._poll();
            return GLib.SOURCE_CONTINUE;
        });
    }

    disable() {
        GLib.source_remove(this._timer);
        this._settings.disconnect(this._settingsChanged);
        this._settings = null;
        this._removeClock();
        Main.panel.statusArea.dateMenu.show();
    }

    // Beside the system menu, or in place of GNOME's clock (which is then hidden).
    _place() {
        this._removeClock();
        const replace = this._settings.get_boolean('replace-clock');
        this._clock = new QuorvelClock();
        Main.panel.addToStatusArea('quorvel', this._clock, 0, replace ? 'center' : 'right');
        Main.panel.statusArea.dateMenu.visible = !replace;
    }

    _removeClock() {
        if (this._clock)
            this._clock.destroy();
        this._clock = null;
    }

    // One poll at a time: a slow one is not stacked on.
    _poll() {
        if (this._polling)
            return;
        this._polling = true;
        const height = Main.panel.height > 0 ? Main.panel.height : DEFAULT_BAR_HEIGHT;
        let poll;
        try {
            poll = Gio.Subprocess.new(pollCommand(height), Gio.SubprocessFlags.STDOUT_PIPE);
        } catch (e) {
            this._polling = false;
            logError(e, 'Quorvel: the panel poll cannot be run');
            return;
        }
        poll.communicate_utf8_async(null, null, (proc, result) => {
            this._polling = false;
            try {
                const [, out] = proc.communicate_utf8_finish(result);
                if (this._clock && proc.get_successful())
                    this._clock.showPoll(out);
            } catch (e) {
                logError(e, 'Quorvel: the panel poll failed');
            }
        });
    }
}

function init() {
    return new Extension();
}
