#pragma once
// Test support: a script run on frame 1 of a movie holding an empty clip `mc`
// (depth 5) and a clip `box` of a 200 x 100 px rectangle at (0, 0) exported as
// "Box", with a table of such scripts run per SWF version.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "played_trace.h"

namespace swf::testing {

struct VersionedCase {
    const char* what;
    std::uint8_t version;
    std::string script;
    std::string expected;
};

inline std::string tracedWithBox(const VersionedCase& c) {
    swfw::Place box = swfw::Place::add(2, 2);
    box.name = "box";
    swfw::TagList tags = boxSymbol(1, 2, 4000, 2000);
    tags.push_back(swfw::placeObject2(box));
    tags.push_back(swfw::doScript("createEmptyMovieClip('mc', 5);" + c.script));
    tags.push_back(swfw::showFrame());
    return tracedFrames(tags, c.version, 1);
}

inline void runVersionedCases(const std::vector<VersionedCase>& cases) {
    for (const VersionedCase& c : cases)
        EXPECT_EQ(tracedWithBox(c), c.expected) << c.what << " (SWF " << int(c.version) << ")";
}

}  // namespace swf::testing
