/*
 * Translates a virtual-key code by searching two constant tables, first runs of consecutive codes,
 * then single codes. A code found in neither gives an empty result.
 */
#include "platform/VirtualKeys.h"

#include <X11/keysym.h>

namespace quorvel::platform {

namespace {

// Both ends are inclusive. Only the first keysym is stored, so the keysyms of a run must be
// consecutive and in the same order as its codes.
struct Range {
    quint16 firstVk, lastVk;
    quint32 firstKeysym;
};

// Runs of codes that map onto runs of keysyms.
constexpr Range kRanges[] = {
    {0x30, 0x39, XK_0},         // digits
    {0x41, 0x5A, XK_a},         // letters: the unshifted symbol names the key
    {0x60, 0x69, XK_KP_0},      // numeric keypad digits
    {0x70, 0x87, XK_F1},        // F1 .. F24
    {0x21, 0x22, XK_Prior},     // Page Up, Page Down
};

struct Single {
    quint16 vk;
    quint32 keysym;
};

// The runs are searched before this table, so an entry here for a code inside a run would never be
// reached.
constexpr Single kSingles[] = {
    {0x08, XK_BackSpace}, {0x09, XK_Tab},       {0x0C, XK_Clear},       {0x0D, XK_Return},
    {0x13, XK_Pause},     {0x1B, XK_Escape},    {0x20, XK_space},       {0x23, XK_End},
    {0x24, XK_Home},      {0x25, XK_Left},      {0x26, XK_Up},          {0x27, XK_Right},
    {0x28, XK_Down},      {0x2C, XK_Print},     {0x2D, XK_Insert},      {0x2E, XK_Delete},
    {0x2F, XK_Help},      {0x5D, XK_Menu},      {0x6A, XK_KP_Multiply}, {0x6B, XK_KP_Add},
    {0x6C, XK_KP_Separator}, {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal}, {0x6F, XK_KP_Divide},
    {0x91, XK_Scroll_Lock}, {0xBA, XK_semicolon}, {0xBB, XK_equal},     {0xBC, XK_comma},
    {0xBD, XK_minus},     {0xBE, XK_period},    {0xBF, XK_slash},       {0xC0, XK_grave},
    {0xDB, XK_bracketleft}, {0xDC, XK_backslash}, {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
    {0xE2, XK_less},
};

} // namespace

std::optional<quint32> keysymForVirtualKey(quint16 virtualKey)
{
    // The offset within the run carries over to the keysym: 0x74 is 4 past 0x70, giving XK_F1 + 4,
    // which is XK_F5.
    for (const Range &r : kRanges)
        if (virtualKey >= r.firstVk && virtualKey <= r.lastVk)
            return r.firstKeysym + (virtualKey - r.firstVk);
    for (const Single &s : kSingles)
        if (s.vk == virtualKey)
            return s.keysym;
    return std::nullopt;
}

} // namespace quorvel::platform
