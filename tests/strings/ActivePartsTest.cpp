// The loader-mode lifetime: the main window closes when the last active part goes, and only then.
#include "strings/ActiveParts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quorvel::strings;

namespace {

// Leaves the process-wide shell state as it found it.
struct ShellStateGuard {
    // The callback is cleared before the parts are removed, because in loader mode a removal that
    // leaves the set empty calls it. In the table test it refers to a counter declared after the
    // guard, which is already gone when this destructor runs.
    ~ShellStateGuard()
    {
        SetCloseMainWindow({});
        for (TActivePart p : {apPreferences, apCalendar, apDeskClock, apManualAdjust, apSyncRun})
            RemoveActivePart(p);
        SetLoaderMode(false);
    }
};

} // namespace

TEST(ActiveParts, MainWindowClosesWhenTheLastPartGoesInLoaderMode)
{
    enum Op { Add, Remove, Idle };
    struct Step {
        Op op;
        TActivePart part;
    };
    // Each row is a run of steps and the closes it must cause. With two parts, removing apCalendar
    // leaves apSyncRun, so nothing happens; removing apSyncRun empties the set and gives the one
    // close. Removing an absent part twice gives 2, since the check asks whether the set is empty,
    // not whether it changed. For Idle the part is only a filler.
    const struct {
        const char *name;
        bool loaderMode;
        std::vector<Step> steps;
        int closes; // how often the main window was asked to close
    } cases[] = {
        {"one window opened and closed", true, {{Add, apCalendar}, {Remove, apCalendar}}, 1},
        {"two parts: closes only after both", true,
         {{Add, apCalendar}, {Add, apSyncRun}, {Remove, apCalendar}, {Remove, apSyncRun}}, 1},
        {"a sync run keeps the process alive", true, {{Add, apSyncRun}, {Idle, apSyncRun}}, 0},
        {"every removal checks, even of an absent part", true, {{Remove, apDeskClock}, {Remove, apDeskClock}}, 2},
        {"start-up timer with nothing open", true, {{Idle, apPreferences}}, 1},
        {"normal mode never closes", false, {{Add, apPreferences}, {Remove, apPreferences}, {Idle, apPreferences}}, 0},
    };
    for (const auto &c : cases) {
        // Made anew for each row, so no part, mode or callback carries over to the next.
        ShellStateGuard guard;
        SetLoaderMode(c.loaderMode);
        int closes = 0;
        SetCloseMainWindow([&] { ++closes; });
        for (const Step &s : c.steps) {
            if (s.op == Add)
                AddActivePart(s.part);
            else if (s.op == Remove)
                RemoveActivePart(s.part);
            else
                CloseIfIdle();
        }
        EXPECT_EQ(closes, c.closes) << c.name;
    }
}

TEST(ActiveParts, SetHoldsEachMemberOnItsOwnBit)
{
    ShellStateGuard guard;
    AddActivePart(apManualAdjust);
    AddActivePart(apSyncRun);
    AddActivePart(apSyncRun);
    // 0x18 is 0x08 and 0x10, one bit for each of the two members; adding apSyncRun again sets
    // nothing new.
    EXPECT_EQ(ActiveParts().bits(), 0x18);
    // One removal undoes both adds: the set keeps membership, not a count.
    RemoveActivePart(apSyncRun);
    EXPECT_TRUE(ActiveParts().contains(apManualAdjust));
    EXPECT_FALSE(ActiveParts().contains(apSyncRun));
    RemoveActivePart(apManualAdjust);
    EXPECT_TRUE(ActiveParts().isEmpty());
}
