// A robot's box lines as a host hands them to the map library: the lines numbered 1..count
// that it gives, however large the count it declares, and no more of them than a box shows.
#include "ShownMapDialog.h"

#include "maplib/EMapElement.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

std::map<int, std::string> Numbered(int first, int last)
{
    std::map<int, std::string> lines;
    for (int key = first; key <= last; ++key)
        lines[key] = "B" + std::to_string(key);
    return lines;
}

std::map<int, std::wstring> Shown(int first, int last, int key0)
{
    std::map<int, std::wstring> lines;
    for (int key = first; key <= last; ++key)
        lines[key0 + key - first] = L"B" + std::to_wstring(key);
    return lines;
}

} // namespace

TEST(BoxLines, TheLinesGivenWithinTheCountAsManyAsABoxShows)
{
    struct Case
    {
        const char* what;
        int count;
        std::map<int, std::string> given;
        std::map<int, std::wstring> kept;
    };
    const int most = CEMapElement::kMaxBoxLines;
    const Case cases[] = {
        {"as declared", 3, Numbered(1, 3), Shown(1, 3, 0)},
        {"a count of 2,147,483,647 over three lines", INT_MAX, Numbered(1, 3), Shown(1, 3, 0)},
        {"fewer declared than given", 2, Numbered(1, 3), Shown(1, 2, 0)},
        {"keys outside 1..count and gaps", 5, {{-4, "N"}, {0, "Z"}, {2, "B2"}, {4, "B4"}, {6, "X"}},
         {{1, L"B2"}, {3, L"B4"}}},
        {"no count", 0, Numbered(1, 3), {}},
        {"a negative count", -7, Numbered(1, 3), {}},
        {"more than a box shows", 512, Numbered(1, 512), Shown(1, most, 0)},
        {"a huge count over many lines", INT_MAX, Numbered(1, 511), Shown(1, most, 0)},
        {"the first lines given, not the first numbers", INT_MAX, Numbered(100, 200), Shown(100, 100 + most - 1, 99)},
    };
    ShownMapDialog w(640, 480);
    w.LoadGrid(20, 15);
    const int robot = Emap_AddMapEle(7, 4.0f, 5.0f, 0, 0, 1.0f, 1.0f, "/robot/online.png", "", "");
    ASSERT_GT(robot, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EMAP_OK, Emap_SetBoxDetails(robot, c.count, c.given));
        CEMapElement* element = w.Ctrl()->Element(robot);
        ASSERT_NE(nullptr, element);
        EXPECT_EQ(c.kept, element->GetBoxDetails());
        EXPECT_EQ(!c.kept.empty(), element->HasBoxDetails());
    }
    // An element that is not there takes nothing and answers as before.
    EXPECT_EQ(EMAP_OK, Emap_SetBoxDetails(robot + 100, INT_MAX, Numbered(1, 3)));
}
