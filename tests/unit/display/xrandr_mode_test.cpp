// Refresh rates from mode lines, and the choice of the mode line to set.

#include "xrandr_screen.h"

#include <X11/extensions/randr.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kelvora::platform::DisplayMode;
using kelvora::platform::ModeCandidate;
using kelvora::platform::pickMode;
using kelvora::platform::refreshRate;

struct RefreshCase {
    const char* name;
    unsigned long dotClock;  // Hz
    unsigned hTotal, vTotal;
    unsigned long flags;
    int roundedHz;
};

class Refresh : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(Refresh, RoundsToWholeHertz) {
    const RefreshCase& c = GetParam();
    EXPECT_EQ(std::lround(refreshRate(c.dotClock, c.hTotal, c.vTotal, c.flags)), c.roundedHz);
}

INSTANTIATE_TEST_SUITE_P(
    ModeLines, Refresh,
    ::testing::Values(
        // VESA 800×600@85: 85.06 Hz.
        RefreshCase{"Vesa800x600at85", 56250000, 1048, 631, 0, 85},
        // 59.94 Hz monitors count as 60.
        RefreshCase{"Cea640x480at5994", 25175000, 800, 525, 0, 60},
        // 1024×600 netbook panel, 59.8 Hz.
        RefreshCase{"Netbook1024x600", 48960000, 1312, 624, 0, 60},
        // 1080i sends half the lines per field: 60 fields a second, not 30.
        RefreshCase{"Interlaced1080i", 74250000, 2200, 1125, RR_Interlace, 60},
        // A double-scanned 320×200 draws each line twice: 35 Hz, not 70.
        RefreshCase{"DoubleScan320x200", 12588000, 400, 449, RR_DoubleScan, 35},
        // Broken mode lines give 0, not a division by zero.
        RefreshCase{"ZeroTotals", 65000000, 0, 806, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct PickCase {
    const char* name;
    DisplayMode wanted;
    unsigned long preferred;
    long expectedId;  // -1: no mode fits
};

// The output's modes in its own order of preference.
const std::vector<ModeCandidate> kModes{
    {1, 1024, 768, 75.03}, {2, 1024, 768, 60.00}, {3, 1024, 768, 59.70}, {4, 1024, 768, 70.07},
    {5, 800, 600, 85.06},  {6, 800, 600, 60.32},  {7, 1280, 1024, 60.02}, {8, 1024, 768, 85.00},
};

class Pick : public ::testing::TestWithParam<PickCase> {};

TEST_P(Pick, ChoosesSizeAndRefreshWithinHalfAHertz) {
    const PickCase& c = GetParam();
    const auto i = pickMode(kModes, c.wanted, c.preferred);
    if (c.expectedId < 0) {
        EXPECT_FALSE(i.has_value());
    } else {
        ASSERT_TRUE(i.has_value());
        EXPECT_EQ(static_cast<long>(kModes[*i].id), c.expectedId);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Pick,
    ::testing::Values(
        PickCase{"SeventyFive", {1024, 768, 75}, 0, 1},
        // 60.00 and 59.70 both fit 60; the closer one wins.
        PickCase{"ClosestOfTwoAtSixty", {1024, 768, 60}, 0, 2},
        // The mode the screen had at start wins among those that fit.
        PickCase{"RecordedModeWins", {1024, 768, 60}, 3, 3},
        // A recorded mode of another size does not count.
        PickCase{"RecordedModeOfOtherSizeIgnored", {1024, 768, 60}, 5, 2},
        PickCase{"BackTo800x600at85", {800, 600, 85}, 2, 5},
        // 70.07 Hz is more than half a hertz from 71.
        PickCase{"NoModeWithinHalfAHertz", {1024, 768, 71}, 0, -1},
        PickCase{"NoModeOfThatSize", {1366, 768, 60}, 0, -1},
        // Width and height are not interchangeable.
        PickCase{"SidesNotSwapped", {768, 1024, 60}, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
