/*
 * Ties values of the mesh, surface pattern and light enums to their words through specialisations
 * of EnumWords, one constexpr table for each enum.
 */
#pragma once
// Scene files name the renderer's enum settings by word ("sphere", "checker") or by number.

#include "engine/core/EnumWords.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace sneak {

// The words are in lower case because findWord lowers only the word it is given and compares the
// list as it stands.
template <> struct EnumWords<MeshKind> {
    static constexpr EnumWord<MeshKind> table[] = {
        {MeshKind::Box, "box"},         {MeshKind::Plane, "plane"},       {MeshKind::Sphere, "sphere"},
        {MeshKind::Capsule, "capsule"}, {MeshKind::Cylinder, "cylinder"}, {MeshKind::Wedge, "wedge"},
        {MeshKind::Hip, "hip"}};
};
// "none" is an entry like the others, so having no pattern can be stated outright.
template <> struct EnumWords<SurfacePattern> {
    static constexpr EnumWord<SurfacePattern> table[] = {
        {SurfacePattern::None, "none"},   {SurfacePattern::Checker, "checker"}, {SurfacePattern::Planks, "planks"},
        {SurfacePattern::Tiles, "tiles"}, {SurfacePattern::Stripes, "stripes"}, {SurfacePattern::Texture, "texture"}};
};
template <> struct EnumWords<LightKind> {
    static constexpr EnumWord<LightKind> table[] = {{LightKind::Directional, "directional"},
                                                    {LightKind::Point, "point"}};
};

} // namespace sneak
