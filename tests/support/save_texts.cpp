#include "support/save_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace w9 {

std::string WithoutCounts(const std::string& text) {
    static const std::regex counts("\n(Saves|LoadsCount)  -?[0-9]+");
    return std::regex_replace(text, counts, "\n$1  #");
}

void ExpectSameSave(const std::string& first, const std::string& second) {
    std::istringstream a(first), b(second);
    std::string x, y;
    std::string before;  // the last words, to show where the saves part
    while (true) {
        bool moreA = static_cast<bool>(a >> x), moreB = static_cast<bool>(b >> y);
        if (!moreA || !moreB) {
            EXPECT_EQ(moreA, moreB) << "one save ends first, after ..." << before;
            return;
        }
        if (x != y) {
            char* endX = nullptr;
            char* endY = nullptr;
            double u = std::strtod(x.c_str(), &endX), v = std::strtod(y.c_str(), &endY);
            bool numbers = *endX == 0 && *endY == 0 && !x.empty() && !y.empty();
            double scale = std::max({1.0, std::abs(u), std::abs(v)});
            if (!numbers || std::abs(u - v) > 1e-5 * scale) {
                ADD_FAILURE() << "the saves part after ..." << before << "\n: " << x << " against "
                              << y;
                return;
            }
        }
        before = (before + " " + x).substr(before.size() > 200 ? before.size() - 200 : 0);
    }
}

}  // namespace w9
