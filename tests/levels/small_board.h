// A small level for the level-tool tests: rows of text placed at the top-left of the board
// (row 1, column 1), the rest void, with an optional recorded solution.
#pragma once

#include "levelinfo.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace vornlv {

inline Level board(std::initializer_list<const char*> rows, const char* solution = "",
                   const char* name = "vorn-030") {
    std::string text = "title: t\nsolution: " + std::string(solution) + "\ngrid:\n";
    int n = 0;
    for (const char* r : rows) {
        std::string line = r;
        line.resize(20, '.');
        text += line + "\n";
        n++;
    }
    for (; n < 12; n++)
        text += std::string(20, '.') + "\n";
    Level lv;
    lv.name = name;
    std::string err;
    EXPECT_TRUE(parse_source(text, lv, err)) << err;
    return lv;
}

} // namespace vornlv
