// tinygltf's implementation lives in this file only. Images are kept as their bytes
// (decoded later by our own PNG path) and no file beside the model is ever opened.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

#include "platform/model/ModelFile.h"
#include "platform/model/ModelFileQuick.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>

namespace emberloft {

// Walks from the part up through its parents, putting each name in front of the path built so far:
// Hinge, then Door/Hinge. An index of -1 or past the end gives an empty path. Convert stores these
// paths in animation tracks and Encode looks parts up by them, so both depend on the same format.
std::string ModelData::PartPath(int part) const {
    std::string path;
    // The guard ends the walk after 4096 steps, so parent links that form a loop in a hand-built
    // model cannot hang it.
    for (int p = part, guard = 0; p >= 0 && static_cast<std::size_t>(p) < parts.size() && guard < 4096; ++guard) {
        const ModelPart& mp = parts[static_cast<std::size_t>(p)];
        path = path.empty() ? mp.name : mp.name + "/" + path;
        p = mp.parent;
    }
    return path;
}

}  // namespace emberloft

namespace emberloft::ModelFile {

namespace {

// Puts the value together byte by byte, lowest byte first as glTF stores it, so the result depends
// neither on the machine's byte order nor on p being aligned. The caller must have checked that
// four bytes are there.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The binary container's own lengths, checked before the JSON parser sees anything.
bool ContainerHolds(const std::vector<std::uint8_t>& b, std::string* error) {
    // Each refusal uses the comma operator: the reason is stored first, then false is returned.
    // The pointer is written without a test, so callers must pass a real string.
    if (b.size() > kMaxFileBytes) return (*error = "file larger than " + std::to_string(kMaxFileBytes) + " bytes"), false;
    // 20 bytes is the 12-byte file header plus one 8-byte chunk header, the least that the reads
    // below touch.
    if (b.size() < 20) return (*error = "too short for a model file"), false;
    if (std::memcmp(b.data(), "glTF", 4) != 0) return (*error = "not a binary glTF file (wrong magic)"), false;
    if (ReadU32(b.data() + 4) != 2) return (*error = "glTF version is not 2"), false;
    // Held in 64 bits so the sums below cannot wrap. With a chunk at 12 claiming 4294967295 bytes,
    // a 32-bit 12 + 8 + len would come to 19 and pass the end test.
    const std::uint64_t total = ReadU32(b.data() + 8);
    if (total != b.size()) return (*error = "length field does not match the file size"), false;
    std::uint64_t at = 12;
    int chunk = 0;
    // Hops from one chunk header to the next. The loop ends cleanly only when the last chunk stops
    // exactly at the total; one to seven bytes left over fail as a header past the end.
    while (at < total) {
        if (at + 8 > total) return (*error = "chunk header past the end"), false;
        const std::uint64_t len = ReadU32(b.data() + at);
        const std::uint32_t type = ReadU32(b.data() + at + 4);
        if (at + 8 + len > total) return (*error = "chunk length past the end"), false;
        // The constant is the letters JSON read as a little-endian number. Only the first chunk's
        // type is checked; later chunks need only fit.
        if (chunk == 0 && type != 0x4E4F534Au) return (*error = "first chunk is not JSON"), false;
        at += 8 + len;
        ++chunk;
    }
    if (chunk == 0) return (*error = "no JSON chunk"), false;
    return true;
}

// Keeps the image bytes as they are; our texture path decodes them.
bool KeepImageBytes(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
    // The sign is tested first, because a negative size cast to size_t would turn into a huge
    // number.
    if (size <= 0 || static_cast<std::size_t>(size) > kMaxFileBytes) {
        if (err) *err = "image of absurd size";
        return false;
    }
    image->image.assign(bytes, bytes + size);
    // Marks the data as undecoded, so that image holds the encoded file bytes and not pixels.
    image->as_is = true;
    return true;
}

// Copies typed data out of a parsed model. Accessor and View turn an index from the file into an
// object or a refusal, Locate works out the address and stride, and the public methods copy from
// there. It keeps a reference to the model and a pointer to the error string, so both must outlive
// it.
class Reader {
public:
    Reader(const tinygltf::Model& m, std::string* error) : m_(m), error_(error) {}

    // Returns false in every case, so a caller can record the reason and leave in one statement.
    // Functions that return a pointer follow it with a comma and nullptr.
    bool Fail(const std::string& why) {
        *error_ = why;
        return false;
    }

    // Reads an accessor as floats, `width` per element (normalised integers become 0..1).
    bool Floats(int index, int width, std::vector<float>& out, std::size_t* countOut) {
        const tinygltf::Accessor* a = Accessor(index);
        if (!a) return false;
        const int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a->type));
        // The width is checked before any data is read, because the inner loop steps through width
        // components per element and Locate sizes the element from the file's own type.
        if (comps != width) return Fail("accessor " + std::to_string(index) + " has the wrong element type");
        const std::uint8_t* base = nullptr;
        std::size_t stride = 0, elem = 0;
        if (!Locate(*a, index, &base, &stride, &elem)) return false;
        const auto count = static_cast<std::size_t>(a->count);
        // Resizing replaces whatever length the vector had, so Convert can pass the same scratch
        // vector for positions, normals, texture coordinates and colours in turn.
        out.resize(count * static_cast<std::size_t>(width));
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = base + i * stride;
            for (int c = 0; c < width; ++c) {
                float v = 0;
                switch (a->componentType) {
                // The offset and stride come from the file and need not suit a float's alignment,
                // so the bytes are copied and not read through a cast pointer.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p + c * 4, 4); break;
                // Maps the full byte range onto 0..1: 255 becomes 1 and 51 becomes 0.2. The 16-bit
                // case does the same with 65535.
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = static_cast<float>(p[c]) / 255.0f; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t s;
                    std::memcpy(&s, p + c * 2, 2);
                    v = static_cast<float>(s) / 65535.0f;
                    break;
                }
                default: return Fail("accessor " + std::to_string(index) + " has an unsupported component type");
                }
                // NaN and infinity are stopped here, so positions, colours, key times and key
                // values taken through this method are all finite numbers.
                if (!std::isfinite(v)) return Fail("accessor " + std::to_string(index) + " holds a non-finite number");
                out[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)] = v;
            }
        }
        if (countOut) *countOut = count;
        return true;
    }

    // Reads whole numbers as they stand, without the scaling that Floats applies, and widens 8-bit
    // and 16-bit values to int. An empty accessor gives an empty list and succeeds.
    bool Indices(int index, std::vector<int>& out) {
        const tinygltf::Accessor* a = Accessor(index);
        if (!a) return false;
        if (a->type != TINYGLTF_TYPE_SCALAR) return Fail("index accessor is not scalar");
        const std::uint8_t* base = nullptr;
        std::size_t stride = 0, elem = 0;
        if (!Locate(*a, index, &base, &stride, &elem)) return false;
        const auto count = static_cast<std::size_t>(a->count);
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = base + i * stride;
            std::uint32_t v = 0;
            switch (a->componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = p[0]; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s;
                std::memcpy(&s, p, 2);
                v = s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&v, p, 4); break;
            default: return Fail("index accessor has an unsupported component type");
            }
            // Tested while the value is still unsigned, before the cast to int. This is only a
            // general ceiling; Convert compares each index with the mesh's own vertex count
            // afterwards.
            if (v >= kMaxElements) return Fail("index out of range");
            out[i] = static_cast<int>(v);
        }
        return true;
    }

    // The bytes of a buffer view (images).
    bool ViewBytes(int index, std::vector<std::uint8_t>& out) {
        const tinygltf::BufferView* v = View(index);
        if (!v) return false;
        const auto& data = m_.buffers[static_cast<std::size_t>(v->buffer)].data;
        // View has already shown that offset plus length stays inside the buffer, so both
        // iterators are valid. The bytes are copied, and so the result does not depend on the
        // parsed model staying alive.
        out.assign(data.begin() + static_cast<std::ptrdiff_t>(v->byteOffset),
                   data.begin() + static_cast<std::ptrdiff_t>(v->byteOffset + v->byteLength));
        return true;
    }

private:
    const tinygltf::Accessor* Accessor(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= m_.accessors.size())
            return Fail("accessor " + std::to_string(index) + " does not exist"), nullptr;
        const tinygltf::Accessor& a = m_.accessors[static_cast<std::size_t>(index)];
        // A sparse accessor replaces some elements from a second set of data. The copy loops read
        // only the base data, so they would return wrong values without any sign of it.
        if (a.sparse.isSparse) return Fail("sparse accessors are not supported"), nullptr;
        // The count is capped here, before Floats and Indices size their output from it. A few
        // bytes of JSON can claim any count.
        if (a.count > kMaxElements) return Fail("accessor " + std::to_string(index) + " has an absurd count"), nullptr;
        return &a;
    }

    const tinygltf::BufferView* View(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= m_.bufferViews.size())
            return Fail("buffer view " + std::to_string(index) + " does not exist"), nullptr;
        const tinygltf::BufferView& v = m_.bufferViews[static_cast<std::size_t>(index)];
        if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m_.buffers.size())
            return Fail("buffer view " + std::to_string(index) + " names a missing buffer"), nullptr;
        const std::uint64_t size = m_.buffers[static_cast<std::size_t>(v.buffer)].data.size();
        // The offset is tested first so that the subtraction cannot wrap, and the length is
        // compared with what remains and not added to the offset. With a 100-byte buffer and
        // offset 80, a length of 30 is refused because only 20 bytes are left.
        if (static_cast<std::uint64_t>(v.byteOffset) > size || static_cast<std::uint64_t>(v.byteLength) > size - v.byteOffset)
            return Fail("buffer view " + std::to_string(index) + " reaches past its buffer"), nullptr;
        return &v;
    }

    // Finds where an accessor's first element lies and how far apart elements are, after proving
    // that the last one ends inside its view. The copy loops in Floats and Indices do no bounds
    // checks of their own and rely on this.
    bool Locate(const tinygltf::Accessor& a, int index, const std::uint8_t** base, std::size_t* stride, std::size_t* elem) {
        const int compSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        const int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        if (compSize <= 0 || comps <= 0) return Fail("accessor " + std::to_string(index) + " has an unknown type");
        *elem = static_cast<std::size_t>(compSize) * static_cast<std::size_t>(comps);
        // An empty accessor needs no buffer view, and count - 1 below would wrap. The null base is
        // harmless because the callers' loops run zero times.
        if (a.count == 0) {
            *base = nullptr;
            *stride = *elem;
            return true;
        }
        const tinygltf::BufferView* v = View(a.bufferView);
        if (!v) return false;
        *stride = v->byteStride ? v->byteStride : *elem;
        // A stride smaller than the element would make neighbours overlap; 252 is the largest
        // stride glTF allows. A view that gives no stride is tightly packed and uses the element
        // size.
        if (*stride < *elem || *stride > 252) return Fail("accessor " + std::to_string(index) + " has a bad stride");
        // The last element needs only its own bytes, not a full stride. Three 12-byte elements at
        // stride 16 need 2 * 16 + 12 = 44 bytes, not 48, which matters for interleaved data that
        // ends with its last field.
        const std::uint64_t need = static_cast<std::uint64_t>(a.byteOffset) +
                                   static_cast<std::uint64_t>(*stride) * (a.count - 1) + *elem;
        if (need > v->byteLength) return Fail("accessor " + std::to_string(index) + " reaches past its buffer view");
        *base = m_.buffers[static_cast<std::size_t>(v->buffer)].data.data() + v->byteOffset + a.byteOffset;
        return true;
    }

    const tinygltf::Model& m_;
    std::string* error_;
};

// glTF is right-handed and the game's space is its mirror image along z. The flip also reverses
// the turning sense of each triangle, so glTF's counter-clockwise faces become the clockwise ones
// ModelMesh asks for, and the indices can be kept in their order.
Vector3 Mirror(const Vector3& v) { return {v.x, v.y, -v.z}; }
// The rotation that matches Mirror. Flipping z reverses turns about x and y and leaves turns about
// z alone, so a quarter turn of +90 degrees about y becomes -90. Applying it twice gives the
// original back, which is why Encode can use the same signs.
Quaternion MirrorRotation(const Quaternion& q) { return Quaternion(q.w, -q.x, -q.y, q.z); }

// Fills the model in order of dependence: images, materials, meshes, parts, then clips, which need
// finished part paths. Every index from the file is checked before use. On failure the output may
// be half filled, so callers must throw it away, as both decoders here do.
bool Convert(const tinygltf::Model& m, ModelData& out, std::string* error) {
    Reader r(m, error);
    if (m.nodes.size() > kMaxParts) return r.Fail("too many parts");
    if (m.meshes.size() > kMaxParts || m.materials.size() > kMaxParts || m.animations.size() > kMaxParts)
        return r.Fail("too many meshes, materials or clips");

    // Images and materials.
    for (const tinygltf::Image& img : m.images) {
        ModelImage mi;
        mi.name = img.name;
        // An image in a buffer view is copied from the buffer. Otherwise its bytes are in the
        // image object itself, which is where KeepImageBytes puts them.
        if (img.bufferView >= 0) {
            if (!r.ViewBytes(img.bufferView, mi.png)) return false;
        } else {
            mi.png = img.image;
        }
        // Exactly one entry is added per glTF image, so image numbers stay the same and a
        // texture's source can be stored directly as the material's image.
        out.images.push_back(std::move(mi));
    }
    for (const tinygltf::Material& mat : m.materials) {
        ModelMaterial mm;
        mm.name = mat.name;
        const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
        // A factor without four entries is passed over, which leaves the material's default white.
        if (f.size() == 4)
            mm.color = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3])};
        // glTF goes from material to texture to image, while ours goes straight to the image. Both
        // steps are checked, and a negative index means no texture.
        const int tex = mat.pbrMetallicRoughness.baseColorTexture.index;
        if (tex >= 0) {
            if (static_cast<std::size_t>(tex) >= m.textures.size()) return r.Fail("material names a missing texture");
            const int src = m.textures[static_cast<std::size_t>(tex)].source;
            if (src < 0 || static_cast<std::size_t>(src) >= m.images.size()) return r.Fail("texture names a missing image");
            mm.image = src;
        }
        if (mat.alphaMode == "MASK") mm.surface = ModelSurface::Cutout;
        else if (mat.alphaMode == "BLEND") mm.surface = ModelSurface::Transparent;
        // Tested after the alpha mode, so unlit wins: a material that is both BLEND and unlit
        // comes out as Unlit.
        if (mat.extensions.count("KHR_materials_unlit")) mm.surface = ModelSurface::Unlit;
        mm.doubleSided = mat.doubleSided;
        // Only a real boolean true counts; a number or a string under this key leaves the flag
        // off.
        if (mat.extras.IsObject() && mat.extras.Has("atlas")) mm.usesAtlas = mat.extras.Get("atlas").IsBool() && mat.extras.Get("atlas").Get<bool>();
        out.materials.push_back(mm);
    }

    // Meshes: one of ours per primitive; meshFirst maps a glTF mesh to its first.
    std::vector<std::pair<int, int>> meshRange;  // first, count
    for (const tinygltf::Mesh& mesh : m.meshes) {
        const int first = static_cast<int>(out.meshes.size());
        if (mesh.primitives.size() > 64) return r.Fail("mesh with too many primitives");
        for (const tinygltf::Primitive& prim : mesh.primitives) {
            // A mode of -1 means the file gave none, and glTF's default is triangles.
            if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) return r.Fail("only triangle meshes are supported");
            auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end()) return r.Fail("mesh without positions");
            ModelMesh mm;
            std::vector<float> f;
            std::size_t n = 0;
            if (!r.Floats(pos->second, 3, f, &n)) return false;
            mm.positions.reserve(n);
            // The mirrored positions set the vertex count n, which every other attribute and every
            // index of this primitive is checked against.
            for (std::size_t i = 0; i < n; ++i) mm.positions.push_back(Mirror({f[i * 3], f[i * 3 + 1], f[i * 3 + 2]}));
            if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
                std::size_t k = 0;
                if (!r.Floats(it->second, 3, f, &k)) return false;
                if (k != n) return r.Fail("normal count differs from position count");
                mm.normals.reserve(k);
                for (std::size_t i = 0; i < k; ++i) mm.normals.push_back(Mirror({f[i * 3], f[i * 3 + 1], f[i * 3 + 2]}));
            }
            if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
                std::size_t k = 0;
                if (!r.Floats(it->second, 2, f, &k)) return false;
                if (k != n) return r.Fail("texture coordinate count differs from position count");
                mm.uvs.reserve(k);
                // glTF's v runs down from the image's top; ours runs up.
                for (std::size_t i = 0; i < k; ++i) mm.uvs.push_back({f[i * 2], 1.0f - f[i * 2 + 1]});
            }
            if (auto it = prim.attributes.find("COLOR_0"); it != prim.attributes.end()) {
                // Colours may have three or four components, so the type is looked up before
                // Floats is told the width. A negative index becomes huge in the cast, fails the
                // size test and is then refused by Floats.
                const bool rgba = static_cast<std::size_t>(it->second) < m.accessors.size() &&
                                  m.accessors[static_cast<std::size_t>(it->second)].type == TINYGLTF_TYPE_VEC4;
                std::size_t k = 0;
                if (!r.Floats(it->second, rgba ? 4 : 3, f, &k)) return false;
                if (k != n) return r.Fail("colour count differs from position count");
                mm.colors.reserve(k);
                const std::size_t w = rgba ? 4 : 3;
                // Colours without alpha get 1, fully opaque.
                for (std::size_t i = 0; i < k; ++i) mm.colors.push_back({f[i * w], f[i * w + 1], f[i * w + 2], rgba ? f[i * w + 3] : 1.0f});
            }
            if (prim.indices >= 0) {
                if (!r.Indices(prim.indices, mm.indices)) return false;
            } else {
                // Without an index list the vertices are used in order, three per triangle, so the
                // list becomes 0, 1, 2 and so on. Seven vertices would then fail the
                // multiple-of-three test below.
                for (std::size_t i = 0; i < n; ++i) mm.indices.push_back(static_cast<int>(i));
            }
            if (mm.indices.size() % 3 != 0) return r.Fail("triangle list of the wrong length");
            for (int i : mm.indices)
                if (static_cast<std::size_t>(i) >= n) return r.Fail("index past the last vertex");
            // Compared as signed numbers so that -1, a primitive with no material, passes.
            if (prim.material >= static_cast<int>(m.materials.size())) return r.Fail("mesh names a missing material");
            mm.material = prim.material;
            out.meshes.push_back(std::move(mm));
        }
        // Records which of our meshes came from this glTF mesh. If the first has two primitives
        // and the second one, the entries are (0, 2) and (2, 1). A mesh without primitives gets a
        // count of 0.
        meshRange.emplace_back(first, static_cast<int>(out.meshes.size()) - first);
    }

    // Parts: parents before children, every node reached once from the roots.
    const std::size_t nodeCount = m.nodes.size();
    std::vector<int> parentOf(nodeCount, -1);
    for (std::size_t i = 0; i < nodeCount; ++i)
        for (int c : m.nodes[i].children) {
            if (c < 0 || static_cast<std::size_t>(c) >= nodeCount) return r.Fail("part names a missing child");
            // A child that already has a parent is refused, so a node shared by two parents, or
            // listed twice by one, never gets through. Together with the loop test after the walk
            // this proves the nodes form trees.
            if (parentOf[static_cast<std::size_t>(c)] != -1 || static_cast<std::size_t>(c) == i)
                return r.Fail("part hierarchy is not a tree");
            parentOf[static_cast<std::size_t>(c)] = static_cast<int>(i);
        }
    // Maps a node number to its part number. They differ because parts are stored in walking order
    // and because a node with several primitives takes several parts.
    std::vector<int> partOf(nodeCount, -1);
    std::vector<std::size_t> stack;
    // Roots are pushed last to first so that the lowest number is popped first. Children are
    // pushed in reverse below for the same reason, which keeps the file's order among siblings.
    for (std::size_t i = nodeCount; i-- > 0;)
        if (parentOf[i] == -1) stack.push_back(i);
    while (!stack.empty()) {
        const std::size_t ni = stack.back();
        stack.pop_back();
        const tinygltf::Node& node = m.nodes[ni];
        ModelPart p;
        p.name = node.name.empty() ? "Part" + std::to_string(ni) : node.name;
        // A node is pushed only when its parent is processed, so the parent's part number is
        // already known here.
        p.parent = parentOf[ni] >= 0 ? partOf[static_cast<std::size_t>(parentOf[ni])] : -1;
        if (node.matrix.size() == 16) {
            // Only translation/rotation/scale are animatable; a matrix is taken apart.
            glm::mat4 mat;
            // glTF stores matrices column by column, as glm does: k / 4 is the column and k % 4
            // the row. Elements 12 to 14 therefore land in mat[3], the translation.
            for (int k = 0; k < 16; ++k) mat[k / 4][k % 4] = static_cast<float>(node.matrix[static_cast<std::size_t>(k)]);
            p.position = Mirror(Vector3(mat[3]));
            p.scale = {glm::length(Vector3(mat[0])), glm::length(Vector3(mat[1])), glm::length(Vector3(mat[2]))};
            // Each axis is divided by its length to leave a pure rotation. If any axis has length
            // zero the division is impossible, and the part keeps the identity rotation.
            if (p.scale.x > 0 && p.scale.y > 0 && p.scale.z > 0)
                p.rotation = MirrorRotation(glm::quat_cast(glm::mat3(Vector3(mat[0]) / p.scale.x, Vector3(mat[1]) / p.scale.y,
                                                                     Vector3(mat[2]) / p.scale.z)));
        }
        // Separate translation, rotation and scale are read after the matrix, so where a node has
        // both, the separate value replaces the matrix's.
        if (node.translation.size() == 3)
            p.position = Mirror({static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                                 static_cast<float>(node.translation[2])});
        if (node.rotation.size() == 4)
            p.rotation = MirrorRotation(Quaternion(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                                   static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
        if (node.scale.size() == 3)
            p.scale = {static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]), static_cast<float>(node.scale[2])};
        // One test covers all ten numbers, because a NaN or infinity in any of them carries
        // through the sum.
        const bool finite = std::isfinite(p.position.x + p.position.y + p.position.z + p.scale.x + p.scale.y + p.scale.z +
                                          p.rotation.x + p.rotation.y + p.rotation.z + p.rotation.w);
        if (!finite) return r.Fail("part " + p.name + " has a non-finite transform");
        // A quaternion of almost zero length describes no rotation and could not be normalised
        // later, so it is replaced by the identity.
        if (glm::length(p.rotation) < 1e-6f) p.rotation = Quaternion(1, 0, 0, 0);
        int extraMeshes = 0;
        if (node.mesh >= 0) {
            if (static_cast<std::size_t>(node.mesh) >= meshRange.size()) return r.Fail("part names a missing mesh");
            const auto [first, count] = meshRange[static_cast<std::size_t>(node.mesh)];
            if (count > 0) p.mesh = first;
            // Our parts hold one mesh each, so further primitives go to extra parts. One primitive
            // gives 0 extras; an empty mesh gives -1, which the loop below also treats as none,
            // and the part keeps mesh -1.
            extraMeshes = count - 1;
        }
        const tinygltf::Value& x = node.extras;
        if (x.IsObject()) {
            if (x.Has("collider") && x.Get("collider").IsString()) {
                const std::string& kind = x.Get("collider").Get<std::string>();
                // Any other word means no collider and does not refuse the file.
                p.collider = kind == "box" ? ModelColliderKind::Box : kind == "mesh" ? ModelColliderKind::Mesh : ModelColliderKind::None;
            }
            if (x.Has("layer") && x.Get("layer").IsString()) p.colliderLayer = x.Get("layer").Get<std::string>();
            // Reads a three-number array into a vector. A missing key or wrong length leaves the
            // vector as it was, and an entry that is not a number leaves just that component, so
            // the defaults from ModelPart stand.
            auto vec = [&](const char* key, Vector3& v) {
                if (!x.Has(key) || !x.Get(key).IsArray() || x.Get(key).ArrayLen() != 3) return;
                for (int k = 0; k < 3; ++k) {
                    const tinygltf::Value& e = x.Get(key).Get(k);
                    if (e.IsNumber()) v[k] = static_cast<float>(e.GetNumberAsDouble());
                }
            };
            // The centre is a position and has to be mirrored with the geometry. The size is an
            // extent along each axis and stays as it is.
            vec("center", p.boxCenter);
            vec("size", p.boxSize);
            p.boxCenter = Mirror(p.boxCenter);
            if (x.Has("effect") && x.Get("effect").IsString()) p.effect = x.Get("effect").Get<std::string>();
        }
        partOf[ni] = static_cast<int>(out.parts.size());
        const int self = partOf[ni];
        out.parts.push_back(p);
        for (int k = 0; k < extraMeshes; ++k) {
            ModelPart extra;
            // Further primitives become children named like Door#1 and Door#2. Their transform is
            // the identity, so they sit exactly on the first one and move with it. Collider, layer
            // and effect stay on the main part.
            extra.name = p.name + "#" + std::to_string(k + 1);
            extra.parent = self;
            extra.mesh = meshRange[static_cast<std::size_t>(node.mesh)].first + k + 1;
            out.parts.push_back(extra);
        }
        // Checked again inside the walk, because the extra parts can push the total past a limit
        // that the node count met.
        if (out.parts.size() > kMaxParts) return r.Fail("too many parts");
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back(static_cast<std::size_t>(*it));
    }
    // Nodes in a loop all have a parent, so none of them is a root and the walk never reaches
    // them. If A and B are each other's child, both still hold -1 here.
    for (std::size_t i = 0; i < nodeCount; ++i)
        if (partOf[i] < 0) return r.Fail("part hierarchy has a loop");

    // Clips.
    for (const tinygltf::Animation& anim : m.animations) {
        AnimationClip clip;
        // The number in a made-up name counts the clips kept so far, so a clip that is dropped
        // leaves no gap.
        clip.name = anim.name.empty() ? "Clip" + std::to_string(out.clips.size()) : anim.name;
        if (anim.channels.size() > kMaxParts * 3) return r.Fail("clip with too many tracks");
        for (const tinygltf::AnimationChannel& ch : anim.channels) {
            if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= anim.samplers.size())
                return r.Fail("clip " + clip.name + " names a missing sampler");
            if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= nodeCount)
                return r.Fail("clip " + clip.name + " moves a missing part");
            AnimationTrack t;
            int width = 3;
            if (ch.target_path == "translation") t.property = TrackProperty::Translation;
            else if (ch.target_path == "rotation") t.property = TrackProperty::Rotation, width = 4;
            else if (ch.target_path == "scale") t.property = TrackProperty::Scale;
            else continue;  // morph weights: nothing of ours to move
            const tinygltf::AnimationSampler& s = anim.samplers[static_cast<std::size_t>(ch.sampler)];
            std::vector<float> times, values;
            std::size_t nt = 0, nv = 0;
            if (!r.Floats(s.input, 1, times, &nt) || !r.Floats(s.output, width, values, &nv)) return false;
            const bool cubic = s.interpolation == "CUBICSPLINE";
            // A cubic key has three output entries: incoming tangent, value, outgoing tangent.
            // Four keys thus need 12 entries, and key 2 of a rotation takes its value from float
            // (2 * 3 + 1) * 4 = 28.
            if (nv != (cubic ? nt * 3 : nt)) return r.Fail("clip " + clip.name + " has keys and values of different counts");
            t.interpolation = s.interpolation == "STEP" ? KeyInterpolation::Step : KeyInterpolation::Linear;
            for (std::size_t k = 0; k < nt; ++k) {
                // Equal neighbouring times are allowed; only a step backwards is refused.
                if (k > 0 && times[k] < times[k - 1]) return r.Fail("clip " + clip.name + " has keys out of order");
                // Cubic keys keep their values and lose their tangents.
                const std::size_t at = (cubic ? k * 3 + 1 : k) * static_cast<std::size_t>(width);
                Vector4 v(values[at], values[at + 1], values[at + 2], width == 4 ? values[at + 3] : 0.0f);
                if (t.property == TrackProperty::Translation) v.z = -v.z;
                // The same sign changes as Mirror and MirrorRotation, on values held in x, y, z, w
                // order. Scale keys need none. A track left unmirrored would fight the part's own
                // resting pose.
                if (t.property == TrackProperty::Rotation) v.x = -v.x, v.y = -v.y;
                t.times.push_back(times[k]);
                t.values.push_back(v);
            }
            // Uses the finished part list, so this can only run after the walk. A node with extra
            // parts is named by its main part, and the extras follow as its children.
            t.partPath = out.PartPath(partOf[static_cast<std::size_t>(ch.target_node)]);
            clip.tracks.push_back(std::move(t));
        }
        // A clip that moves nothing of ours is left out (a file cannot even store one).
        if (clip.tracks.empty()) continue;
        bool loop = true;
        if (anim.extras.IsObject() && anim.extras.Has("loop") && anim.extras.Get("loop").IsBool())
            loop = anim.extras.Get("loop").Get<bool>();
        // The clip and its loop flag are added together so that the two lists stay in step. A clip
        // loops unless its extras hold a boolean loop set to false.
        out.clips.push_back(std::move(clip));
        out.clipLoops.push_back(loop);
    }
    return true;
}

// Tries the quick reader and then the same Convert as the general path, so both apply the same
// checks. The reason for a failure is dropped, and a half-filled model never leaves this function.
std::optional<ModelData> DecodeQuick(const std::vector<std::uint8_t>& bytes) {
    tinygltf::Model quick;
    std::string ignored;
    ModelData out;
    if (QuickRead(bytes, quick) && Convert(quick, out, &ignored)) return out;
    return std::nullopt;
}

}  // namespace

// Checks only the header and chunk lengths, without parsing the contents. Passing null for the
// error is fine here, as in the decoders, because a local string takes its place.
bool CheckContainer(const std::vector<std::uint8_t>& bytes, std::string* error) {
    std::string scratch;
    return ContainerHolds(bytes, error ? error : &scratch);
}

// The container is checked before either reader runs, so neither sees a file whose lengths do not
// add up. The error string is written only when the result is empty.
std::optional<ModelData> Decode(const std::vector<std::uint8_t>& bytes, std::string* error) {
    std::string scratch;
    if (!error) error = &scratch;
    if (!ContainerHolds(bytes, error)) return std::nullopt;
    // Our own files take the quick reader; anything it gives up on, or that does not
    // convert, is read again by the general reader, which also words every refusal.
    if (std::optional<ModelData> quick = DecodeQuick(bytes)) return quick;
    return DecodeGeneral(bytes, error);
}

// Tells whether Decode would finish on the quick path. It does the whole decoding and throws the
// result away, so it costs as much as a real quick decode.
bool QuickReads(const std::vector<std::uint8_t>& bytes) {
    std::string ignored;
    return ContainerHolds(bytes, &ignored) && DecodeQuick(bytes).has_value();
}

std::optional<ModelData> DecodeGeneral(const std::vector<std::uint8_t>& bytes, std::string* error) {
    std::string scratch;
    if (!error) error = &scratch;
    // Checked here as well because this function can be called directly, without passing through
    // Decode.
    if (!ContainerHolds(bytes, error)) return std::nullopt;
    tinygltf::TinyGLTF loader;
    // The library is built without its own image decoder, so a loader has to be set before
    // parsing.
    loader.SetImageLoader(&KeepImageBytes, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    try {
        // The empty string is the base folder. Only the version is required, so a file without
        // scenes is accepted, which is what Encode writes for a model with no parts.
        ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()), "",
                                         tinygltf::REQUIRE_VERSION);
    } catch (const std::exception& e) {
        // The JSON parser throws on some malformed input; nothing may escape the frame.
        err = e.what();
        ok = false;
    }
    // The parser's message often ends in line breaks, which are trimmed so that callers can place
    // it in a line of their own. If it gave no message, a general one is used so the reason is
    // never blank.
    if (!ok) {
        *error = err.empty() ? "the glTF reader refused it" : err;
        while (!error->empty() && (error->back() == '\n' || error->back() == ' ')) error->pop_back();
        return std::nullopt;
    }
    ModelData out;
    if (!Convert(model, out, error)) return std::nullopt;
    return out;
}

}  // namespace emberloft::ModelFile

namespace emberloft::ModelFile {

namespace {

// Appends a typed accessor over new bytes at the end of the one buffer.
class Writer {
public:
    // Makes sure buffer 0 exists, since both Add methods append to it without checking. The model
    // is held by reference and must outlive the writer.
    explicit Writer(tinygltf::Model& m) : m_(m) {
        if (m_.buffers.empty()) m_.buffers.emplace_back();
    }
    // Appends the bytes, then a view of them, then an accessor for the view, and returns the
    // accessor's index. The buffer is first padded to a multiple of four, so with 6 bytes present
    // two zeros are added and the data starts at 8. The caller must make bytes agree with count,
    // type and component type.
    int Add(const void* data, std::size_t bytes, std::size_t count, int type, int componentType, int target,
            bool normalized = false, const std::vector<double>& min = {}, const std::vector<double>& max = {}) {
        auto& buf = m_.buffers[0].data;
        while (buf.size() % 4) buf.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = buf.size();
        v.byteLength = bytes;
        // A target of 0 means none is given, which is what animation data uses; vertex and index
        // data name theirs.
        v.target = target;
        const auto* p = static_cast<const std::uint8_t*>(data);
        buf.insert(buf.end(), p, p + bytes);
        m_.bufferViews.push_back(v);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(m_.bufferViews.size()) - 1;
        a.count = count;
        a.type = type;
        a.componentType = componentType;
        a.normalized = normalized;
        a.minValues = min;
        a.maxValues = max;
        m_.accessors.push_back(a);
        return static_cast<int>(m_.accessors.size()) - 1;
    }
    // For data without an element type, such as images: the result is a view index, not an
    // accessor index. It pads like Add, so the two can be mixed in any order.
    int AddView(const std::vector<std::uint8_t>& bytes) {
        auto& buf = m_.buffers[0].data;
        while (buf.size() % 4) buf.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = buf.size();
        v.byteLength = bytes.size();
        buf.insert(buf.end(), bytes.begin(), bytes.end());
        m_.bufferViews.push_back(v);
        return static_cast<int>(m_.bufferViews.size()) - 1;
    }

private:
    tinygltf::Model& m_;
};

// Image bytes are already in buffer views, so there is nothing to write, and true reports success
// to the library.
bool NoImageWriter(const std::string*, const std::string*, const tinygltf::Image*, bool, std::string*, void*) { return true; }

}  // namespace

// The reverse of Convert: the same flips of z and of the texture's v bring the data back to glTF's
// space. Images, materials, meshes and parts are written one to one and in order, so the indices
// inside the model can be stored unchanged.
std::vector<std::uint8_t> Encode(const ModelData& model) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "emberloft modelgen";
    Writer w(m);
    for (const ModelImage& img : model.images) {
        tinygltf::Image gi;
        gi.name = img.name;
        gi.mimeType = "image/png";
        gi.bufferView = w.AddView(img.png);
        m.images.push_back(gi);
        // One texture per image, in the same order, so texture and image numbers are equal and a
        // material can write its image index as the texture index. A value of -1 still means none.
        tinygltf::Texture t;
        t.source = static_cast<int>(m.images.size()) - 1;
        m.textures.push_back(t);
    }
    for (const ModelMaterial& mm : model.materials) {
        tinygltf::Material gm;
        gm.name = mm.name;
        gm.pbrMetallicRoughness.baseColorFactor = {mm.color.r, mm.color.g, mm.color.b, mm.color.a};
        // Written out because glTF's default metallic factor is 1, which would make other programs
        // show the surface as metal.
        gm.pbrMetallicRoughness.metallicFactor = 0.0;
        gm.pbrMetallicRoughness.roughnessFactor = 1.0;
        gm.pbrMetallicRoughness.baseColorTexture.index = mm.image;
        gm.doubleSided = mm.doubleSided;
        // Opaque writes nothing, as that is glTF's default mode.
        if (mm.surface == ModelSurface::Cutout) gm.alphaMode = "MASK";
        if (mm.surface == ModelSurface::Transparent) gm.alphaMode = "BLEND";
        if (mm.surface == ModelSurface::Unlit) {
            gm.extensions["KHR_materials_unlit"] = tinygltf::Value(tinygltf::Value::Object());
            // The file-wide list of used extensions names each one once, however many materials
            // are unlit.
            if (std::find(m.extensionsUsed.begin(), m.extensionsUsed.end(), "KHR_materials_unlit") == m.extensionsUsed.end())
                m.extensionsUsed.push_back("KHR_materials_unlit");
        }
        if (mm.usesAtlas) {
            tinygltf::Value::Object x;
            x["atlas"] = tinygltf::Value(true);
            gm.extras = tinygltf::Value(x);
        }
        m.materials.push_back(gm);
    }
    for (const ModelMesh& mesh : model.meshes) {
        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        prim.material = mesh.material;
        std::vector<float> f;
        // The bounds start inside out, so the first position replaces both ends.
        Vector3 lo(1e30f), hi(-1e30f);
        for (const Vector3& p : mesh.positions) {
            // Bounds are taken after the flip, because they must describe the numbers stored in
            // the file: z values of 1 and 3 give -3 to -1.
            const Vector3 q{p.x, p.y, -p.z};
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
            f.insert(f.end(), {q.x, q.y, q.z});
        }
        // Without a position the starting values of 1e30 would be written as bounds.
        if (mesh.positions.empty()) lo = hi = Vector3(0);
        prim.attributes["POSITION"] = w.Add(f.data(), f.size() * 4, mesh.positions.size(), TINYGLTF_TYPE_VEC3,
                                            TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER, false,
                                            {lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z});
        // Normals, texture coordinates and colours are written only when there is exactly one per
        // position. A list of another length is left out, since Convert would refuse the file on
        // reading it back.
        if (mesh.normals.size() == mesh.positions.size() && !mesh.normals.empty()) {
            f.clear();
            for (const Vector3& n : mesh.normals) f.insert(f.end(), {n.x, n.y, -n.z});
            prim.attributes["NORMAL"] = w.Add(f.data(), f.size() * 4, mesh.normals.size(), TINYGLTF_TYPE_VEC3,
                                              TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
        }
        if (mesh.uvs.size() == mesh.positions.size() && !mesh.uvs.empty()) {
            f.clear();
            // The same flip as on reading, so 0.25 is stored as 0.75 and comes back as 0.25.
            for (const Vector2& uv : mesh.uvs) f.insert(f.end(), {uv.x, 1.0f - uv.y});
            prim.attributes["TEXCOORD_0"] = w.Add(f.data(), f.size() * 4, mesh.uvs.size(), TINYGLTF_TYPE_VEC2,
                                                  TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
        }
        if (mesh.colors.size() == mesh.positions.size() && !mesh.colors.empty()) {
            f.clear();
            for (const Color& c : mesh.colors) f.insert(f.end(), {c.r, c.g, c.b, c.a});
            prim.attributes["COLOR_0"] = w.Add(f.data(), f.size() * 4, mesh.colors.size(), TINYGLTF_TYPE_VEC4,
                                               TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
        }
        std::vector<std::uint32_t> idx(mesh.indices.begin(), mesh.indices.end());
        prim.indices = w.Add(idx.data(), idx.size() * 4, idx.size(), TINYGLTF_TYPE_SCALAR,
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        // Each of our meshes becomes a glTF mesh with a single primitive, so mesh numbers match
        // and a part's mesh index needs no translation.
        tinygltf::Mesh gm;
        gm.primitives.push_back(prim);
        m.meshes.push_back(gm);
    }
    tinygltf::Scene scene;
    for (std::size_t i = 0; i < model.parts.size(); ++i) {
        const ModelPart& p = model.parts[i];
        tinygltf::Node n;
        n.name = p.name;
        n.mesh = p.mesh;
        n.translation = {p.position.x, p.position.y, -p.position.z};
        // glTF orders a quaternion x, y, z, w, with w last, while our constructor takes w first.
        n.rotation = {-p.rotation.x, -p.rotation.y, p.rotation.z, p.rotation.w};
        n.scale = {p.scale.x, p.scale.y, p.scale.z};
        tinygltf::Value::Object x;
        // Centre and size are written only along with a collider. For a part without one, they
        // read back as the defaults.
        if (p.collider != ModelColliderKind::None) {
            x["collider"] = tinygltf::Value(std::string(p.collider == ModelColliderKind::Box ? "box" : "mesh"));
            x["center"] = tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(p.boxCenter.x), tinygltf::Value(p.boxCenter.y),
                                                                 tinygltf::Value(-p.boxCenter.z)});
            x["size"] = tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(p.boxSize.x), tinygltf::Value(p.boxSize.y),
                                                               tinygltf::Value(p.boxSize.z)});
        }
        if (!p.colliderLayer.empty()) x["layer"] = tinygltf::Value(p.colliderLayer);
        if (!p.effect.empty()) x["effect"] = tinygltf::Value(p.effect);
        if (!x.empty()) n.extras = tinygltf::Value(x);
        m.nodes.push_back(n);
        // The parent's node must already exist, so parts must be listed with parents before
        // children, as Convert stores them. A child placed before its parent would index past the
        // nodes written so far.
        if (p.parent < 0) scene.nodes.push_back(static_cast<int>(i));
        else m.nodes[static_cast<std::size_t>(p.parent)].children.push_back(static_cast<int>(i));
    }
    // An empty scene is written as nothing at all, which reads back as damage: leave it out.
    if (!scene.nodes.empty()) {
        m.scenes.push_back(scene);
        m.defaultScene = 0;
    }

    // Tracks name parts by path; the file names them by node.
    auto nodeOf = [&](const std::string& path) {
        // Builds each part's path and compares it. If two parts share a path, the first one is
        // taken.
        for (std::size_t i = 0; i < model.parts.size(); ++i)
            if (model.PartPath(static_cast<int>(i)) == path) return static_cast<int>(i);
        return -1;
    };
    for (std::size_t c = 0; c < model.clips.size(); ++c) {
        const AnimationClip& clip = model.clips[c];
        tinygltf::Animation a;
        a.name = clip.name;
        for (const AnimationTrack& t : clip.tracks) {
            const int node = nodeOf(t.partPath);
            // A track is left out when its part does not exist, it has no keys, or its times and
            // values differ in number. A clip that loses all its tracks this way is not written.
            if (node < 0 || t.times.empty() || t.times.size() != t.values.size()) continue;
            tinygltf::AnimationSampler s;
            s.interpolation = t.interpolation == KeyInterpolation::Step ? "STEP" : "LINEAR";
            // The first and last times serve as minimum and maximum, which is right only while the
            // times ascend, the order Convert insists on.
            s.input = w.Add(t.times.data(), t.times.size() * 4, t.times.size(), TINYGLTF_TYPE_SCALAR,
                            TINYGLTF_COMPONENT_TYPE_FLOAT, 0, false, {t.times.front()}, {t.times.back()});
            std::vector<float> v;
            const bool rot = t.property == TrackProperty::Rotation;
            // Rotation keys take four numbers each, the others three; the unused fourth component
            // of a translation or scale key is dropped.
            for (const Vector4& k : t.values) {
                if (rot) v.insert(v.end(), {-k.x, -k.y, k.z, k.w});
                else if (t.property == TrackProperty::Translation) v.insert(v.end(), {k.x, k.y, -k.z});
                else v.insert(v.end(), {k.x, k.y, k.z});
            }
            s.output = w.Add(v.data(), v.size() * 4, t.values.size(), rot ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                             TINYGLTF_COMPONENT_TYPE_FLOAT, 0);
            // Each track gets a sampler of its own, so the channel's sampler is the one just
            // added.
            a.samplers.push_back(s);
            tinygltf::AnimationChannel ch;
            ch.sampler = static_cast<int>(a.samplers.size()) - 1;
            ch.target_node = node;
            ch.target_path = rot ? "rotation" : t.property == TrackProperty::Translation ? "translation" : "scale";
            a.channels.push_back(ch);
        }
        if (a.channels.empty()) continue;
        // Only a clip that does not loop is marked. A missing entry counts as looping, which is
        // also what Convert assumes when the key is absent.
        if (c < model.clipLoops.size() && !model.clipLoops[c]) {
            tinygltf::Value::Object x;
            x["loop"] = tinygltf::Value(false);
            a.extras = tinygltf::Value(x);
        }
        m.animations.push_back(a);
    }

    // A model with no data (only empty parts) has no buffer: an empty one reads back as damage.
    if (m.buffers[0].data.empty()) m.buffers.clear();
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(&NoImageWriter, nullptr);
    std::ostringstream out;
    // The two flags turn indented JSON off and the binary container on, the only form that
    // ContainerHolds accepts.
    writer.WriteGltfSceneToStream(&m, out, false, true);
    const std::string s = out.str();
    return {s.begin(), s.end()};
}

}  // namespace emberloft::ModelFile
