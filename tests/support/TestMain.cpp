#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through LogCapture; keep the console for warnings and errors.
    emberloft::Log::SetConsoleLevel(emberloft::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
