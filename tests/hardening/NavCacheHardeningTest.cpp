// A navigation cache file is outside input: one with a valid header but counts Detour would follow
// out of its data (rewritten with a matching checksum, as an attacker would), one with a byte
// changed, or a pipe in its place, is set aside and the mesh baked again; the level never
// crashes or hangs on it, and the next start finds a good file.

#include "tests/engine/nav/NavTestScene.h"

#include <DetourNavMesh.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace sneak::testing {
namespace {

namespace fs = std::filesystem;

/// The cache file's header, as the game writes it.
struct Header {
    uint32_t magic, version;
    uint64_t hash, size, checksum;
};

uint64_t fnv(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(NavCacheHardeningTest, ACacheFileDetourWouldFollowOutOfItsDataIsSetAsideAndTheMeshBakedAgain) {
    using Spoil = std::function<void(std::vector<uint8_t>&)>;
    const auto tile = [](std::vector<uint8_t>& file) -> dtMeshHeader* {
        return reinterpret_cast<dtMeshHeader*>(file.data() + sizeof(Header));
    };
    const struct {
        const char* what;
        Spoil spoil;
        bool fixChecksum;
        const char* says;
    } cases[] = {
        {"10^7 links", [&](std::vector<uint8_t>& f) { tile(f)->maxLinkCount = 10000000; }, true, "its tile data holds"},
        {"10^6 polygons", [&](std::vector<uint8_t>& f) { tile(f)->polyCount = 1000000; }, true, "its tile data holds"},
        {"a polygon corner past the vertices",
         [&](std::vector<uint8_t>& f) {
             const dtMeshHeader& h = *tile(f);
             dtPoly* poly = reinterpret_cast<dtPoly*>(f.data() + sizeof(Header) + ((sizeof(dtMeshHeader) + 3) & ~3u) +
                                                      ((12u * static_cast<unsigned>(h.vertCount) + 3) & ~3u));
             poly->verts[0] = 60000;
         },
         true, "a polygon corner past the vertices"},
        {"one byte changed", [](std::vector<uint8_t>& f) { f[f.size() / 2] ^= 0x40; }, false,
         "checksum does not match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CacheFolder folder;
        {
            SceneFixture bake({}, navOptions(folder.path()));
            ASSERT_TRUE(bake.loadJson(roomWithWall()));
        }
        fs::path file;
        for (const auto& entry : fs::directory_iterator(folder.path())) file = entry.path();
        std::vector<uint8_t> bytes = readAll(file);
        ASSERT_GT(bytes.size(), sizeof(Header) + sizeof(dtMeshHeader));
        c.spoil(bytes);
        if (c.fixChecksum) {
            Header h;
            std::memcpy(&h, bytes.data(), sizeof h);
            h.checksum = fnv(bytes.data() + sizeof h, bytes.size() - sizeof h);
            std::memcpy(bytes.data(), &h, sizeof h);
        }
        writeAll(file, bytes);
        {
            SceneFixture f({}, navOptions(folder.path()));
            ASSERT_TRUE(f.loadJson(roomWithWall()));
            auto& nav = *f.engine().service<NavMeshSystem>();
            EXPECT_TRUE(nav.hasMesh());
            EXPECT_FALSE(nav.loadedFromCache());
            EXPECT_EQ(f.log().countContaining(c.says), 1);
            EXPECT_EQ(f.log().countContaining("set aside as " + file.string() + ".bad"), 1);
        }
        EXPECT_EQ(readAll(file.string() + ".bad"), bytes) << "kept as it was";
        // The bake stored a good file in its place.
        SceneFixture again({}, navOptions(folder.path()));
        ASSERT_TRUE(again.loadJson(roomWithWall()));
        EXPECT_TRUE(again.engine().service<NavMeshSystem>()->loadedFromCache());
    }
}

TEST(NavCacheHardeningTest, APipeInTheCacheFilesPlaceIsNeverWaitedOn) {
    const CacheFolder folder;
    {
        SceneFixture bake({}, navOptions(folder.path()));
        ASSERT_TRUE(bake.loadJson(roomWithWall()));
    }
    fs::path file;
    for (const auto& entry : fs::directory_iterator(folder.path())) file = entry.path();
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    SceneFixture f({}, navOptions(folder.path()));
    ASSERT_TRUE(f.loadJson(roomWithWall()));
    EXPECT_TRUE(f.engine().service<NavMeshSystem>()->hasMesh());
    EXPECT_EQ(f.log().countContaining("is a named pipe, not a file"), 1);
}

} // namespace
} // namespace sneak::testing
