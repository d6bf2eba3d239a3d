// The quick model reader: a strict little JSON parser into a flat list of values, then
// the glTF structures filled from it. Whatever it does not know makes it give up (the
// general reader then reads the file), so it never accepts a file the general reader
// would refuse: unknown keys, escapes or non-ASCII in strings, fractions where counts
// belong, images, sparse data, more than one buffer, or a buffer beyond the binary chunk.
#include "platform/model/ModelFileQuick.h"

#include <tiny_gltf.h>

#include <charconv>
#include <cstring>
#include <string_view>

namespace emberloft::ModelFile {

namespace {

// Builds the value byte by byte, lowest byte first, so neither the host's byte order nor the
// alignment of p matters: 2C 01 00 00 gives 0x12C, which is 300. The casts come before the shifts
// because a bare uint8_t would be promoted to int, and a top byte of 0x80 or more shifted by 24
// would run into the sign bit. The caller must make sure that four bytes can be read at p.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// True and False are kinds of their own, so a boolean needs no payload field in Value.
enum class Kind : std::uint8_t { Null, False, True, Number, String, Array, Object };

// One JSON value. Containers link their members through first/next; an object's members
// carry their keys. Strings and keys point into the file's bytes.
struct Value {
    Kind kind = Kind::Null;
    // Only numbers set this. While it is false, integer stays 0 whatever the number was, so code
    // that wants a whole number must test it first.
    bool integral = false;  ///< a number written without fraction or exponent
    std::int64_t integer = 0;
    // Filled for both sorts of number, so readers that want a double need not look at integral.
    double number = 0;
    std::string_view text;
    // Empty for the root and for array elements.
    std::string_view key;
    // Indices into Json's list, with -1 ending a chain. An empty container keeps first at -1, so
    // loops over its members run zero times without a special case.
    std::int32_t first = -1;
    std::int32_t next = -1;
    // Number of direct members, equal to the length of the first/next chain. It lets callers check
    // an exact count or reserve space before they walk.
    std::uint32_t size = 0;
};

// Parses by recursive descent into one vector, where each value is a slot and a parent comes
// before its members. For {"a":[1,2]} slot 0 is the object (first 1, size 1), slot 1 the array
// with key a (first 2, size 2), slot 2 the number 1 (next 3) and slot 3 the number 2 (next -1).
// The views in the slots point into the text given to the constructor, which therefore has to
// outlive this object.
class Json {
public:
    explicit Json(std::string_view s) : s_(s) {}

    // The whole text as one value (index 0); false on anything but strict plain JSON.
    bool Parse() {
        // A guess of one value per eight bytes, plus a few: 800 bytes reserve 116 slots. A wrong
        // guess costs only a reallocation, since slots are linked by index and not by pointer.
        values_.reserve(s_.size() / 8 + 16);
        if (Parse(0) < 0) return false;
        // White space after the root is allowed because a glTF JSON chunk is padded with spaces to
        // a multiple of four bytes. Anything else left over fails the next test.
        Skip();
        return at_ == s_.size();
    }
    // No range check: i must be an index that the parse produced, never the -1 that ends a chain.
    const Value& operator[](std::int32_t i) const { return values_[static_cast<std::size_t>(i)]; }

private:
    // The root is at depth 0, so 33 nested levels pass and the next one fails. This bounds the
    // recursion here and also in Doc::Extra, which descends through the same tree.
    static constexpr int kMaxDepth = 32;

    void Skip() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) ++at_;
    }
    // Matches a prefix only. In "truex" the word is taken and the x then fails where the caller
    // expects a comma, a closing bracket or the end of the text.
    bool Literal(std::string_view word) {
        if (s_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    // Hands out the text between the quotes as a view and leaves at_ behind the closing quote. No
    // unescaping is needed, because a string with a backslash is refused, so the raw bytes are the
    // string. A string that is not closed before the text ends fails.
    bool String(std::string_view& out) {
        if (at_ >= s_.size() || s_[at_] != '"') return false;
        const std::size_t from = ++at_;
        while (at_ < s_.size()) {
            // Plain char may be signed. Without the cast a byte such as 0xC3 would be negative and
            // would fail the range test below for the wrong reason.
            const auto c = static_cast<unsigned char>(s_[at_]);
            if (c == '"') {
                out = s_.substr(from, at_ - from);
                ++at_;
                return true;
            }
            // Escapes, control characters and non-ASCII: left to the general reader.
            if (c == '\\' || c < 0x20 || c >= 0x80) return false;
            ++at_;
        }
        return false;
    }
    // Checks the JSON grammar by hand first, then converts the checked span with from_chars, which
    // does not depend on the locale. The grammar pass is needed since from_chars would stop
    // quietly at a bad character and would accept forms that JSON forbids.
    bool Number(Value& v) {
        const std::size_t from = at_;
        auto digits = [&] {
            const std::size_t d = at_;
            while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
            return at_ - d;
        };
        if (at_ < s_.size() && s_[at_] == '-') ++at_;
        const std::size_t intStart = at_;
        const std::size_t intDigits = digits();
        // Refuses a lone minus sign and leading zeros: 0 and -0 pass, 01 and -01 do not. intStart
        // lies behind the sign so that both cases are caught alike.
        if (intDigits == 0 || (intDigits > 1 && s_[intStart] == '0')) return false;
        bool integral = true;
        if (at_ < s_.size() && s_[at_] == '.') {
            ++at_;
            if (digits() == 0) return false;
            integral = false;
        }
        if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            ++at_;
            if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
            if (digits() == 0) return false;
            integral = false;
        }
        const char* b = s_.data() + from;
        const char* e = s_.data() + at_;
        // Both forms end with number set. 12 also gets integer 12 and integral true, while 12.0
        // and 1e3 count as fractions even though their values are whole. A double out of range,
        // such as 1e999, makes from_chars report an error and the parse gives up.
        if (integral) {
            // Counts and indices: whole numbers well inside a double's exact range.
            if (std::from_chars(b, e, v.integer).ec != std::errc{} || v.integer > (1LL << 53) || v.integer < -(1LL << 53))
                return false;  // too large: the general reader's business
            v.number = static_cast<double>(v.integer);
        } else if (std::from_chars(b, e, v.number).ec != std::errc{}) {
            return false;
        }
        v.kind = Kind::Number;
        v.integral = integral;
        return true;
    }
    // Parses one value into a new slot and returns its index, or -1.
    std::int32_t Parse(int depth) {
        if (depth > kMaxDepth) return -1;
        Skip();
        if (at_ >= s_.size()) return -1;
        // The slot is taken before the members are parsed, so the root lands at index 0. It is
        // remembered by index, since the recursive calls below append to values_ and may move it,
        // which would leave a reference dangling.
        const auto self = static_cast<std::int32_t>(values_.size());
        values_.emplace_back();
        const char c = s_[at_];
        if (c == '{' || c == '[') {
            const bool object = c == '{';
            values_[static_cast<std::size_t>(self)].kind = object ? Kind::Object : Kind::Array;
            ++at_;
            Skip();
            const char close = object ? '}' : ']';
            // The empty container is handled here, ahead of the loop, so that the loop can demand
            // a value after each comma. That is what refuses [1,] and {"a":1,}: the closing
            // bracket is found where a value or a key has to start.
            if (at_ < s_.size() && s_[at_] == close) {
                ++at_;
                return self;
            }
            std::int32_t last = -1;
            std::uint32_t count = 0;
            for (;;) {
                std::string_view key;
                if (object) {
                    Skip();
                    if (!String(key)) return -1;
                    Skip();
                    if (at_ >= s_.size() || s_[at_] != ':') return -1;
                    ++at_;
                }
                const std::int32_t child = Parse(depth + 1);
                if (child < 0) return -1;
                // The key is stored only now because the child's slot did not exist when the key
                // was read.
                values_[static_cast<std::size_t>(child)].key = key;
                // The first child hangs from the parent and later ones from the sibling before
                // them, which keeps the members in file order.
                if (last < 0) values_[static_cast<std::size_t>(self)].first = child;
                else values_[static_cast<std::size_t>(last)].next = child;
                last = child;
                ++count;
                Skip();
                if (at_ >= s_.size()) return -1;
                if (s_[at_] == ',') {
                    ++at_;
                    continue;
                }
                if (s_[at_] != close) return -1;
                ++at_;
                break;
            }
            values_[static_cast<std::size_t>(self)].size = count;
            return self;
        }
        // A reference is fine from here on: the scalar branches add no slots, so the vector cannot
        // move under it.
        Value& v = values_[static_cast<std::size_t>(self)];
        if (c == '"') {
            v.kind = Kind::String;
            return String(v.text) ? self : -1;
        }
        // The comma operator sets the kind and then returns the index.
        if (Literal("true")) return v.kind = Kind::True, self;
        if (Literal("false")) return v.kind = Kind::False, self;
        if (Literal("null")) return v.kind = Kind::Null, self;
        return Number(v) ? self : -1;
    }

    std::string_view s_;
    std::size_t at_ = 0;
    std::vector<Value> values_;
};

// Reads the glTF document from the parsed JSON; every getter fails on a wrong type.
class Doc {
public:
    Doc(const Json& j, tinygltf::Model& m) : j_(j), m_(m) {}

    // bin is null when the file has no binary chunk. After a false result the model may be partly
    // filled and must not be used.
    bool Read(std::size_t binSize, const std::uint8_t* bin) {
        bool asset = false;
        const bool ok = Members(0, [&](std::string_view k, std::int32_t i) {
            // The assignment inside the return both notes that the key was seen and passes on
            // whether its value was good. The other readers use the same idiom for their required
            // keys.
            if (k == "asset") return (asset = Asset(i));
            // Lists are sized first: the glTF structures are heavy to move.
            if (k == "accessors") return Reserve(i, m_.accessors) && Each(i, [&](std::int32_t e) { return Accessor(e); });
            if (k == "bufferViews") return Reserve(i, m_.bufferViews) && Each(i, [&](std::int32_t e) { return View(e); });
            if (k == "buffers") return Buffers(i, binSize, bin);
            if (k == "meshes") return Reserve(i, m_.meshes) && Each(i, [&](std::int32_t e) { return Mesh(e); });
            if (k == "materials") return Each(i, [&](std::int32_t e) { return Material(e); });
            if (k == "nodes") return Reserve(i, m_.nodes) && Each(i, [&](std::int32_t e) { return Node(e); });
            if (k == "animations") return Reserve(i, m_.animations) && Each(i, [&](std::int32_t e) { return Animation(e); });
            if (k == "scenes") return Each(i, [&](std::int32_t e) { return Scene(e); });
            if (k == "scene") return Int(i, m_.defaultScene);
            if (k == "extensionsUsed") return Strings(i, m_.extensionsUsed);
            return false;  // images, textures, samplers, skins, cameras, extensionsRequired ...
        });
        if (!ok) return false;
        if (!asset) return false;
        // What the general reader's loader checks across lists.
        for (const tinygltf::BufferView& view : m_.bufferViews) {
            if (view.buffer != 0 || m_.buffers.empty()) return false;
            const std::size_t size = m_.buffers[0].data.size();
            // The offset is tested first so that the unsigned subtraction cannot wrap. With 100
            // bytes, offset 90 and length 20 fail because only 10 are left; offset 120 fails at
            // once, where 100 - 120 would have become a huge number.
            if (view.byteOffset > size || view.byteLength > size - view.byteOffset) return false;
        }
        for (const std::string& ext : m_.extensionsUsed)
            if (ext != "KHR_materials_unlit") return false;
        // Compared as signed ints: with no "scene" key defaultScene keeps tinygltf's -1, which
        // passes even when there are no scenes. As an unsigned comparison -1 would look too large.
        if (m_.defaultScene >= static_cast<int>(m_.scenes.size())) return false;
        for (const tinygltf::Scene& scene : m_.scenes)
            for (int n : scene.nodes)
                if (n >= static_cast<int>(m_.nodes.size())) return false;
        return true;
    }

private:
    template <class T>
    bool Reserve(std::int32_t i, std::vector<T>& list) {
        if (j_[i].kind != Kind::Array) return false;
        list.reserve(list.size() + j_[i].size);
        return true;
    }
    template <class F>
    bool Each(std::int32_t i, F&& f) {
        if (j_[i].kind != Kind::Array) return false;
        for (std::int32_t e = j_[i].first; e >= 0; e = j_[e].next)
            if (!f(e)) return false;
        return true;
    }
    // Takes whole numbers from lo to 2147483647 and leaves out untouched otherwise. With the
    // default lo of 0 a written -1 is refused, which matters because tinygltf uses -1 for an index
    // that is not set. 3.0 is refused too, as it is not integral.
    bool Int(std::int32_t i, int& out, std::int64_t lo = 0) {
        const Value& v = j_[i];
        if (v.kind != Kind::Number || !v.integral || v.integer < lo || v.integer > 0x7fffffff) return false;
        out = static_cast<int>(v.integer);
        return true;
    }
    bool Size(std::int32_t i, std::size_t& out) {
        int n = 0;
        if (!Int(i, n)) return false;
        out = static_cast<std::size_t>(n);
        return true;
    }
    bool Double(std::int32_t i, double& out) {
        if (j_[i].kind != Kind::Number) return false;
        out = j_[i].number;
        return true;
    }
    bool Bool(std::int32_t i, bool& out) {
        if (j_[i].kind != Kind::True && j_[i].kind != Kind::False) return false;
        out = j_[i].kind == Kind::True;
        return true;
    }
    bool Str(std::int32_t i, std::string& out) {
        if (j_[i].kind != Kind::String) return false;
        out.assign(j_[i].text);
        return true;
    }
    bool Strings(std::int32_t i, std::vector<std::string>& out) {
        // Appends an empty string and fills it in place. If an element fails, the half-filled one
        // stays behind, which is fine only because the whole read is then given up.
        return Each(i, [&](std::int32_t e) { return Str(e, out.emplace_back()); });
    }
    bool Ints(std::int32_t i, std::vector<int>& out) {
        return Each(i, [&](std::int32_t e) { return Int(e, out.emplace_back()); });
    }
    // A list of exactly n numbers (transforms, colours).
    bool Numbers(std::int32_t i, std::size_t n, std::vector<double>& out) {
        if (j_[i].kind != Kind::Array || j_[i].size != n) return false;
        // Drops what the vector held before, such as tinygltf's default base colour, which would
        // otherwise stay in front of the file's own values.
        out.clear();
        return Each(i, [&](std::int32_t e) { return Double(e, out.emplace_back()); });
    }
    // Takes a list of any length, an empty one included; used for accessor bounds, whose length is
    // not compared with the accessor's type here.
    bool AnyNumbers(std::int32_t i, std::vector<double>& out) {
        out.clear();
        return Each(i, [&](std::int32_t e) { return Double(e, out.emplace_back()); });
    }
    // Extras keep any plain JSON, as the general reader keeps them.
    bool Extra(std::int32_t i, tinygltf::Value& out) {
        const Value& v = j_[i];
        switch (v.kind) {
        case Kind::Null: out = tinygltf::Value(); return true;
        case Kind::True: out = tinygltf::Value(true); return true;
        case Kind::False: out = tinygltf::Value(false); return true;
        case Kind::String: out = tinygltf::Value(std::string(v.text)); return true;
        case Kind::Number:
            // Whole numbers that fit an int stay ints and the rest become doubles: 5 is stored as
            // an int, 3000000000 and 5.0 as doubles. Readers of extras see that difference in the
            // value's type.
            if (v.integral && v.integer >= -0x7fffffffLL - 1 && v.integer <= 0x7fffffff) out = tinygltf::Value(static_cast<int>(v.integer));
            else out = tinygltf::Value(v.number);
            return true;
        case Kind::Array: {
            tinygltf::Value::Array a;
            a.reserve(v.size);
            for (std::int32_t e = v.first; e >= 0; e = j_[e].next)
                if (!Extra(e, a.emplace_back())) return false;
            out = tinygltf::Value(std::move(a));
            return true;
        }
        case Kind::Object: {
            tinygltf::Value::Object o;
            for (std::int32_t e = v.first; e >= 0; e = j_[e].next) {
                // A repeated key: which one wins is the general reader's business.
                if (!o.emplace(std::string(j_[e].key), tinygltf::Value()).second) return false;
                if (!Extra(e, o[std::string(j_[e].key)])) return false;
            }
            out = tinygltf::Value(std::move(o));
            return true;
        }
        }
        return false;
    }
    // Walks an object's members once; a repeated key gives up.
    template <class F>
    bool Members(std::int32_t i, F&& f) {
        if (j_[i].kind != Kind::Object) return false;
        for (std::int32_t e = j_[i].first; e >= 0; e = j_[e].next) {
            // Compares the key with those of the members before it. Without this a second "count",
            // say, would silently replace the first.
            for (std::int32_t p = j_[i].first; p != e; p = j_[p].next)
                if (j_[p].key == j_[e].key) return false;
            if (!f(j_[e].key, e)) return false;
        }
        return true;
    }

    bool Asset(std::int32_t i) {
        bool version = false;
        // The flag and version tests come after Members in the && chain because the walk is what
        // fills them. Only "2.0" is taken, and an empty minVersion counts as absent.
        return Members(i, [&](std::string_view k, std::int32_t e) {
                   if (k == "version") return (version = Str(e, m_.asset.version));
                   if (k == "generator") return Str(e, m_.asset.generator);
                   if (k == "minVersion") return Str(e, m_.asset.minVersion);
                   if (k == "copyright") return Str(e, m_.asset.copyright);
                   return false;
               }) &&
               version && m_.asset.version == "2.0" && (m_.asset.minVersion.empty() || m_.asset.minVersion == "2.0");
    }

    bool Accessor(std::int32_t i) {
        tinygltf::Accessor a;
        bool hasType = false, hasComponent = false, hasCount = false, hasView = false;
        std::string type;
        const bool ok = Members(i, [&](std::string_view k, std::int32_t e) {
            if (k == "bufferView") return (hasView = Int(e, a.bufferView));
            if (k == "byteOffset") return Size(e, a.byteOffset);
            if (k == "componentType") return (hasComponent = Int(e, a.componentType));
            if (k == "count") return (hasCount = Size(e, a.count));
            if (k == "type") return (hasType = Str(e, type));
            if (k == "min") return AnyNumbers(e, a.minValues);
            if (k == "max") return AnyNumbers(e, a.maxValues);
            if (k == "name") return Str(e, a.name);
            return false;  // normalized, sparse, extensions, extras
        });
        // An accessor without a bufferView is legal glTF (its elements are zeros), but it is left
        // to the general reader, as is one with a count of 0.
        if (!ok || !hasType || !hasComponent || !hasCount || !hasView || a.count == 0) return false;
        // The bounds are 5120 and 5126, the lowest and highest of glTF's consecutive component
        // codes, and both are included.
        if (a.componentType < TINYGLTF_COMPONENT_TYPE_BYTE || a.componentType > TINYGLTF_COMPONENT_TYPE_FLOAT) return false;
        if (type == "SCALAR") a.type = TINYGLTF_TYPE_SCALAR;
        else if (type == "VEC2") a.type = TINYGLTF_TYPE_VEC2;
        else if (type == "VEC3") a.type = TINYGLTF_TYPE_VEC3;
        else if (type == "VEC4") a.type = TINYGLTF_TYPE_VEC4;
        else if (type == "MAT2") a.type = TINYGLTF_TYPE_MAT2;
        else if (type == "MAT3") a.type = TINYGLTF_TYPE_MAT3;
        else if (type == "MAT4") a.type = TINYGLTF_TYPE_MAT4;
        else return false;
        m_.accessors.push_back(std::move(a));
        return true;
    }

    // Because byteStride makes the reader give up, a view that gets through keeps tinygltf's
    // stride of 0, meaning tightly packed. The byte range is checked later, in Read, once the
    // buffer is known.
    bool View(std::int32_t i) {
        tinygltf::BufferView v;
        bool hasBuffer = false, hasLength = false;
        const bool ok = Members(i, [&](std::string_view k, std::int32_t e) {
            if (k == "buffer") return (hasBuffer = Int(e, v.buffer));
            if (k == "byteOffset") return Size(e, v.byteOffset);
            if (k == "byteLength") return (hasLength = Size(e, v.byteLength));
            if (k == "target") return Int(e, v.target) && (v.target == TINYGLTF_TARGET_ARRAY_BUFFER ||
                                                           v.target == TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            if (k == "name") return Str(e, v.name);
            return false;  // byteStride, extensions, extras
        });
        if (!ok || !hasBuffer || !hasLength) return false;
        m_.bufferViews.push_back(std::move(v));
        return true;
    }

    // One buffer, held by the binary chunk.
    bool Buffers(std::int32_t i, std::size_t binSize, const std::uint8_t* bin) {
        // An empty list passes here, but then Read refuses the file if it has any buffer view.
        if (j_[i].kind != Kind::Array || j_[i].size > 1) return false;
        return Each(i, [&](std::int32_t e) {
            std::size_t length = 0;
            bool hasLength = false;
            tinygltf::Buffer b;
            if (!Members(e, [&](std::string_view k, std::int32_t x) {
                    if (k == "byteLength") return (hasLength = Size(x, length));
                    if (k == "name") return Str(x, b.name);
                    return false;  // uri, extensions, extras
                }))
                return false;
            // The chunk may be longer than the buffer because chunks are padded: a byteLength of
            // 10 in a chunk of 12 bytes passes and only 10 are copied, while 13 fails. A null bin
            // means there is nothing to copy from.
            if (!hasLength || !bin || length == 0 || length > binSize) return false;
            b.data.assign(bin, bin + length);
            m_.buffers.push_back(std::move(b));
            return true;
        });
    }

    bool Mesh(std::int32_t i) {
        tinygltf::Mesh mesh;
        const bool ok = Members(i, [&](std::string_view k, std::int32_t e) {
            if (k == "name") return Str(e, mesh.name);
            // The new primitive is filled through a reference into the vector. That holds because
            // nothing else is appended to the list until Primitive returns.
            if (k == "primitives") return Each(e, [&](std::int32_t p) { return Primitive(p, mesh.primitives.emplace_back()); });
            return false;
        });
        if (!ok) return false;
        m_.meshes.push_back(std::move(mesh));
        return true;
    }
    // Must have "attributes", though the object may be empty. Attribute names are not checked,
    // only that each one maps to a whole number that is not negative.
    bool Primitive(std::int32_t i, tinygltf::Primitive& p) {
        bool hasAttributes = false;
        return Members(i, [&](std::string_view k, std::int32_t e) {
                   if (k == "material") return Int(e, p.material);
                   if (k == "mode") return Int(e, p.mode);
                   if (k == "indices") return Int(e, p.indices);
                   if (k == "attributes")
                       return (hasAttributes = Members(e, [&](std::string_view name, std::int32_t a) {
                                   return Int(a, p.attributes[std::string(name)]);
                               }));
                   return false;  // targets, extensions (compressed data), extras
               }) &&
               hasAttributes;
    }

    bool Material(std::int32_t i) {
        tinygltf::Material mat;
        const bool ok = Members(i, [&](std::string_view k, std::int32_t e) {
            if (k == "name") return Str(e, mat.name);
            if (k == "alphaMode") return Str(e, mat.alphaMode);
            if (k == "alphaCutoff") return Double(e, mat.alphaCutoff);
            if (k == "doubleSided") return Bool(e, mat.doubleSided);
            if (k == "extras") return Extra(e, mat.extras);
            if (k == "extensions")
                return Members(e, [&](std::string_view name, std::int32_t x) {
                    // Only the unlit marker, an empty object.
                    if (name != "KHR_materials_unlit" || j_[x].kind != Kind::Object || j_[x].size != 0) return false;
                    mat.extensions[std::string(name)] = tinygltf::Value(tinygltf::Value::Object());
                    return true;
                });
            if (k == "pbrMetallicRoughness")
                return Members(e, [&](std::string_view p, std::int32_t x) {
                    auto& pbr = mat.pbrMetallicRoughness;
                    if (p == "baseColorFactor") return Numbers(x, 4, pbr.baseColorFactor);
                    if (p == "metallicFactor") return Double(x, pbr.metallicFactor);
                    if (p == "roughnessFactor") return Double(x, pbr.roughnessFactor);
                    return false;  // textures: the files that have them go to the general reader
                });
            return false;
        });
        if (!ok) return false;
        m_.materials.push_back(std::move(mat));
        return true;
    }

    // A node's transform is taken only as separate translation, rotation and scale, each with its
    // exact number of components. Parts that are missing leave their vectors empty.
    bool Node(std::int32_t i) {
        tinygltf::Node n;
        const bool ok = Members(i, [&](std::string_view k, std::int32_t e) {
            if (k == "name") return Str(e, n.name);
            if (k == "mesh") return Int(e, n.mesh);
            if (k == "children") return Ints(e, n.children);
            if (k == "translation") return Numbers(e, 3, n.translation);
            if (k == "rotation") return Numbers(e, 4, n.rotation);
            if (k == "scale") return Numbers(e, 3, n.scale);
            if (k == "extras") return Extra(e, n.extras);
            return false;  // matrix, skin, camera, weights, extensions
        });
        if (!ok) return false;
        m_.nodes.push_back(std::move(n));
        return true;
    }

    bool Animation(std::int32_t i) {
        tinygltf::Animation a;
        const bool ok = Members(i, [&](std::string_view k, std::int32_t e) {
            if (k == "name") return Str(e, a.name);
            if (k == "extras") return Extra(e, a.extras);
            if (k == "channels")
                return Reserve(e, a.channels) && Each(e, [&](std::int32_t c) { return Channel(c, a.channels.emplace_back()); });
            if (k == "samplers")
                return Reserve(e, a.samplers) && Each(e, [&](std::int32_t s) { return Sampler(s, a.samplers.emplace_back()); });
            return false;
        });
        if (!ok) return false;
        m_.animations.push_back(std::move(a));
        return true;
    }
    // The sampler, the target node and the path are all required. A target without a node, which
    // glTF allows, is left to the general reader.
    bool Channel(std::int32_t i, tinygltf::AnimationChannel& c) {
        bool hasSampler = false, hasNode = false, hasPath = false;
        return Members(i, [&](std::string_view k, std::int32_t e) {
                   if (k == "sampler") return (hasSampler = Int(e, c.sampler));
                   if (k == "target")
                       return Members(e, [&](std::string_view t, std::int32_t x) {
                           if (t == "node") return (hasNode = Int(x, c.target_node));
                           if (t == "path") return (hasPath = Str(x, c.target_path));
                           return false;
                       });
                   return false;
               }) &&
               hasSampler && hasNode && hasPath;
    }
    // An absent interpolation keeps tinygltf's default, and the text of a given one is not checked
    // here.
    bool Sampler(std::int32_t i, tinygltf::AnimationSampler& s) {
        bool hasInput = false, hasOutput = false;
        return Members(i, [&](std::string_view k, std::int32_t e) {
                   if (k == "input") return (hasInput = Int(e, s.input));
                   if (k == "output") return (hasOutput = Int(e, s.output));
                   if (k == "interpolation") return Str(e, s.interpolation);
                   return false;
               }) &&
               hasInput && hasOutput;
    }

    // Node indices are only kept from being negative here; Read compares them with the node count
    // after the walk.
    bool Scene(std::int32_t i) {
        tinygltf::Scene s;
        const bool ok = Members(i, [&](std::string_view k, std::int32_t e) {
            if (k == "name") return Str(e, s.name);
            if (k == "nodes") return Ints(e, s.nodes);
            return false;
        });
        if (!ok) return false;
        m_.scenes.push_back(std::move(s));
        return true;
    }

    // Both are references, so the parsed JSON and the model must outlive the Doc. QuickRead meets
    // this by keeping its Json on the stack until Read has returned.
    const Json& j_;
    tinygltf::Model& m_;
};

}  // namespace

// Finds the two chunks, parses the JSON and lets Doc fill the model. Pass in an empty model, since
// the readers append to its lists, and throw it away when the result is false.
bool QuickRead(const std::vector<std::uint8_t>& bytes, tinygltf::Model& model) {
    // The container: a JSON chunk, then at most a binary chunk (lengths already checked).
    if (bytes.size() < 20) return false;
    const std::size_t jsonLength = U32(bytes.data() + 12);
    if (jsonLength % 4 != 0 || 20 + jsonLength > bytes.size()) return false;
    const std::uint8_t* bin = nullptr;
    std::size_t binSize = 0;
    const std::size_t binAt = 20 + jsonLength;
    // A file that ends with the JSON chunk is accepted and leaves bin null, in which case any
    // buffer entry fails in Doc::Buffers.
    if (binAt < bytes.size()) {
        if (binAt + 8 > bytes.size()) return false;
        binSize = U32(bytes.data() + binAt);
        // The binary chunk has to end exactly where the file does, so a third chunk or stray bytes
        // give up. With a JSON length of 100, binAt is 120, and a file of 160 bytes needs a
        // binSize of 32, since 120 + 8 + 32 = 160.
        if (U32(bytes.data() + binAt + 4) != 0x004E4942u || binAt + 8 + binSize != bytes.size()) return false;
        bin = bytes.data() + binAt + 8;
    }
    // A view of the caller's bytes, not a copy; bytes stays alive for the whole call, which is as
    // long as the parsed values are used.
    Json json(std::string_view(reinterpret_cast<const char*>(bytes.data() + 20), jsonLength));
    if (!json.Parse()) return false;
    Doc doc(json, model);
    return doc.Read(binSize, bin);
}

}  // namespace emberloft::ModelFile
