// The includes of src/, read as a graph of units (a header with its source): every include names its
// header from a library's root, so the include folders decide what each library reaches, and no two units
// include each other, directly or round a longer circle, save the two windows, which know each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSources = GLYVARIN_SOURCE_DIR;

struct Include {
    std::string file;   // the including file, from src/
    std::string header; // as written between the quotes
};

std::vector<Include> quotedIncludes()
{
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> includes;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSources)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line))
            if (std::regex_search(line, match, kInclude))
                includes.push_back({fs::relative(entry.path(), kSources).generic_string(), match[1]});
    }
    return includes;
}

// "platform/controls/font.cpp" and "platform/controls/font.h" are the unit "platform/controls/font".
std::string unitOf(const std::string& path)
{
    return fs::path(path).replace_extension().generic_string();
}

TEST(Includes, NameTheirHeaderFromALibraryRootAndFindIt)
{
    const std::vector<Include> includes = quotedIncludes();
    ASSERT_FALSE(includes.empty());
    for (const Include& include : includes) {
        const fs::path header(include.header);
        const bool climbs =
            std::any_of(header.begin(), header.end(), [](const fs::path& part) { return part == ".." || part == "."; });
        EXPECT_FALSE(climbs) << include.file << " includes \"" << include.header
                             << "\", a path relative to itself that passes by the include folders";
        EXPECT_TRUE(header.has_parent_path())
            << include.file << " includes \"" << include.header << "\" without the folder it lies in";
        EXPECT_TRUE(fs::is_regular_file(kSources / header))
            << include.file << " includes \"" << include.header << "\", which is no header of src/";
    }
}

TEST(Includes, MakeNoCircleBetweenUnitsSaveTheTwoWindows)
{
    std::map<std::string, std::set<std::string>> edges;
    for (const Include& include : quotedIncludes()) {
        const std::string from = unitOf(include.file);
        const std::string to = unitOf(include.header);
        if (from != to)
            edges[from].insert(to);
    }

    // Tarjan's strongly connected components: each of more than one unit is a circle.
    std::map<std::string, int> index;
    std::map<std::string, int> low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::set<std::string>> circles;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& unit) {
        index[unit] = low[unit] = next++;
        stack.push_back(unit);
        onStack.insert(unit);
        for (const std::string& to : edges[unit]) {
            if (!index.count(to)) {
                visit(to);
                low[unit] = std::min(low[unit], low[to]);
            } else if (onStack.count(to)) {
                low[unit] = std::min(low[unit], index[to]);
            }
        }
        if (low[unit] == index[unit]) {
            std::set<std::string> component;
            std::string member;
            do {
                member = stack.back();
                stack.pop_back();
                onStack.erase(member);
                component.insert(member);
            } while (member != unit);
            if (component.size() > 1)
                circles.push_back(component);
        }
    };
    std::vector<std::string> units;
    for (const auto& [unit, targets] : edges)
        units.push_back(unit);
    for (const std::string& unit : units)
        if (!index.count(unit))
            visit(unit);

    const std::set<std::string> windows{"app/Unit1", "sample/Unit2"};
    for (const std::set<std::string>& circle : circles) {
        std::string members;
        for (const std::string& unit : circle)
            members += " " + unit;
        EXPECT_EQ(circle, windows) << "units that include each other:" << members;
    }
}

} // namespace
