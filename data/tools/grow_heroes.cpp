// Makes a larger hero file for the growth benchmarks: the records of a heroes.json followed by
// factor - 1 more rounds of the same records under new keys and names ("libai" becomes
// "libai2", "李白" becomes "李白2" in the second round), so lookups stay unique and the
// shipped heroes keep their places at the head of every list.
//
//     grow_heroes <heroes.json> <factor> <out.json>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"

namespace {

// The sources are the project's own files, of a few hundred kilobytes at most.
constexpr std::size_t kMaxSourceBytes = 64 * 1024 * 1024;

int fail(const std::string& message) {
    std::fprintf(stderr, "grow_heroes: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: grow_heroes <heroes.json> <factor> <out.json>\n");
        return 2;
    }
    const int factor = std::atoi(argv[2]);
    if (factor < 1 || factor > 1000)
        return fail(std::string("the factor must be 1 to 1000, not ") + argv[2]);
    auto text = lx::FileSystem::read_file(argv[1], kMaxSourceBytes);
    if (!text)
        return fail(std::string("cannot read ") + argv[1]);
    auto heroes = lx::JsonReader::parse(*text);
    if (!heroes || !heroes->is_array())
        return fail(std::string(argv[1]) + " is not a JSON array");

    nlohmann::json grown = *heroes;
    for (int round = 2; round <= factor; ++round) {
        for (nlohmann::json hero : *heroes) {
            const std::string suffix = std::to_string(round);
            if (hero.contains("key") && hero["key"].is_string())
                hero["key"] = hero["key"].get<std::string>() + suffix;
            if (hero.contains("name") && hero["name"].is_string())
                hero["name"] = hero["name"].get<std::string>() + suffix;
            grown.push_back(std::move(hero));
        }
    }
    const std::filesystem::path out = argv[3];
    if (!lx::FileSystem::create_directories(out.parent_path()) ||
        !lx::FileSystem::write_file_atomic(out, grown.dump()))
        return fail("cannot write " + out.string());
    return 0;
}
