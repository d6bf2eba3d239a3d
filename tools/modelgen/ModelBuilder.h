#pragma once
// The shape helpers every generated model is made with: a builder of parts, boxes and
// cards with their shading baked into vertex colours, animation clips, and the key
// tracks the clips hold.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/model/ModelData.h"

namespace modelgen {

using emberloft::AnimationClip;
using emberloft::AnimationTrack;
using emberloft::Color;
using emberloft::ModelData;
using emberloft::ModelMesh;
using emberloft::Quaternion;
using emberloft::TrackProperty;
using emberloft::Vector2;
using emberloft::Vector3;

/// The three materials of every model, by index: lit, unlit glowing, and a transparent
/// double-sided one.
enum Mat { Solid = 0, Glow = 1, Glass = 2 };

struct Builder {
    ModelData d;
    /// `seeThroughName` names the transparent material (glass for objects, a shadow for creatures).
    explicit Builder(const char* seeThroughName = "Glass") {
        emberloft::ModelMaterial solid;
        solid.name = "Solid";
        emberloft::ModelMaterial glow;
        glow.name = "Glow";
        glow.surface = emberloft::ModelSurface::Unlit;
        emberloft::ModelMaterial glass;
        glass.name = seeThroughName;
        glass.surface = emberloft::ModelSurface::Transparent;
        glass.doubleSided = true;
        d.materials = {solid, glow, glass};
    }
    int Part(const std::string& name, int parent = -1, Vector3 pos = Vector3(0), Vector3 euler = Vector3(0)) {
        emberloft::ModelPart p;
        p.name = name;
        p.parent = parent;
        p.position = pos;
        p.rotation = emberloft::Math::Euler(euler);
        d.parts.push_back(p);
        return static_cast<int>(d.parts.size()) - 1;
    }
    ModelMesh& MeshOf(int part, int mat) {
        emberloft::ModelPart& p = d.parts[static_cast<std::size_t>(part)];
        if (p.mesh < 0) {
            d.meshes.emplace_back();
            d.meshes.back().material = mat;
            p.mesh = static_cast<int>(d.meshes.size()) - 1;
        }
        return d.meshes[static_cast<std::size_t>(p.mesh)];
    }
    // One face: four corners clockwise seen from outside, lit by how much it faces up.
    static void Face(ModelMesh& m, const Vector3 c[4], const Color& col, float shade) {
        const int base = static_cast<int>(m.positions.size());
        for (int i = 0; i < 4; ++i) {
            m.positions.push_back(c[i]);
            m.colors.push_back({col.r * shade, col.g * shade, col.b * shade, col.a});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(base + i);
    }
    void Box(int part, Vector3 center, Vector3 size, Color col, int mat = Solid) {
        ModelMesh& m = MeshOf(part, mat);
        const Vector3 h = size * 0.5f, lo = center - h, hi = center + h;
        const bool lit = mat == Solid;
        // Faces, each clockwise from outside in our left-handed space.
        const Vector3 faces[6][4] = {
            {{lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}},  // top
            {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}},  // bottom
            {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}},  // south (-z)
            {{hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}},  // north (+z)
            {{lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}},  // west (-x)
            {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}},  // east (+x)
        };
        const float shades[6] = {1.0f, 0.55f, 0.8f, 0.8f, 0.68f, 0.68f};
        for (int f = 0; f < 6; ++f) Face(m, faces[f], col, lit ? shades[f] : 1.0f);
    }
    // A flat card facing -z (and +z: the material is drawn from both sides when glass).
    void Card(int part, Vector3 center, Vector2 size, Color col, int mat) {
        ModelMesh& m = MeshOf(part, mat);
        const Vector3 h(size.x * 0.5f, size.y * 0.5f, 0);
        const Vector3 front[4] = {center + Vector3(-h.x, -h.y, 0), center + Vector3(-h.x, h.y, 0),
                                  center + Vector3(h.x, h.y, 0), center + Vector3(h.x, -h.y, 0)};
        const Vector3 back[4] = {front[3], front[2], front[1], front[0]};
        Face(m, front, col, 1.0f);
        Face(m, back, col, 1.0f);
    }
    AnimationClip& Clip(const std::string& name, bool loop = true) {
        d.clips.emplace_back();
        d.clips.back().name = name;
        d.clipLoops.push_back(loop);
        return d.clips.back();
    }
};

/// Rotation keys about one axis, spread evenly over `seconds`.
inline AnimationTrack Turn(const std::string& path, float seconds, Vector3 axis, std::vector<float> degrees) {
    AnimationTrack t;
    t.partPath = path;
    t.property = TrackProperty::Rotation;
    for (std::size_t k = 0; k < degrees.size(); ++k) {
        const Quaternion q = emberloft::Math::RotationAbout(degrees[k], axis);
        t.times.push_back(seconds * static_cast<float>(k) / static_cast<float>(degrees.size() - 1));
        t.values.emplace_back(q.x, q.y, q.z, q.w);
    }
    return t;
}

/// Position or scale keys, spread evenly over `seconds`.
inline AnimationTrack Keys(const std::string& path, TrackProperty prop, float seconds, std::vector<Vector3> values) {
    AnimationTrack t;
    t.partPath = path;
    t.property = prop;
    for (std::size_t k = 0; k < values.size(); ++k) {
        t.times.push_back(seconds * static_cast<float>(k) / static_cast<float>(values.size() - 1));
        t.values.emplace_back(values[k], 0.0f);
    }
    return t;
}

inline Color Rgb(int r, int g, int b, float a = 1.0f) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

}  // namespace modelgen
