// The widget tests share one application object on the offscreen platform.
#include "error_box.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    kelvora::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
