#include <gtest/gtest.h>
TEST(StartWindow, Placeholder) {}
