/*
 * Checks the reading and writing of binary glTF models and their use as templates. SmallDoor
 * builds a model in memory that most tests encode, then decode, damage or register. Decode has a
 * quick reader and falls back on the general one, and several tests hold the two against each
 * other, because a file must mean the same through both. EditJson and Replace make altered files
 * whose lengths are still correct, so a refusal points at the content. The template tests register
 * bytes or whole folders and check what Instantiate gives back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/model/ModelFile.h"
#include "platform/model/Models.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/store/PngCodec.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

// A hinge with a door leaf below it: two parts, a coloured textured quad, a swing clip.
ModelData SmallDoor() {
    // Uneven values, such as a slanted quad and a scale of 1, 2, 1, make swapped axes or lost
    // fields show up.
    ModelData d;
    ModelMesh quad;
    quad.positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}, {1, 0, 0.5f}};
    quad.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    quad.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
    // Two triangles that share the edge from vertex 0 to vertex 2.
    quad.indices = {0, 1, 2, 0, 2, 3};
    quad.material = 0;
    d.meshes.push_back(quad);
    ModelMaterial wood;
    wood.name = "Wood";
    wood.color = {0.8f, 0.6f, 0.4f, 1};
    wood.usesAtlas = true;
    wood.surface = ModelSurface::Cutout;
    d.materials.push_back(wood);
    ModelPart hinge;
    hinge.name = "Hinge";
    hinge.position = {0.5f, 0, -0.25f};
    hinge.rotation = Math::Euler(0, 30, 0);
    d.parts.push_back(hinge);
    ModelPart leaf;
    leaf.name = "Leaf";
    // Indices into d.parts and d.meshes; the parent has to be the Hinge pushed above.
    leaf.parent = 0;
    leaf.mesh = 0;
    leaf.scale = {1, 2, 1};
    leaf.collider = ModelColliderKind::Box;
    leaf.boxCenter = {0.5f, 1, 0.1f};
    leaf.boxSize = {1, 2, 0.2f};
    leaf.colliderLayer = "Effects";
    d.parts.push_back(leaf);
    AnimationClip swing;
    swing.name = "Open";
    AnimationTrack turn;
    turn.partPath = "Hinge";
    turn.property = TrackProperty::Rotation;
    turn.times = {0, 0.5f};
    for (float deg : {0.0f, 90.0f}) {
        const Quaternion q = Math::Euler(0, deg, 0);
        // Rotation keys are quaternions stored as x, y, z, w in a Vector4, the same type that
        // holds the lift track's position keys with w left at 0.
        turn.values.emplace_back(q.x, q.y, q.z, q.w);
    }
    AnimationTrack lift;
    lift.partPath = "Hinge/Leaf";
    lift.interpolation = KeyInterpolation::Step;
    // One value per time. With Step, a value stays until the next key: z is 0.3 from 0.25 up to
    // 0.5.
    lift.times = {0, 0.25f, 0.5f};
    lift.values = {Vector4(0, 0, 0, 0), Vector4(0, 0.1f, 0.3f, 0), Vector4(0)};
    swing.tracks = {turn, lift};
    d.clips.push_back(swing);
    // Runs parallel to d.clips, so a clip pushed there needs an entry here.
    d.clipLoops.push_back(false);
    return d;
}

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Every field of two decoded models, exactly: both readers start from the same bytes.
void ExpectSameModel(const ModelData& a, const ModelData& b) {
    // The counts are asserted first because the loops index both sides. A failed ASSERT leaves
    // this helper but not the calling test.
    ASSERT_EQ(a.parts.size(), b.parts.size());
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        const ModelPart &p = a.parts[i], &q = b.parts[i];
        EXPECT_EQ(p.name, q.name);
        EXPECT_EQ(p.parent, q.parent);
        EXPECT_EQ(p.position, q.position);
        EXPECT_EQ(p.rotation, q.rotation);
        EXPECT_EQ(p.scale, q.scale);
        EXPECT_EQ(p.mesh, q.mesh);
        EXPECT_EQ(p.collider, q.collider);
        EXPECT_EQ(p.colliderLayer, q.colliderLayer);
        EXPECT_EQ(p.boxCenter, q.boxCenter);
        EXPECT_EQ(p.boxSize, q.boxSize);
        EXPECT_EQ(p.effect, q.effect);
    }
    ASSERT_EQ(a.meshes.size(), b.meshes.size());
    for (std::size_t i = 0; i < a.meshes.size(); ++i) {
        EXPECT_EQ(a.meshes[i].positions, b.meshes[i].positions);
        EXPECT_EQ(a.meshes[i].normals, b.meshes[i].normals);
        EXPECT_EQ(a.meshes[i].uvs, b.meshes[i].uvs);
        EXPECT_EQ(a.meshes[i].colors, b.meshes[i].colors);
        EXPECT_EQ(a.meshes[i].indices, b.meshes[i].indices);
        EXPECT_EQ(a.meshes[i].material, b.meshes[i].material);
    }
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (std::size_t i = 0; i < a.materials.size(); ++i) {
        const ModelMaterial &m = a.materials[i], &n = b.materials[i];
        EXPECT_EQ(m.name, n.name);
        EXPECT_EQ(m.color, n.color);
        EXPECT_EQ(m.image, n.image);
        EXPECT_EQ(m.usesAtlas, n.usesAtlas);
        EXPECT_EQ(m.surface, n.surface);
        EXPECT_EQ(m.doubleSided, n.doubleSided);
    }
    ASSERT_EQ(a.images.size(), b.images.size());
    for (std::size_t i = 0; i < a.images.size(); ++i) {
        EXPECT_EQ(a.images[i].name, b.images[i].name);
        EXPECT_EQ(a.images[i].png, b.images[i].png);
    }
    EXPECT_EQ(a.clipLoops, b.clipLoops);
    ASSERT_EQ(a.clips.size(), b.clips.size());
    for (std::size_t i = 0; i < a.clips.size(); ++i) {
        EXPECT_EQ(a.clips[i].name, b.clips[i].name);
        ASSERT_EQ(a.clips[i].tracks.size(), b.clips[i].tracks.size());
        for (std::size_t t = 0; t < a.clips[i].tracks.size(); ++t) {
            const AnimationTrack &x = a.clips[i].tracks[t], &y = b.clips[i].tracks[t];
            EXPECT_EQ(x.partPath, y.partPath);
            EXPECT_EQ(x.property, y.property);
            EXPECT_EQ(x.interpolation, y.interpolation);
            EXPECT_EQ(x.times, y.times);
            EXPECT_EQ(x.values, y.values);
        }
    }
}

TEST(ModelFileTest, EncodedModelDecodesToTheSameModel) {
    const ModelData in = SmallDoor();
    const std::vector<std::uint8_t> bytes = ModelFile::Encode(in);
    // A GLB file starts with a 12-byte header and an 8-byte chunk header, so a file with content
    // is longer than 20.
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(std::memcmp(bytes.data(), "glTF", 4), 0);
    std::string error;
    auto out = ModelFile::Decode(bytes, &error);
    ASSERT_TRUE(out) << error;
    ASSERT_EQ(out->parts.size(), 2u);
    EXPECT_EQ(out->parts[1].name, "Leaf");
    EXPECT_EQ(out->parts[1].parent, 0);
    EXPECT_EQ(out->PartPath(1), "Hinge/Leaf");
    ExpectNear(out->parts[0].position, in.parts[0].position, "position");
    // q and -q are the same rotation, hence the absolute value of the dot product; 1 means equal.
    EXPECT_NEAR(std::fabs(glm::dot(out->parts[0].rotation, in.parts[0].rotation)), 1.0f, 1e-5f);
    ExpectNear(out->parts[1].scale, in.parts[1].scale, "scale");
    EXPECT_EQ(out->parts[1].collider, ModelColliderKind::Box);
    ExpectNear(out->parts[1].boxCenter, in.parts[1].boxCenter, "box centre");
    ExpectNear(out->parts[1].boxSize, in.parts[1].boxSize, "box size");
    EXPECT_EQ(out->parts[1].colliderLayer, "Effects");

    ASSERT_EQ(out->meshes.size(), 1u);
    const ModelMesh& m = out->meshes[0];
    ASSERT_EQ(m.positions.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        ExpectNear(m.positions[i], in.meshes[0].positions[i], "vertex");
        EXPECT_NEAR(m.uvs[i].y, in.meshes[0].uvs[i].y, 1e-6f);
        EXPECT_EQ(m.colors[i], in.meshes[0].colors[i]);
    }
    EXPECT_EQ(m.indices, in.meshes[0].indices);
    ASSERT_EQ(out->materials.size(), 1u);
    EXPECT_EQ(out->materials[0].name, "Wood");
    EXPECT_TRUE(out->materials[0].usesAtlas);
    EXPECT_EQ(out->materials[0].surface, ModelSurface::Cutout);
    EXPECT_EQ(out->materials[0].color, in.materials[0].color);

    ASSERT_EQ(out->clips.size(), 1u);
    EXPECT_EQ(out->clips[0].name, "Open");
    EXPECT_FALSE(out->clipLoops[0]);
    ASSERT_EQ(out->clips[0].tracks.size(), 2u);
    EXPECT_FLOAT_EQ(out->clips[0].Length(), 0.5f);
    const AnimationTrack& lift = out->clips[0].tracks[1];
    EXPECT_EQ(lift.partPath, "Hinge/Leaf");
    EXPECT_EQ(lift.interpolation, KeyInterpolation::Step);
    // 0.3 lies between the keys at 0.25 and 0.5. Step keeps the earlier value, z = 0.3; linear
    // blending would give 0.24.
    EXPECT_NEAR(lift.Sample(0.3f).z, 0.3f, 1e-6f);
}

TEST(ModelFileTest, ModelsWithoutDataWriteAndReadBack) {
    struct Case {
        const char* what;
        ModelData model;
    } cases[] = {{"nothing", {}}, {"an empty part", {}}};
    // Even without a mesh, material or clip the part itself has to survive, and the model with no
    // parts at all must still give a readable file.
    cases[1].model.parts.push_back(ModelPart{});
    cases[1].model.parts[0].name = "Empty";
    for (const Case& c : cases) {
        std::string error;
        auto back = ModelFile::Decode(ModelFile::Encode(c.model), &error);
        ASSERT_TRUE(back) << c.what << ": " << error;
        EXPECT_EQ(back->parts.size(), c.model.parts.size()) << c.what;
    }
}

// Rewrites the JSON chunk of a file and packs it again with correct lengths.
std::vector<std::uint8_t> EditJson(const std::vector<std::uint8_t>& glb, const std::function<std::string(std::string)>& edit) {
    // GLB numbers are little-endian; putting them together byte by byte works on hosts of either
    // byte order.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(glb[at]) | static_cast<std::uint32_t>(glb[at + 1]) << 8 |
               static_cast<std::uint32_t>(glb[at + 2]) << 16 | static_cast<std::uint32_t>(glb[at + 3]) << 24;
    };
    // Byte 12 holds the length of the JSON chunk, 16 its type, and the text starts at 20.
    const std::uint32_t jsonLen = u32(12);
    std::string json(glb.begin() + 20, glb.begin() + 20 + jsonLen);
    json = edit(json);
    while (json.size() % 4) json.push_back(' ');
    // What follows the JSON, the binary chunk, is carried over unchanged.
    std::vector<std::uint8_t> rest(glb.begin() + 20 + jsonLen, glb.end());
    std::vector<std::uint8_t> out(glb.begin(), glb.begin() + 12);
    auto put = [&](std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
        for (int i = 0; i < 4; ++i) v[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(x >> (8 * i));
    };
    out.resize(20);
    // The length includes the spaces added above, since chunks are aligned to 4 bytes: 101
    // characters are stored as 104.
    put(out, 12, static_cast<std::uint32_t>(json.size()));
    std::memcpy(out.data() + 16, "JSON", 4);
    out.insert(out.end(), json.begin(), json.end());
    out.insert(out.end(), rest.begin(), rest.end());
    // The total at byte 8 goes in last, when the final size is known.
    put(out, 8, static_cast<std::uint32_t>(out.size()));
    return out;
}

// Replaces the first occurrence of what.
std::function<std::string(std::string)> Replace(const std::string& what, const std::string& with) {
    // Captures copies, because the returned function can outlive the arguments. If what is not
    // found, the text comes back unchanged, so callers that need a change have to check for it.
    return [what, with](std::string j) {
        const auto at = j.find(what);
        return at == std::string::npos ? j : j.replace(at, what.size(), with);
    };
}

TEST(ModelFileTest, DamagedFilesAreRefusedCleanly) {
    // SmallDoor's numbers drive the JSON cases: four positions of 12 bytes make the view of 48
    // bytes. A count of 400 would need 4800, and a count of 2 leaves index 3 without a vertex.
    const std::vector<std::uint8_t> good = ModelFile::Encode(SmallDoor());
    // Shows that the undamaged file is accepted, so a refusal below comes from the damage; a null
    // error pointer is allowed.
    ASSERT_TRUE(ModelFile::Decode(good, nullptr));
    using Bytes = std::vector<std::uint8_t>;
    // Some cases write straight into header fields. b[9] is the second byte of the total length,
    // so 0x7f there claims at least 32512 bytes; b[14] is the third byte of the JSON length and
    // claims more than 8 million.
    struct Case {
        const char* what;
        std::function<Bytes()> make;
    } cases[] = {
        {"empty", [] { return Bytes{}; }},
        {"wrong magic", [&] { Bytes b = good; b[0] = 'X'; return b; }},
        {"version 3", [&] { Bytes b = good; b[4] = 3; return b; }},
        {"truncated", [&] { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)); }},
        {"length past the end", [&] { Bytes b = good; b[9] = 0x7f; return b; }},
        {"chunk past the end", [&] { Bytes b = good; b[14] = 0x7f; return b; }},
        {"json garbage", [&] { return EditJson(good, [](std::string j) { return "{\"asset\":" + j.substr(0, j.size() / 3); }); }},
        {"absurd accessor count", [&] { return EditJson(good, Replace("\"count\":4", "\"count\":4000000000")); }},
        {"accessor past its view", [&] { return EditJson(good, Replace("\"count\":4", "\"count\":400")); }},
        {"view past its buffer", [&] { return EditJson(good, Replace("\"byteLength\":48", "\"byteLength\":480000")); }},
        {"missing accessor", [&] { return EditJson(good, Replace("\"POSITION\":0", "\"POSITION\":99")); }},
        {"index past the last vertex", [&] { return EditJson(good, Replace("\"count\":4", "\"count\":2")); }},
        {"missing child", [&] { return EditJson(good, Replace("\"children\":[1]", "\"children\":[7]")); }},
        {"part its own child", [&] { return EditJson(good, Replace("\"children\":[1]", "\"children\":[0]")); }},
        {"loop of parts", [&] { return EditJson(good, Replace("\"name\":\"Leaf\"", "\"name\":\"Leaf\",\"children\":[0]")); }},
        {"missing material", [&] { return EditJson(good, Replace("\"material\":0", "\"material\":5")); }},
        {"clip moves a missing part", [&] { return EditJson(good, Replace("\"node\":0", "\"node\":42")); }},
        {"outside buffer file", [&] { return EditJson(good, Replace("\"buffers\":[{", "\"buffers\":[{\"uri\":\"/etc/passwd\",")); }},
    };
    for (const Case& c : cases) {
        const Bytes b = c.make();
        // A text pattern that no longer matches the writer's output would leave the file whole;
        // this stops such a case instead of testing nothing.
        ASSERT_NE(b, good) << c.what;
        std::string error;
        EXPECT_FALSE(ModelFile::Decode(b, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// The quick reader for our own files and the general reader must agree to the last bit.
TEST(ModelFileTest, QuickAndGeneralReadersAgree) {
    const std::vector<std::uint8_t> good = ModelFile::Encode(SmallDoor());
    using Bytes = std::vector<std::uint8_t>;
    // The search goes on after the inserted text, because with may contain what again: for "," the
    // replacement starts with a comma and the loop would otherwise not end.
    auto everywhere = [](const std::string& what, const std::string& with) {
        return [what, with](std::string j) {
            for (std::size_t at = j.find(what); at != std::string::npos; at = j.find(what, at + with.size()))
                j.replace(at, what.size(), with);
            return j;
        };
    };
    struct Case {
        const char* what;
        Bytes bytes;
        // False does not mean refused: Decode still has to read the file, through the general
        // reader.
        bool quick;  // whether the quick reader takes it
    } cases[] = {
        {"as written", good, true},
        {"spaced out", EditJson(good, everywhere(",", ",\n\t ")), true},
        {"exponents", EditJson(good, Replace("\"metallicFactor\":0.0", "\"metallicFactor\":0e0")), true},
        {"escaped name", EditJson(good, Replace("\"name\":\"Leaf\"", "\"name\":\"Le\\u0061f\"")), false},
        {"non-ASCII name", EditJson(good, Replace("\"name\":\"Leaf\"", "\"name\":\"L\xc3\xa9" "af\"")), false},
        {"unknown key", EditJson(good, Replace("\"count\":4", "\"count\":4,\"extras\":{\"note\":1}")), false},
        {"normalised flag", EditJson(good, Replace("\"count\":4", "\"count\":4,\"normalized\":false")), false},
        {"repeated key", EditJson(good, Replace("\"name\":\"Leaf\"", "\"name\":\"Leaf\",\"name\":\"Leaf\"")), false},
        {"fraction for an index", EditJson(good, Replace("\"POSITION\":0", "\"POSITION\":0.0")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string quickError, generalError;
        auto quick = ModelFile::Decode(c.bytes, &quickError);
        auto general = ModelFile::DecodeGeneral(c.bytes, &generalError);
        // Both must accept or both refuse before the results are compared; this also keeps *quick
        // from being used while empty.
        ASSERT_EQ(static_cast<bool>(quick), static_cast<bool>(general)) << quickError << " / " << generalError;
        if (general) ExpectSameModel(*quick, *general);
        EXPECT_EQ(ModelFile::QuickReads(c.bytes), c.quick);
    }
}

// Damaged JSON, made by seeded edits of a good file: whatever the quick reader takes, the
// general reader must take too and read the same (it never widens what is accepted).
TEST(ModelFileTest, QuickReaderNeverTakesWhatTheGeneralReaderRefuses) {
    const std::vector<std::uint8_t> good = ModelFile::Encode(SmallDoor());
    // A fixed seed repeats the same 1500 rounds on each run, so a failing round number can be
    // looked into again.
    std::uint32_t state = 20261225u;
    auto next = [&] {
        // Unsigned overflow wraps by definition. The low bits of such a generator repeat after few
        // steps, so the lowest 8 are dropped.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    // Pieces that change structure, types and ranges: 4294967296 is 2^32, one more than a 32-bit
    // unsigned index can hold.
    const std::string pieces[] = {"0", "-1", "1e9", "0.5", "\"", ",", ":", "[", "]", "{", "}", "null", "true",
                                  "\"x\"", "4294967296", " ", "\"byteOffset\":3,", "\"buffer\":1,"};
    int quickTaken = 0;
    for (int round = 0; round < 1500; ++round) {
        const std::vector<std::uint8_t> bytes = EditJson(good, [&](std::string j) {
            const int edits = 1 + static_cast<int>(next() % 3);
            for (int e = 0; e < edits && !j.empty(); ++e) {
                // The loop condition keeps j from being empty here, so the remainder is never
                // taken by 0.
                const std::size_t at = next() % j.size();
                const std::string& piece = pieces[next() % std::size(pieces)];
                switch (next() % 3) {
                case 0: j.replace(at, 1, piece); break;
                case 1: j.insert(at, piece); break;
                // Removes one to four characters; near the end erase takes just what is left.
                default: j.erase(at, 1 + next() % 4); break;
                }
            }
            return j;
        });
        // Where the quick reader declines, Decode would go to the general reader and the
        // comparison would prove nothing.
        if (!ModelFile::QuickReads(bytes)) continue;
        ++quickTaken;
        SCOPED_TRACE("round " + std::to_string(round));
        std::string error;
        auto quick = ModelFile::Decode(bytes, &error);
        auto general = ModelFile::DecodeGeneral(bytes, &error);
        ASSERT_TRUE(quick);
        ASSERT_TRUE(general) << "the general reader refuses: " << error;
        ExpectSameModel(*quick, *general);
    }
    // Some edits keep the file readable (a changed digit, added spaces): the comparison ran.
    EXPECT_GT(quickTaken, 20);
}

// Every model our tools write takes the quick path and comes out as the general reader reads it.
TEST(ModelFileTest, BuiltInModelsReadQuicklyAndTheSame) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Resources::AssetsDir() / "models"))
        if (e.path().extension() == ".glb") files.push_back(e.path());
    // Without this, an empty folder would give an empty list and a test that passes without
    // reading a file.
    ASSERT_GE(files.size(), 30u) << "the built-in models were not found";
    for (const auto& f : files) {
        SCOPED_TRACE(f.string());
        std::ifstream in(f, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration. The stream
        // iterators copy raw bytes, white space included.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(ModelFile::QuickReads(bytes));
        std::string error;
        auto quick = ModelFile::Decode(bytes, &error);
        auto general = ModelFile::DecodeGeneral(bytes, &error);
        ASSERT_TRUE(quick && general) << error;
        ExpectSameModel(*quick, *general);
    }
}

class ModelTemplateTest : public test::HostTest {};

TEST_F(ModelTemplateTest, ModelBecomesATemplateWithPartsCollidersAndAnAnimator) {
    ASSERT_TRUE(Models::Register("Test/Door", ModelFile::Encode(SmallDoor()), nullptr));
    SceneObject* a = Instantiate("Test/Door");
    SceneObject* b = Instantiate("Test/Door");
    ASSERT_TRUE(a && b);
    SceneObject* leaf = a->Find("Hinge/Leaf");
    ASSERT_NE(leaf, nullptr);
    auto* r = leaf->FindComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh->vertices().size(), 4u);
    EXPECT_EQ(r->mesh->colors().size(), 4u);
    // The Cutout surface of the file picks the shader, and the layer name "Effects" becomes the
    // layer checked below.
    EXPECT_EQ(r->material->shader, ShaderKind::Cutout);
    ASSERT_NE(leaf->FindComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(leaf->layer(), Layers::Effects);
    // Instances share the model's mesh but not their parts.
    EXPECT_EQ(b->Find("Hinge/Leaf")->FindComponent<MeshRenderer>()->mesh, r->mesh);
    EXPECT_NE(b->Find("Hinge"), a->Find("Hinge"));

    auto* anim = a->FindComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->currentStateName(), "Rest");  // its only clip plays once: it waits
    ASSERT_TRUE(anim->Play("Open"));
    // Half of the 0.5 second clip is 45 degrees, whose sine is 0.707. The track replaces the
    // hinge's own 30 degrees; added to it, x would be 0.966.
    anim->Advance(0.25f);
    const Vector3 turned = a->Find("Hinge")->localRotation() * Vector3(0, 0, 1);
    EXPECT_NEAR(turned.x, std::sqrt(0.5f), 1e-4f);  // halfway to 90 degrees
    // The step track has reached its key at 0.25 in the same call.
    EXPECT_NEAR(leaf->localPosition().z, 0.3f, 1e-5f);
}

// A model with its own picture: decoded it has the picture's pixels; registered for a
// run that never draws, a texture of the same size whose pixels stay clear.
TEST_F(ModelTemplateTest, OwnImagesDecodeOrKeepOnlyTheirSize) {
    ModelData d = SmallDoor();
    std::vector<std::uint8_t> rgba;
    // Six pixels of 4 bytes make 24. No byte is 0, which lets the checks below tell a clear
    // texture from this picture.
    for (int i = 0; i < 3 * 2; ++i) rgba.insert(rgba.end(), {200, 100, 50, 255});
    d.images.push_back({"paint", PngCodec::Encode(3, 2, rgba)});
    // The atlas flag is turned off so that the material uses image 0, its own picture.
    d.materials[0].usesAtlas = false;
    d.materials[0].image = 0;
    const struct {
        const char* path;
        Models::Images images;
        bool pixels;
    } cases[] = {{"Test/PaintedDoor", Models::Images::Decode, true},
                 {"Test/PaintedDoorSizeOnly", Models::Images::SizeOnly, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(Models::Register(c.path, ModelFile::Encode(d), nullptr, c.images));
        SceneObject* o = Instantiate(c.path);
        ASSERT_TRUE(o);
        auto* r = o->Find("Hinge/Leaf")->FindComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->material && r->material->texture);
        const Texture& t = *r->material->texture;
        EXPECT_EQ(t.width(), 3);
        EXPECT_EQ(t.height(), 2);
        // The buffer has all 24 bytes in both modes; with SizeOnly they are 0.
        ASSERT_EQ(t.pixels().size(), rgba.size());
        EXPECT_EQ(t.pixels() == rgba, c.pixels);
        // Not being equal would also hold for a wrong picture, so the size-only case must count 24
        // zero bytes.
        EXPECT_EQ(std::count(t.pixels().begin(), t.pixels().end(), std::uint8_t{0}) ==
                      static_cast<std::ptrdiff_t>(rgba.size()),
                  !c.pixels);
    }
}

// A folder of models: every file is read at once and named by its path; a broken
// container is refused then, the rest decode at their first instance (once).
TEST_F(ModelTemplateTest, AFolderOfModelsDecodesEachAtItsFirstInstance) {
    // Held by pointer so that the folder can be deleted in the middle of the test.
    auto folder = std::make_unique<test::TempDir>();
    const std::vector<std::uint8_t> good = ModelFile::Encode(SmallDoor());
    std::vector<std::uint8_t> truncated = good;
    // Seven bytes fewer than the header states: the container check catches this without decoding.
    truncated.resize(truncated.size() - 7);
    std::vector<std::uint8_t> badJson = good;
    // Bytes 20 to 39 are the start of the JSON text. Lengths and chunk headers stay right, so
    // CheckContainer, which does not parse the text, accepts the file.
    std::fill(badJson.begin() + 20, badJson.begin() + 40, std::uint8_t{'x'});  // same lengths, no JSON
    ASSERT_TRUE(ModelFile::CheckContainer(badJson, nullptr));
    auto write = [&](const char* rel, const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path p = folder->path() / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("Good.glb", good);
    write("Sub/Deep.glb", good);
    write("Truncated.glb", truncated);
    write("BadJson.glb", badJson);
    write("Notes.txt", good);

    LogCapture log;
    // Good, Sub/Deep and BadJson count; the truncated file is refused and Notes.txt has the wrong
    // extension.
    EXPECT_EQ(Models::RegisterFolder(folder->path(), nullptr), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Truncated refused"));
    EXPECT_FALSE(log.Contains("BadJson")) << "not decoded before its first instance";
    EXPECT_FALSE(Resources::HasTemplate("Truncated"));
    EXPECT_FALSE(Resources::HasTemplate("Notes"));
    for (const char* path : {"Good", "Sub/Deep", "BadJson"}) EXPECT_TRUE(Resources::HasTemplate(path)) << path;
    // What was read is kept: the files may go.
    folder.reset();

    SceneObject* a = Instantiate("Good");
    SceneObject* b = Instantiate("Good");
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->Find("Hinge/Leaf"), nullptr);
    auto* r = a->Find("Hinge/Leaf")->FindComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh->vertices().size(), 4u);
    EXPECT_EQ(b->Find("Hinge/Leaf")->FindComponent<MeshRenderer>()->mesh, r->mesh) << "decoded once, shared";
    ASSERT_NE(Instantiate("Sub/Deep"), nullptr);
    EXPECT_NE(Instantiate("Sub/Deep")->Find("Hinge/Leaf"), nullptr);

    // Truncated has already caused a warning, so the checks below compare with the count taken
    // here.
    const std::size_t before = log.CountOf(LogLevel::Warning);
    SceneObject* bad = Instantiate("BadJson");
    ASSERT_NE(bad, nullptr);
    // The template was registered before its content was known, so a late refusal gives an empty
    // object, not null.
    EXPECT_EQ(bad->childCount(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "BadJson refused"));
    EXPECT_EQ(log.CountOf(LogLevel::Warning), before + 1);
    ASSERT_NE(Instantiate("BadJson"), nullptr);
    EXPECT_EQ(log.CountOf(LogLevel::Warning), before + 1) << "refused once";
}

// Registered from bytes in memory, a truncated file fails at once: no template is made, and
// Instantiate answers null instead of the empty object a late refusal gives.
TEST_F(ModelTemplateTest, RefusedFileLeavesTheTemplateMissing) {
    std::vector<std::uint8_t> bad = ModelFile::Encode(SmallDoor());
    bad.resize(bad.size() - 7);
    EXPECT_FALSE(Models::Register("Test/Broken", bad, nullptr));
    EXPECT_FALSE(Resources::HasTemplate("Test/Broken"));
    EXPECT_EQ(Instantiate("Test/Broken"), nullptr);
}

}  // namespace
}  // namespace emberloft
