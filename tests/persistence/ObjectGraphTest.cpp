/*
 * Checks the two layers of a save: an object graph turned into bytes, and the file wrapper put
 * around those bytes. A small sample graph is encoded and decoded for the good case, then spoiled
 * in one place at a time, so that both Validate and Decode have to refuse it. Hand-written byte
 * sequences cover damage that no graph could express. The wrapper tests check that the payload
 * comes back unchanged and that a cut or altered file is refused with a reason.
 */
#include <gtest/gtest.h>

#include "persistence/ObjectGraph.h"
#include "persistence/SaveFormat.h"

namespace emberloft {
namespace {

using FT = ObjectGraph::FieldType;
using Ref = ObjectGraph::Ref;

// Two objects of one class pointing at each other (a forward and a backward
// reference) plus a root holding a dictionary: every value type once.
ObjectGraph SampleGraph() {
    // References count from 1: Ref{1} is objects[0], the root, and the two nodes are Ref{2} and
    // Ref{3}. Each object's values stand in the order of its class's fields. Fault cases below
    // index into this layout, so moving an object or a field here changes what they spoil.
    ObjectGraph g;
    auto node = g.AddClass("Node", {{"flag", FT::Bool}, {"count", FT::Int}, {"weight", FT::Float},
                                    {"label", FT::String}, {"where", FT::Pos}, {"next", FT::Ref}});
    auto root = g.AddClass("Root", {{"cells", FT::Dictionary}});
    g.objects.push_back({root, {ObjectGraph::Dictionary{{{1, 2, 3}, Ref{2}}, {{-10, 0, 69}, Ref{3}}}}});
    g.objects.push_back({node, {true, std::int32_t{-7}, 0.25f, std::string("龙 dragon"), ObjectGraph::Pos{-1, 2, -3}, Ref{3}}});
    // Edge values: the largest 32-bit integer, a large negative float and an empty string.
    g.objects.push_back({node, {false, std::int32_t{2147483647}, -1.5e30f, std::string(), ObjectGraph::Pos{0, 0, 0}, Ref{2}}});
    g.root = Ref{1};
    return g;
}

// Validate comes first, so a faulty sample is not mistaken for a codec fault. The order of classes
// is checked as well as their content, because objects name their class by index.
TEST(ObjectGraph, RoundTripsEveryValueTypeAndReference) {
    ObjectGraph g = SampleGraph();
    ASSERT_EQ(g.Validate(), "");
    auto bytes = g.Encode();
    std::string error;
    auto back = ObjectGraph::Decode(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->classes.size(), 2u);
    EXPECT_EQ(back->classes[0].name, "Node");
    ASSERT_EQ(back->classes[0].fields.size(), 6u);
    EXPECT_EQ(back->classes[0].fields[3].name, "label");
    EXPECT_EQ(back->classes[0].fields[3].type, FT::String);
    ASSERT_EQ(back->objects.size(), 3u);
    EXPECT_EQ(back->root, Ref{1});
    for (std::size_t o = 0; o < 3; ++o) {
        EXPECT_EQ(back->objects[o].classIndex, g.objects[o].classIndex);
        EXPECT_EQ(back->objects[o].values, g.objects[o].values) << "object " << o;
    }
}

// A schema is reused only when both the name and the fields match. A changed field type or a
// changed name gives a new entry, so the four later calls and the first leave three classes.
TEST(ObjectGraph, AddClassReusesAnIdenticalSchemaOnly) {
    ObjectGraph g;
    auto a = g.AddClass("A", {{"x", FT::Int}});
    EXPECT_EQ(g.AddClass("A", {{"x", FT::Int}}), a);
    EXPECT_NE(g.AddClass("A", {{"x", FT::Float}}), a);
    EXPECT_NE(g.AddClass("B", {{"x", FT::Int}}), a);
    EXPECT_EQ(g.classes.size(), 3u);
}

// One way to damage the sample graph. spoil is a plain function pointer, so the lambdas in the
// table cannot capture anything.
struct BadGraph {
    const char* what;
    void (*spoil)(ObjectGraph&);
};

class ObjectGraphValidate : public ::testing::TestWithParam<BadGraph> {};

// Encode writes the spoiled graph as it stands, which lets the same fault be put to the decoder. A
// refusal must also leave a message in error.
TEST_P(ObjectGraphValidate, RejectsInconsistentGraphs) {
    ObjectGraph g = SampleGraph();
    GetParam().spoil(g);
    EXPECT_NE(g.Validate(), "");
    // The same fault must not get through the decoder either.
    auto bytes = g.Encode();
    std::string error;
    EXPECT_FALSE(ObjectGraph::Decode(bytes.data(), bytes.size(), error));
    EXPECT_FALSE(error.empty());
}

// Each row breaks one rule of an otherwise valid graph. With three objects the highest valid
// reference is 3, so Ref{4} is the first one past the end.
INSTANTIATE_TEST_SUITE_P(
    Faults, ObjectGraphValidate,
    ::testing::Values(BadGraph{"reference past the last object", [](ObjectGraph& g) { g.objects[1].values[5] = Ref{4}; }},
                      BadGraph{"root past the last object", [](ObjectGraph& g) { g.root = Ref{9}; }},
                      BadGraph{"dictionary value past the end",
                               [](ObjectGraph& g) {
                                   std::get<ObjectGraph::Dictionary>(g.objects[0].values[0])[0].second = Ref{7};
                               }},
                      BadGraph{"repeated dictionary key",
                               [](ObjectGraph& g) {
                                   auto& d = std::get<ObjectGraph::Dictionary>(g.objects[0].values[0]);
                                   // Both cells now have the key {1, 2, 3}.
                                   d[1].first = d[0].first;
                               }},
                      BadGraph{"repeated field name", [](ObjectGraph& g) { g.classes[0].fields[1].name = "flag"; }},
                      BadGraph{"empty class name", [](ObjectGraph& g) { g.classes[1].name.clear(); }}),
    [](const auto& test) {
        // Test names may hold only letters, digits and underscores, so "empty class name" becomes
        // "empty_class_name". The cast to unsigned char matters because isalnum is undefined for
        // negative values.
        std::string n = test.param.what;
        for (auto& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// The schema says Int but the value held is a float, so Validate has to compare each value's
// alternative with its field's type.
TEST(ObjectGraph, ValidateCatchesAValueOfTheWrongType) {
    ObjectGraph g = SampleGraph();
    g.objects[1].values[1] = 1.0f;  // "count" is an Int
    EXPECT_NE(g.Validate(), "");
}

struct BadBytes {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

class ObjectGraphDecode : public ::testing::TestWithParam<BadBytes> {};

// Integers are stored seven bits to a byte, low group first, with the top bit meaning that more
// follow. FF FF FF FF 0F is therefore 4294967295, the largest 32-bit value, here an object count
// with no data behind it. FF FF FF FF 1F needs a 33rd bit and is refused for that, as is a sixth
// byte.
TEST_P(ObjectGraphDecode, RejectsMalformedPayloads) {
    std::string error;
    const auto& b = GetParam().bytes;
    EXPECT_FALSE(ObjectGraph::Decode(b.data(), b.size(), error));
    EXPECT_FALSE(error.empty());
}

// Class "C" with one Bool field "b", one object, root 1 is the well-formed base:
// 01 | 01 'C' | 01 | 01 'b' 01 | 01 | 00 <bool> | 01
INSTANTIATE_TEST_SUITE_P(
    Faults, ObjectGraphDecode,
    ::testing::Values(BadBytes{"empty", {}},
                      BadBytes{"bool that is 2", {1, 1, 'C', 1, 1, 'b', 1, 1, 0, 2, 1}},
                      BadBytes{"unknown field type", {1, 1, 'C', 1, 1, 'b', 9, 1, 0, 0, 1}},
                      BadBytes{"object of a missing class", {1, 1, 'C', 1, 1, 'b', 1, 1, 5, 0, 1}},
                      BadBytes{"trailing byte", {1, 1, 'C', 1, 1, 'b', 1, 1, 0, 0, 1, 0}},
                      BadBytes{"missing root", {1, 1, 'C', 1, 1, 'b', 1, 1, 0, 0}},
                      BadBytes{"string longer than the data", {1, 40, 'C'}},
                      BadBytes{"object count beyond the data", {0, 0xFF, 0xFF, 0xFF, 0x0F}},
                      BadBytes{"varint of six bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
                      BadBytes{"varint above 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x1F}}),
    [](const auto& test) {
        std::string n = test.param.what;
        for (auto& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// Guards the table above: if the layout changed, its rows could all fail for the wrong reason and
// still pass. This is the same sequence with a valid bool of 1 in the second byte from the end.
TEST(ObjectGraph, TheWellFormedBaseOfTheFaultTableDecodes) {
    std::vector<std::uint8_t> b{1, 1, 'C', 1, 1, 'b', 1, 1, 0, 1, 1};
    std::string error;
    auto g = ObjectGraph::Decode(b.data(), b.size(), error);
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(std::get<bool>(g->objects[0].values[0]), true);
}

TEST(SaveFormat, WrapsAndUnwrapsThePayload) {
    std::vector<std::uint8_t> payload{1, 2, 3, 250};
    auto file = SaveFormat::Wrap(payload);
    // The header and the payload account for the whole size, so nothing follows the payload.
    ASSERT_EQ(file.size(), SaveFormat::kHeaderSize + payload.size());
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "ELSV");
    const std::uint8_t* p = nullptr;
    std::size_t n = 0;
    std::string error;
    ASSERT_TRUE(SaveFormat::Unwrap(file.data(), file.size(), p, n, error)) << error;
    EXPECT_EQ(std::vector<std::uint8_t>(p, p + n), payload);
}

// The prefix loop stops one byte short of the full length, the only length that is valid. Flips
// cover header and payload alike: bit 13, for example, is byte 1 with mask 32.
TEST(SaveFormat, RejectsEveryPrefixAndEverySingleBitFlip) {
    auto payload = SampleGraph().Encode();
    auto file = SaveFormat::Wrap(payload);
    const std::uint8_t* p = nullptr;
    std::size_t n = 0;
    std::string error;
    for (std::size_t len = 0; len < file.size(); ++len)
        EXPECT_FALSE(SaveFormat::Unwrap(file.data(), len, p, n, error)) << "prefix of " << len << " bytes";
    for (std::size_t bit = 0; bit < file.size() * 8; ++bit) {
        // A new copy each time, so that one bit differs and earlier flips do not add up.
        auto bad = file;
        bad[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        EXPECT_FALSE(SaveFormat::Unwrap(bad.data(), bad.size(), p, n, error)) << "bit " << bit;
    }
}

TEST(SaveFormat, NamesTheReason) {
    auto file = SaveFormat::Wrap({7, 7});
    const std::uint8_t* p = nullptr;
    std::size_t n = 0;
    std::string error;
    auto v2 = file;
    // The version follows the four letters at the start. The message must name the version found,
    // not just report damage.
    v2[4] = 2;
    EXPECT_FALSE(SaveFormat::Unwrap(v2.data(), v2.size(), p, n, error));
    EXPECT_NE(error.find("version 2"), std::string::npos) << error;
    auto flipped = file;
    // The last byte belongs to the payload, so the header stays intact and only the checksum can
    // tell.
    flipped.back() ^= 1;
    EXPECT_FALSE(SaveFormat::Unwrap(flipped.data(), flipped.size(), p, n, error));
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
}

}  // namespace
}  // namespace emberloft
