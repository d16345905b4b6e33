#pragma once
// tinygltf as the engine uses it: the JSON from nlohmann-json, no image decoding inside tinygltf
// (the renderer decodes textures with stb_image, which libstb already builds), no image writer.
// Include this rather than <tiny_gltf.h> so every file sees the same configuration.

#ifndef TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE
#endif
#ifndef TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#endif
#ifndef TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#endif
#include <tiny_gltf.h>
