/*
 * Turns image names into layers of one GL texture array. layer() reads and decodes an image the
 * first time its name is asked for and returns an index that never changes; it makes no GL calls.
 * upload() later rebuilds the array from the kept pixels if names were added, so a new index can
 * be sampled only after it has run. Layer 0 has no image and is white, as is any layer whose image
 * was refused.
 */
#include "engine/render/SurfaceTextures.h"

#include "engine/core/Log.h"
#include "engine/render/ModelAssets.h"

#include <stb_image.h>

#include <fstream>
#include <iterator>

namespace sneak {
namespace {

/// Largest image file read. [Units: bytes]
constexpr size_t kMaxFileBytes = 8u << 20;
/// Largest side accepted. [Units: px]
constexpr int kMaxSide = 2048;

// A power of two shares no bit with the number below it: 64 & 63 is 0, but 96 & 95 is 64. Zero
// would pass that test, hence n > 0.
bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

} // namespace

SurfaceTextures::~SurfaceTextures() {
    if (m_texture) glDeleteTextures(1, &m_texture);
}

int SurfaceTextures::layer(const std::string& name) {
    if (name.empty()) return 0;
    // Starts at 1 because entry 0 stands for the plain layer, not a file.
    for (size_t i = 1; i < m_names.size(); ++i)
        if (m_names[i] == name) return static_cast<int>(i);
    // A name that cannot be read is remembered too (drawn plain), so it is reported once.
    const int index = static_cast<int>(m_names.size());
    // Name and pixels are added together before anything can fail, so layer i always has its
    // pixels at i - 1; an empty entry there means plain.
    m_names.push_back(name);
    m_pixels.emplace_back();
    m_dirty = true;
    if (m_directory.empty()) return index;
    if (!isModelName(name)) {
        logWarning("surface texture '{}' is not a file stem; drawn plain", name);
        return index;
    }
    const std::string path = m_directory + "/" + name + ".png";
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in) {
        in.seekg(0, std::ios::end);
        const auto size = static_cast<size_t>(std::max<std::streamoff>(0, in.tellg()));
        in.seekg(0);
        // A file over the limit leaves bytes empty and so gets the same warning as one that is
        // missing.
        if (size <= kMaxFileBytes) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which the row size below counts on.
    stbi_uc* decoded = bytes.empty() ? nullptr
                                     : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                                             &height, &channels, 4);
    if (!decoded) {
        logWarning("surface texture '{}' cannot be read from {}; drawn plain", name, path);
        return index;
    }
    // Layers of an array share one size, so the first accepted image sets it: after a 256 px
    // image, a 512 px one is refused. A refused image leaves m_side as it was.
    const bool fits = width == height && powerOfTwo(width) && width <= kMaxSide && (m_side == 0 || width == m_side);
    if (!fits) {
        logWarning("surface texture '{}' is {}x{}: it must be square, a power of two and {} px; drawn plain", name,
                   width, height, m_side ? m_side : width);
    } else {
        m_side = width;
        // Rows go bottom to top in GL: the image's top is then up on a wall (v grows with height).
        const size_t row = static_cast<size_t>(width) * 4;
        std::vector<uint8_t>& out = m_pixels.back();
        out.resize(row * static_cast<size_t>(height));
        // Copies rows in reverse: with height 4, row 0 of the output takes image row 3, and row 3
        // takes image row 0.
        for (int y = 0; y < height; ++y)
            std::copy(decoded + row * static_cast<size_t>(height - 1 - y),
                      decoded + row * static_cast<size_t>(height - y),
                      out.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
    }
    stbi_image_free(decoded);
    return index;
}

void SurfaceTextures::upload() {
    if (!m_dirty) return;
    m_dirty = false;
    if (!m_texture) glGenTextures(1, &m_texture);
    // With no image accepted yet, the array is made of single white texels.
    const int side = m_side > 0 ? m_side : 1;
    const size_t bytes = static_cast<size_t>(side) * static_cast<size_t>(side) * 4;
    const std::vector<uint8_t> white(bytes, 255);
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The layer count may have grown, so storage is made anew and its contents are lost. Every
    // layer is therefore filled again below, which is why m_pixels is kept after an upload.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, side, side, static_cast<GLsizei>(m_names.size()), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    for (size_t i = 0; i < m_names.size(); ++i) {
        // The size test sends layers with no pixels to white; i > 0 guards the index, as layer 0
        // has no entry.
        const bool own = i > 0 && m_pixels[i - 1].size() == bytes;
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(i), side, side, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        own ? m_pixels[i - 1].data() : white.data());
    }
    // Has to follow the fills, since the smaller levels are computed from level 0.
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    // The nearer mip level, as for the models' textures: a blend of two doubles a software
    // renderer's cost of every textured pixel.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

} // namespace sneak
