// quorvel_virtualpointer: moves and clicks a pointer of its own on a wlroots compositor, for
// tests where the headless backend has no input device. Words, done in order:
//   move X Y W H     to (X, Y) of a W x H layout      click left|right|middle
//   double left      two clicks in quick succession    wait MS
// The device is made first and the clients given a moment to take its pointer.
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <wayland-client.h>

namespace {

zwlr_virtual_pointer_manager_v1 *manager = nullptr;

void global(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void globalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener kListener = {global, globalRemove};

uint32_t now()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void pause(wl_display *display, int ms)
{
    wl_display_roundtrip(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t buttonCode(const std::string &name)
{
    if (name == "right")
        return 0x111;
    if (name == "middle")
        return 0x112;
    return 0x110;
}

void click(wl_display *display, zwlr_virtual_pointer_v1 *pointer, uint32_t button)
{
    zwlr_virtual_pointer_v1_button(pointer, now(), button, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    pause(display, 20);
    zwlr_virtual_pointer_v1_button(pointer, now(), button, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
    pause(display, 20);
}

} // namespace

int main(int argc, char **argv)
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland compositor\n");
        return 1;
    }
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, nullptr);
    wl_display_roundtrip(display);
    if (!manager) {
        std::fprintf(stderr, "the compositor offers no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1 *pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, nullptr);
    pause(display, 300);
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "move" && i + 4 < argc) {
            const auto n = [&](int k) { return uint32_t(std::strtoul(argv[i + k], nullptr, 10)); };
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), n(1), n(2), n(3), n(4));
            zwlr_virtual_pointer_v1_frame(pointer);
            pause(display, 100);
            i += 4;
        } else if (word == "click" && i + 1 < argc) {
            click(display, pointer, buttonCode(argv[++i]));
        } else if (word == "double" && i + 1 < argc) {
            const uint32_t button = buttonCode(argv[++i]);
            click(display, pointer, button);
            click(display, pointer, button);
        } else if (word == "wait" && i + 1 < argc) {
            pause(display, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "unknown word: %s\n", argv[i]);
            return 2;
        }
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
