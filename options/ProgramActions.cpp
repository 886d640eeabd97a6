#include "options/ProgramActions.h"

namespace quorvel::options {

namespace {

// Hotkey id and message follow from the ordinal; the table spells them out so that a
// reader can check each row against the protocol.
constexpr TProgramActionInfo kActions[kProgramActionCount] = {
    {paNoAction, kCommandWords[0], "", 0x041E, 0, 21016},
    {paShowPreferencesDialog, kCommandWords[1], "miShowPreferencesDialog", 0x041F, 101, 21017},
    {paShowCalendar, kCommandWords[2], "miShowCalendar", 0x0420, 102, 21018},
    {paShowDesktopClock, kCommandWords[3], "miShowDesktopClock", 0x0421, 103, 21019},
    {paAdjustTimeUsingCP, kCommandWords[4], "miAdjustDateTimeUsingCP", 0x0422, 104, 21020},
    {paAdjustTimeUsingITS, kCommandWords[5], "miAdjustDateTimeUsingITS1", 0x0423, 105, 21021},
    {paExecuteCopyToClipboard, kCommandWords[6], "miExecuteCTCFunction", 0x0424, 106, 21022},
    {paShowManualAdjustDialog, kCommandWords[7], "miAdjustDateTimeUsingITS2", 0x0425, 107, 21023},
    {paCheckForUdates, kCommandWords[8], "miCheckForUpdates", 0x0426, 108, 21024},
    {paAbout, kCommandWords[9], "miAbout", 0x0427, 109, 21025},
};

} // namespace

const TProgramActionInfo &ProgramActionInfo(TProgramAction action)
{
    return kActions[action < kProgramActionCount ? action : paNoAction];
}

} // namespace quorvel::options
