#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    // Built assets and a silent sound output, unless the caller chose otherwise.
    setenv("EMBERLOFT_ASSETS", EMBERLOFT_ASSET_OUT, 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through LogCapture; keep the console for warnings and errors.
    emberloft::Log::SetConsoleLevel(emberloft::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
