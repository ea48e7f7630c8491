// find_scenario.cpp - the scenario file of a name (find_scenario.h).
#include "find_scenario.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "input/text.h"

namespace vhost {

namespace {

namespace fs = std::filesystem;

constexpr const char* kBundledMission = "Mission.scn";

}  // namespace

std::vector<std::string> ScenarioCandidates(const std::string& given, const std::string& root)
{
    const fs::path scenarios = fs::path(root) / "Scenarios";
    if (given.empty()) return {(scenarios / kBundledMission).string()};
    std::vector<std::string> paths = {given, (scenarios / given).string()};
    if (!EqualNoCase(fs::path(given).extension().string(), ".scn")) paths.push_back(paths.back() + ".scn");
    // An absolute path is the same path below the root's folder.
    std::vector<std::string> once;
    for (const std::string& p : paths)
        if (std::find(once.begin(), once.end(), p) == once.end()) once.push_back(p);
    return once;
}

std::string FindScenarioFile(const std::string& given, const std::string& root)
{
    const std::vector<std::string> paths = ScenarioCandidates(given, root);
    std::error_code ec;
    for (const std::string& p : paths)
        if (fs::is_regular_file(p, ec)) return p;
    for (const std::string& p : paths)
        if (fs::exists(p, ec)) return p;
    if (paths.size() == 1) return paths.front();  // its reading says why it cannot be read
    // The others are in ROOT/Scenarios: named there by their names, which
    // stay whole however long the root's path is.
    const fs::path folder = fs::path(root) / "Scenarios";
    std::string names;
    for (std::size_t i = 1; i < paths.size(); ++i)
        names += (i == 1 ? "" : " and ") + Excerpt(fs::path(paths[i]).lexically_relative(folder).string());
    throw InputError(given, 0,
                     std::string("cannot read the scenario: ") + std::strerror(ENOENT) + "; looked in " +
                         Excerpt(folder.string()) + " for " + names + " too");
}

}  // namespace vhost
