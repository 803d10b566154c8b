// qemu-user (7.2, as the cross builds' tests run under it) cannot start a
// second thread of the program it runs: a test that needs one is skipped
// there. The same code is tested with its thread in the native builds.
#pragma once

#include <gtest/gtest.h>

#ifdef TORVEX_TESTS_EMULATED
#define SKIP_IF_NO_SECOND_THREAD() GTEST_SKIP() << "qemu-user starts no second thread"
#else
#define SKIP_IF_NO_SECOND_THREAD() static_cast<void>(0)
#endif
