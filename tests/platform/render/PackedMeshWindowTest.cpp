// Meshes uploaded as packed vertices draw exactly the picture their float lists draw,
// and meshes that let their lists go after the upload keep being drawn until they change.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Time.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/DesktopFixture.h"

namespace emberloft::test {
namespace {

class PackedMeshWindow : public DesktopTest {
protected:
    void SetUp() override {
        OpenWindow(320, 240);
        // Still time, so two pictures differ only by how their meshes went up (water drifts).
        Time::timeScale() = 0.0f;
    }
    void TearDown() override {
        Time::timeScale() = 1.0f;
        DesktopTest::TearDown();
    }
    std::vector<std::shared_ptr<Mesh>> Meshes() {
        std::vector<std::shared_ptr<Mesh>> out;
        for (MeshRenderer* r : host->scene().FindComponentsInScene<MeshRenderer>())
            if (r->mesh) out.push_back(r->mesh);
        return out;
    }
    // Every mesh uploaded again (a new version, the same lists).
    void Republish() {
        for (const auto& m : Meshes()) m->SetPacked(m->vertices(), m->triangles(), m->uv(), m->normals());
    }
};

TEST_F(PackedMeshWindow, PackedVerticesDrawThePictureOfTheFloatLists) {
    if (!desk) GTEST_SKIP() << "no window";
    // Cube hills (corners on half cells, axis normals), water 0.2 below a cell top
    // (off every binary step: floats), plant cards, with sun and fog.
    BuildTestWorld(host->scene());
    desk->gl().packVertices = false;
    const Shot floats = Capture(0);
    const std::int64_t floatBytes = desk->gl().stats().bytesUploaded;
    desk->gl().packVertices = true;
    Republish();
    const Shot packed = Capture(0);
    const RenderStats st = desk->gl().stats();
    EXPECT_GT(st.meshUploads, 1);
    EXPECT_LT(st.bytesUploaded * 10, floatBytes * 7) << "most vertices went packed";
    ASSERT_EQ(packed.px.size(), floats.px.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < packed.px.size(); ++i) differ += packed.px[i] != floats.px[i];
    EXPECT_EQ(differ, 0u) << "channels that changed";
}

TEST_F(PackedMeshWindow, ReleasedListsStayDrawnUntilTheMeshChanges) {
    if (!desk) GTEST_SKIP() << "no window";
    BuildTestWorld(host->scene());
    const std::vector<std::shared_ptr<Mesh>> meshes = Meshes();
    ASSERT_FALSE(meshes.empty());
    struct Lists {
        std::vector<Vector3> v, n;
        std::vector<int> t;
        std::vector<Vector2> uv;
    };
    std::vector<Lists> lists;
    for (const auto& m : meshes) {
        m->releaseAfterUpload = true;
        lists.push_back({m->vertices(), m->normals(), m->triangles(), m->uv()});
    }
    const Shot first = Capture(0);
    std::size_t released = 0;
    for (const auto& m : meshes) {
        released += m->listsReleased();
        if (m->listsReleased()) {
            EXPECT_EQ(m->ListBytes(), 0u);
            EXPECT_GT(m->vertexCount(), 0u);
        }
    }
    EXPECT_GT(released, 0u) << "the drawn meshes let their lists go";
    // Nothing changed: nothing goes up again, and the picture stays.
    const Shot again = Capture(0);
    EXPECT_EQ(desk->gl().stats().meshUploads, 0);
    EXPECT_EQ(again.px, first.px);
    // New lists (here the old ones, raised a cell) are uploaded and drawn.
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        if (!meshes[i]->listsReleased()) continue;
        Lists l = lists[i];
        for (Vector3& p : l.v) p.y += 1.0f;
        meshes[i]->Set(l.v, l.t, l.uv);
        meshes[i]->SetNormals(l.n);
        EXPECT_FALSE(meshes[i]->listsReleased());
    }
    const Shot raised = Capture(0);
    EXPECT_EQ(desk->gl().stats().meshUploads, static_cast<int>(released));
    EXPECT_NE(raised.px, first.px);
}

}  // namespace
}  // namespace emberloft::test
