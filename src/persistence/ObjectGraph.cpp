/*
 * Turns an object graph into the bytes of a save payload and back. Encode walks classes, objects
 * and root in order through Writer; Decode reads them in the same order through Reader, then runs
 * Validate before handing the graph out. The class table comes first because an object's bytes
 * carry no type tags and can only be read with its class's field list at hand. Any change to the
 * layout therefore has to be made on both sides.
 */
#include "persistence/ObjectGraph.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace emberloft {
namespace {

class Writer {
public:
    std::vector<std::uint8_t> bytes;
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void Varint(std::uint32_t v) {
        // Seven bits go out per byte, lowest first, with the top bit set while more follow. The
        // cast drops the bits above the low eight: 300 gives 0xAC, then 300 >> 7 = 2 gives 0x02.
        while (v >= 0x80) {
            bytes.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    void I32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        // Shifting instead of copying memory keeps the file little-endian whatever the host's byte
        // order.
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
    }
    void F32(float f) {
        std::uint32_t u;
        // Copies the bit pattern, so a float comes back exactly as stored, negative zero included.
        std::memcpy(&u, &f, 4);
        I32(static_cast<std::int32_t>(u));
    }
    void Str(const std::string& s) {
        Varint(static_cast<std::uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void PosV(const ObjectGraph::Pos& p) {
        for (auto c : p) I32(c);
    }
};

// Every read checks the remaining length first; a failed read latches the error so the
// caller can test once after a group of reads.
class Reader {
public:
    Reader(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t remaining() const { return n_ - pos_; }
    std::size_t offset() const { return pos_; }
    void Fail(std::string why) {
        // Only the first failure is kept, with the offset where it happened. Later reads see the
        // error, return zero or empty and leave the position alone, so they cannot hide the cause.
        if (error_.empty()) error_ = std::move(why) + " at byte " + std::to_string(pos_);
    }

    std::uint8_t U8() {
        if (!ok() || remaining() < 1) return Fail("unexpected end"), 0;
        return d_[pos_++];
    }
    std::uint32_t Varint() {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (!ok() || remaining() < 1) return Fail("unexpected end"), 0;
            std::uint8_t b = d_[pos_++];
            // The fifth byte has room for only the top four bits of a 32-bit value. The mask also
            // covers the continuation bit, so a sixth byte is refused here too.
            if (shift == 28 && (b & 0xF0)) return Fail("varint too large"), 0;
            v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        return Fail("varint too long"), 0;
    }
    std::int32_t I32() {
        if (!ok() || remaining() < 4) return Fail("unexpected end"), 0;
        std::uint32_t u = 0;
        for (std::size_t k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(d_[pos_ + k]) << (8 * k);
        pos_ += 4;
        return static_cast<std::int32_t>(u);
    }
    float F32() {
        auto u = static_cast<std::uint32_t>(I32());
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    std::string Str() {
        std::uint32_t len = Varint();
        if (!ok()) return {};
        // Tested before the string is built, so a corrupt length cannot cause a huge allocation or
        // a read past the end.
        if (len > remaining()) return Fail("string longer than the data"), std::string{};
        std::string s(reinterpret_cast<const char*>(d_ + pos_), len);
        pos_ += len;
        return s;
    }
    // A braced list is evaluated left to right, so x, y and z are read in file order; plain
    // function arguments would not promise that.
    ObjectGraph::Pos PosV() { return {I32(), I32(), I32()}; }
    /// A count of items that each take at least minBytes; bounds every allocation by the input size.
    std::uint32_t Count(std::size_t minBytes) {
        std::uint32_t c = Varint();
        // The product is taken in 64 bits so that a large count cannot wrap round and pass. With
        // 26 bytes left and 13 per item, 2 is accepted and 3 is refused.
        if (ok() && static_cast<std::uint64_t>(c) * minBytes > remaining()) return Fail("count exceeds the data"), 0;
        return c;
    }

private:
    const std::uint8_t* d_;
    std::size_t n_;
    std::size_t pos_ = 0;
    std::string error_;
};

// The bounds follow FieldType, Bool = 1 to Dictionary = 7, and must move with it when a type is
// added.
bool KnownType(std::uint8_t t) { return t >= 1 && t <= 7; }

}  // namespace

// Fields are compared by position, so the same fields in another order make a separate class. That
// matters because objects store their values in class order.
std::uint32_t ObjectGraph::AddClass(std::string name, std::vector<FieldInfo> fields) {
    for (std::uint32_t i = 0; i < classes.size(); ++i) {
        const auto& c = classes[i];
        if (c.name != name || c.fields.size() != fields.size()) continue;
        bool same = true;
        for (std::size_t f = 0; f < fields.size() && same; ++f)
            same = c.fields[f].name == fields[f].name && c.fields[f].type == fields[f].type;
        if (same) return i;
    }
    classes.push_back({std::move(name), std::move(fields)});
    return static_cast<std::uint32_t>(classes.size() - 1);
}

const ObjectGraph::Object* ObjectGraph::Find(Ref r) const {
    if (r.id == 0 || r.id > objects.size()) return nullptr;
    // The pointer goes into the objects vector, so adding an object may invalidate it.
    return &objects[r.id - 1];
}

// Stops at the first problem and describes it. Classes are checked before objects, whose checks
// rely on them.
std::string ObjectGraph::Validate() const {
    for (const auto& c : classes) {
        if (c.name.empty()) return "a class without a name";
        std::set<std::string_view> names;
        for (const auto& f : c.fields) {
            if (!KnownType(static_cast<std::uint8_t>(f.type))) return "class " + c.name + " has a field of unknown type";
            if (!names.insert(f.name).second) return "class " + c.name + " repeats field " + f.name;
        }
    }
    // Ids are one-based, so with 3 objects the id 3 is the last valid one; 0 passes as no object.
    auto refOk = [&](Ref r) { return r.id <= objects.size(); };
    for (std::size_t o = 0; o < objects.size(); ++o) {
        const auto& obj = objects[o];
        if (obj.classIndex >= classes.size()) return "object " + std::to_string(o + 1) + " has no class";
        const auto& c = classes[obj.classIndex];
        // Must come before the loop below, which indexes values by the class's field positions.
        if (obj.values.size() != c.fields.size()) return "object " + std::to_string(o + 1) + " has the wrong field count";
        for (std::size_t f = 0; f < c.fields.size(); ++f) {
            const auto& v = obj.values[f];
            if (TypeOf(v) != c.fields[f].type) return "field " + c.fields[f].name + " of " + c.name + " has the wrong type";
            if (auto* r = std::get_if<Ref>(&v); r && !refOk(*r)) return "a reference out of range";
            if (auto* d = std::get_if<Dictionary>(&v)) {
                std::set<Pos> keys;
                for (const auto& [k, r] : *d) {
                    if (!refOk(r)) return "a reference out of range";
                    if (!keys.insert(k).second) return "a dictionary repeats a key";
                }
            }
        }
    }
    if (!refOk(root)) return "the root reference is out of range";
    return {};
}

// Does not validate. Each object must already match its class in field count and types, because
// neither is written per object and a mismatch would shift everything after it when read back.
std::vector<std::uint8_t> ObjectGraph::Encode() const {
    Writer w;
    w.Varint(static_cast<std::uint32_t>(classes.size()));
    for (const auto& c : classes) {
        w.Str(c.name);
        w.Varint(static_cast<std::uint32_t>(c.fields.size()));
        for (const auto& f : c.fields) {
            w.Str(f.name);
            w.U8(static_cast<std::uint8_t>(f.type));
        }
    }
    w.Varint(static_cast<std::uint32_t>(objects.size()));
    for (const auto& o : objects) {
        w.Varint(o.classIndex);
        for (const auto& v : o.values) {
            std::visit(
                [&](const auto& x) {
                    using T = std::decay_t<decltype(x)>;
                    if constexpr (std::is_same_v<T, bool>) w.U8(x ? 1 : 0);
                    else if constexpr (std::is_same_v<T, std::int32_t>) w.I32(x);
                    else if constexpr (std::is_same_v<T, float>) w.F32(x);
                    else if constexpr (std::is_same_v<T, std::string>) w.Str(x);
                    else if constexpr (std::is_same_v<T, Pos>) w.PosV(x);
                    else if constexpr (std::is_same_v<T, Ref>) w.Varint(x.id);
                    else {
                        // Dictionary is the one alternative left for this branch; a new kind of
                        // value needs its own case above.
                        w.Varint(static_cast<std::uint32_t>(x.size()));
                        for (const auto& [k, r] : x) {
                            w.PosV(k);
                            w.Varint(r.id);
                        }
                    }
                },
                v);
        }
    }
    w.Varint(root.id);
    // The bytes are a member of a local object, so without the move they would be copied.
    return std::move(w.bytes);
}

std::optional<ObjectGraph> ObjectGraph::Decode(const std::uint8_t* data, std::size_t size, std::string& error) {
    Reader r(data, size);
    ObjectGraph g;
    // A class takes at least two bytes: the length of its name and its field count. A field
    // likewise needs a name length and a type byte.
    std::uint32_t classCount = r.Count(2);
    for (std::uint32_t i = 0; i < classCount && r.ok(); ++i) {
        ClassInfo c;
        c.name = r.Str();
        std::uint32_t fieldCount = r.Count(2);
        for (std::uint32_t f = 0; f < fieldCount && r.ok(); ++f) {
            FieldInfo fi;
            fi.name = r.Str();
            std::uint8_t t = r.U8();
            if (r.ok() && !KnownType(t)) r.Fail("unknown field type " + std::to_string(t));
            fi.type = static_cast<FieldType>(t);
            c.fields.push_back(std::move(fi));
        }
        g.classes.push_back(std::move(c));
    }
    // An object of a class without fields is just its class index, which can be a single byte.
    std::uint32_t objectCount = r.Count(1);
    if (r.ok()) g.objects.reserve(objectCount);
    for (std::uint32_t o = 0; o < objectCount && r.ok(); ++o) {
        Object obj;
        obj.classIndex = r.Varint();
        // Cannot wait for Validate, since the index is used right below to find the field list
        // that says how to read the values.
        if (r.ok() && obj.classIndex >= g.classes.size()) {
            r.Fail("object of an unknown class index");
            break;
        }
        if (!r.ok()) break;
        const auto& c = g.classes[obj.classIndex];
        obj.values.reserve(c.fields.size());
        for (const auto& f : c.fields) {
            if (!r.ok()) break;
            switch (f.type) {
                case FieldType::Bool: {
                    std::uint8_t b = r.U8();
                    if (b > 1) r.Fail("a bool that is neither 0 nor 1");
                    obj.values.emplace_back(b == 1);
                    break;
                }
                case FieldType::Int: obj.values.emplace_back(r.I32()); break;
                case FieldType::Float: obj.values.emplace_back(r.F32()); break;
                case FieldType::String: obj.values.emplace_back(r.Str()); break;
                case FieldType::Pos: obj.values.emplace_back(r.PosV()); break;
                case FieldType::Ref: obj.values.emplace_back(Ref{r.Varint()}); break;
                case FieldType::Dictionary: {
                    // An entry takes at least 13 bytes: 12 for the three key coordinates and one
                    // for the shortest reference.
                    std::uint32_t n = r.Count(13);
                    Dictionary d;
                    d.reserve(n);
                    for (std::uint32_t e = 0; e < n && r.ok(); ++e) {
                        Pos k = r.PosV();
                        Ref v{r.Varint()};
                        d.emplace_back(k, v);
                    }
                    obj.values.emplace_back(std::move(d));
                    break;
                }
            }
        }
        g.objects.push_back(std::move(obj));
    }
    g.root = Ref{r.Varint()};
    // Leftover bytes mean the data and the layout disagree, so the payload is refused even though
    // every read succeeded.
    if (r.ok() && r.remaining() != 0) r.Fail("trailing bytes after the record");
    if (!r.ok()) {
        error = r.error();
        return std::nullopt;
    }
    // References can point forward to objects not yet read, so their range is checked only once
    // the whole graph is there.
    if (auto why = g.Validate(); !why.empty()) {
        error = why;
        return std::nullopt;
    }
    return g;
}

}  // namespace emberloft
