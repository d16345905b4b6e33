#pragma once
// The images of the "texture" surface pattern (plaster, wallpaper, tiles, boards...), stacked in
// one mipmapped texture array, so every shape that wears one is drawn by one program and one
// texture binding, whatever image it shows.
//
// Images are read from a folder by file stem (`<directory>/<name>.png`) the first time a shape
// names them. They must be square, power-of-two sided and the size of the first one read; one
// that is missing or differs is drawn plain (layer 0 stays a white image for that).

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sneak {

class SurfaceTextures {
public:
    explicit SurfaceTextures(std::string directory) : m_directory(std::move(directory)) {}
    ~SurfaceTextures();
    SurfaceTextures(const SurfaceTextures&) = delete;
    SurfaceTextures& operator=(const SurfaceTextures&) = delete;

    /// The layer of `name`, read now if it is new (the array is rebuilt at the next upload).
    /// 0 — plain white — for an empty, unsafe, missing or unfitting image.
    int layer(const std::string& name);
    /// Makes the GL array hold every layer read so far. Needs a current GL context.
    void upload();
    /// The array (0 before the first upload).
    GLuint texture() const { return m_texture; }

private:
    std::string m_directory;
    /// Layer i's name and its RGBA pixels, top row first; layer 0 is the plain one.
    std::vector<std::string> m_names{""};
    std::vector<std::vector<uint8_t>> m_pixels;
    int m_side = 0;
    bool m_dirty = true;
    GLuint m_texture = 0;
};

} // namespace sneak
