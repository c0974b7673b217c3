#include "store/json_form.hpp"

#include <gtest/gtest.h>

TEST(JsonForm, Placeholder) { EXPECT_EQ(store::to_json_text(store::Json::object()), "{}"); }
