// The headline tasks of a stage's advice text, as the season calendar lists them under the stage.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

// The headlines of an advice text: the numbered points ("1. 水分：…", "２、查苗补苗，…"), each
// its words up to the first colon, comma, semicolon or full stop ("水分", "查苗补苗"), at most
// `most` of them in their order. A text without numbered points gives its first line that is not
// blank, up to its first full stop; an empty text gives none. Blanks around each are dropped.
std::vector<std::string> stage_headlines(std::string_view advice, std::size_t most = 3);

}  // namespace core
