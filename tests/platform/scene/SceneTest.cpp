#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

struct Marker : Component {
    int value = 0;
    int* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};
struct Other : Component {};

class SceneTest : public test::HostTest {
protected:
    Scene& scene() { return host->scene(); }
};

TEST_F(SceneTest, HandlesReadNullAfterDestroyOfObjectAndComponent) {
    SceneObject* a = scene().CreateObject("a");
    SceneObject* child = scene().CreateObject("child", a);
    auto* m = child->CreateComponent<Marker>();
    ObjectRef<SceneObject> refA = a, refChild = child;
    ObjectRef<Marker> refM = m;
    ObjectRef<Component> refBase = m;

    Destroy(a);
    // Deferred: still there until the frame ends.
    EXPECT_TRUE(refA && refChild && refM);
    Frames(1);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refM);
    EXPECT_FALSE(refBase);
    EXPECT_TRUE(refM == nullptr);
    EXPECT_EQ(scene().Find("a"), nullptr);

    // A component alone.
    SceneObject* b = scene().CreateObject("b");
    ObjectRef<Marker> refM2 = b->CreateComponent<Marker>();
    DestroyNow(refM2.Get());
    EXPECT_FALSE(refM2);
    EXPECT_EQ(b->FindComponent<Marker>(), nullptr);
    EXPECT_NE(scene().Find("b"), nullptr);
}

// Deferred destroys happen after every callback of the frame, so a component destroyed
// early in the frame still gets the rest of the frame's callbacks.
struct Killer : Component {
    SceneObject* victim = nullptr;
    void Update() override {
        if (victim) Destroy(victim);
        victim = nullptr;
    }
};
struct LateCounter : Component {
    int* late = nullptr;
    void AfterUpdate() override { ++*late; }
};

TEST_F(SceneTest, DeferredDestroyHappensAfterTheFramesCallbacks) {
    int late = 0, destroyed = 0;
    SceneObject* victim = scene().CreateObject("victim");
    victim->CreateComponent<LateCounter>()->late = &late;
    victim->CreateComponent<Marker>()->destroyed = &destroyed;
    scene().CreateObject("killer")->CreateComponent<Killer>()->victim = victim;
    ObjectRef<SceneObject> ref = victim;
    Frames(1);  // starts run; killer destroys during Update; victim's AfterUpdate still runs
    EXPECT_EQ(late, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(ref);
}

TEST_F(SceneTest, ReparentKeepsOrResetsTheWorldTransform) {
    SceneObject* p = scene().CreateObject("p");
    p->SetPosition({10, 0, 0});
    p->SetEulerAngles({0, 90, 0});
    p->SetLocalScale({2, 2, 2});
    SceneObject* c = scene().CreateObject("c");
    c->SetPosition({10, 0, 5});

    c->SetParent(p, true);
    EXPECT_NEAR(glm::length(c->position() - Vector3(10, 0, 5)), 0.0f, 1e-4f);
    // Local: (0,0,5) rotated back by -90 about y and halved: yaw 90 maps +z to +x, so local is -x... (x=-2.5)
    EXPECT_NEAR(c->localPosition().x, -2.5f, 1e-4f);
    EXPECT_NEAR(c->localPosition().z, 0.0f, 1e-4f);

    SceneObject* d = scene().CreateObject("d");
    d->SetLocalPosition({1, 0, 0});
    d->SetParent(p, false);
    // Keeps local (1,0,0): world = p + R*(2,0,0) = (10,0,-2)
    EXPECT_NEAR(glm::length(d->position() - Vector3(10, 0, -2)), 0.0f, 1e-4f);

    // No cycles.
    p->SetParent(c);
    EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(SceneTest, SiblingOrderAndFind) {
    SceneObject* root = scene().CreateObject("root");
    SceneObject* a = scene().CreateObject("a", root);
    SceneObject* b = scene().CreateObject("b", root);
    SceneObject* c = scene().CreateObject("c", root);
    c->MoveToFirst();
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_EQ(a->IndexInParent(), 1);
    a->MoveToLast();
    EXPECT_EQ(root->GetChild(2), a);
    EXPECT_EQ(b->IndexInParent(), 1);
    SceneObject* deep = scene().CreateObject("deep", b);
    deep->SetTag("Hint");
    EXPECT_EQ(root->Find("b/deep"), deep);
    EXPECT_EQ(scene().Find("root/b/deep"), deep);
    EXPECT_EQ(scene().Find("deep"), deep);
    EXPECT_EQ(root->FindTaggedBelow("Hint"), std::vector<SceneObject*>{deep});
}

TEST_F(SceneTest, ComponentLookupsAndActivity) {
    SceneObject* root = scene().CreateObject("root");
    SceneObject* mid = scene().CreateObject("mid", root);
    SceneObject* leaf = scene().CreateObject("leaf", mid);
    auto* m = leaf->CreateComponent<Marker>();
    root->CreateComponent<Other>();
    EXPECT_EQ(root->FindComponentBelow<Marker>(), m);
    EXPECT_NE(leaf->FindComponentAbove<Other>(), nullptr);
    EXPECT_EQ(m->FindComponentAbove<Other>(), root->FindComponent<Other>());

    mid->SetActive(false);
    EXPECT_TRUE(leaf->activeFlag());
    EXPECT_FALSE(leaf->activeInTree());
    EXPECT_FALSE(m->isSwitchedOn());
    EXPECT_EQ(root->FindComponentBelow<Marker>(), nullptr);
    EXPECT_EQ(root->FindComponentBelow<Marker>(true), m);
    mid->SetActive(true);
    EXPECT_TRUE(m->isSwitchedOn());
}

struct Starter : Component {
    int starts = 0;
    std::function<void()> onStart;
    void Start() override {
        ++starts;
        if (onStart) onStart();
    }
};

// A component passed over while switched off starts on the first frame it is switched on,
// whichever way that happens and whatever was created or destroyed meanwhile.
TEST_F(SceneTest, PassedOverComponentsStartOnceSwitchedOn) {
    struct Case {
        const char* what;
        std::function<void(SceneObject* holder, Starter* s, SceneObject* elsewhere)> switchOff, switchOn;
    };
    const Case cases[] = {
        {"its object activated", [](SceneObject* h, Starter*, SceneObject*) { h->SetActive(false); },
         [](SceneObject* h, Starter*, SceneObject*) { h->SetActive(true); }},
        {"an ancestor activated", [](SceneObject* h, Starter*, SceneObject*) { h->parent()->SetActive(false); },
         [](SceneObject* h, Starter*, SceneObject*) { h->parent()->SetActive(true); }},
        {"enabled", [](SceneObject*, Starter* s, SceneObject*) { s->SetEnabled(false); },
         [](SceneObject*, Starter* s, SceneObject*) { s->SetEnabled(true); }},
        {"moved under an active parent", [](SceneObject* h, Starter*, SceneObject*) { h->parent()->SetActive(false); },
         [](SceneObject* h, Starter*, SceneObject* e) { h->SetParent(e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* top = scene().CreateObject("top");
        SceneObject* holder = scene().CreateObject("holder", top);
        SceneObject* elsewhere = scene().CreateObject("elsewhere");
        // Earlier components that go away: closing their gaps must not skip later ones.
        std::vector<SceneObject*> doomed;
        for (int i = 0; i < 3; ++i) doomed.push_back(scene().CreateObject("doomed"));
        for (SceneObject* d : doomed) d->CreateComponent<Starter>();
        auto* s = holder->CreateComponent<Starter>();
        c.switchOff(holder, s, elsewhere);
        Frames(3);
        EXPECT_EQ(s->starts, 0);
        for (SceneObject* d : doomed) Destroy(d);
        auto* late = scene().CreateObject("late")->CreateComponent<Starter>();
        Frames(1);
        EXPECT_EQ(late->starts, 1);
        EXPECT_EQ(s->starts, 0);
        c.switchOn(holder, s, elsewhere);
        Frames(1);
        EXPECT_EQ(s->starts, 1);
        Frames(2);
        EXPECT_EQ(s->starts, 1);
        DestroyNow(top);
        DestroyNow(elsewhere);
        DestroyNow(late->sceneObject());
    }
}

// A Start that switches others on, as one pass in creation order: one created before it
// starts on the next frame, one created after it in the same frame.
TEST_F(SceneTest, StartThatSwitchesOthersOnFollowsCreationOrder) {
    SceneObject* early = scene().CreateObject("early");
    auto* earlyStarter = early->CreateComponent<Starter>();
    early->SetActive(false);
    Frames(2);  // passed over while switched off
    auto* trigger = scene().CreateObject("trigger")->CreateComponent<Starter>();
    SceneObject* after = scene().CreateObject("after");
    auto* afterStarter = after->CreateComponent<Starter>();
    after->SetActive(false);
    trigger->onStart = [&] {
        early->SetActive(true);
        after->SetActive(true);
    };
    Frames(1);
    EXPECT_EQ(trigger->starts, 1);
    EXPECT_EQ(afterStarter->starts, 1);
    EXPECT_EQ(earlyStarter->starts, 0);
    Frames(1);
    EXPECT_EQ(earlyStarter->starts, 1);
    EXPECT_EQ(afterStarter->starts, 1);
}

// Per-frame callbacks go in creation order whenever each component started, alongside
// components that leave them empty, and a destroy or creation during the pass is safe.
struct Stepper : Component {
    std::string tag;
    std::vector<std::string>* log = nullptr;
    std::function<void()> onUpdate;
    void Update() override {
        log->push_back(tag);
        if (onUpdate) onUpdate();
    }
    void AfterUpdate() override { log->push_back(tag + "'"); }
};

TEST_F(SceneTest, FrameCallbacksFollowCreationOrderWheneverComponentsStarted) {
    std::vector<std::string> log;
    auto make = [&](const char* tag, bool active) {
        SceneObject* o = scene().CreateObject(tag);
        o->CreateComponent<Other>();  // does nothing each frame
        auto* s = o->CreateComponent<Stepper>();
        s->tag = tag;
        s->log = &log;
        o->SetActive(active);
        return s;
    };
    Stepper* a = make("a", false);
    Stepper* b = make("b", true);
    Stepper* c = make("c", true);
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "b'", "c'", "b", "c", "b'", "c'"}));

    log.clear();
    a->sceneObject()->SetActive(true);  // starts after the others, still runs first
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a'", "b'", "c'"}));

    log.clear();
    Stepper* d = nullptr;
    b->onUpdate = [&] {
        if (d) return;
        DestroyNow(c->sceneObject());
        DestroyNow(a->sceneObject()->FindComponent<Other>());
        d = make("d", true);
    };
    Frames(1);  // c goes before its turn; d waits for its start
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a'", "b'"}));
    ASSERT_NE(d, nullptr);
    log.clear();
    a->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "b'", "d'"}));
    log.clear();
    a->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d", "a'", "b'", "d'"}));
}

// A component with a large array, like a chunk's cells, and initialised members (first,
// where the sanitizer's allocator fills fresh memory with garbage).
struct Bulky : Component {
    int value = 3;
    bool flag = true;
    int awakes = 0, enables = 0;
    std::shared_ptr<int> cells[2048];
    void OnAdded() override { ++awakes; }
    void OnSwitchedOn() override { ++enables; }
};

// Adding without the zero fill still constructs every member and runs the same lifecycle.
TEST_F(SceneTest, InitializedComponentsAttachLikeAnyOther) {
    using Add = Bulky* (*)(SceneObject&);
    struct Case {
        const char* name;
        Add add;
        bool active;
    };
    const Case cases[] = {
        {"CreateComponent, active", [](SceneObject& o) { return o.CreateComponent<Bulky>(); }, true},
        {"CreateInitializedComponent, active", [](SceneObject& o) { return o.CreateInitializedComponent<Bulky>(); }, true},
        {"CreateInitializedComponent, inactive", [](SceneObject& o) { return o.CreateInitializedComponent<Bulky>(); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leave freed, dirty memory of the same size behind for the allocator to hand out again.
        {
            auto dirty = std::make_unique<unsigned char[]>(sizeof(Bulky));
            std::fill_n(dirty.get(), sizeof(Bulky), static_cast<unsigned char>(0xA5));
        }
        SceneObject* o = scene().CreateObject(c.name);
        o->SetActive(c.active);
        Bulky* b = c.add(*o);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->sceneObject(), o);
        EXPECT_EQ(o->FindComponent<Bulky>(), b);
        EXPECT_EQ(b->value, 3);
        EXPECT_TRUE(b->flag);
        EXPECT_TRUE(std::all_of(std::begin(b->cells), std::end(b->cells), [](auto& p) { return p == nullptr; }));
        EXPECT_EQ(b->awakes, 1);
        EXPECT_EQ(b->enables, c.active ? 1 : 0);
        EXPECT_TRUE(b->enabled());
        // Registered with the scene: it takes part in the frame and goes with its object.
        ObjectRef<Bulky> ref = b;
        const std::vector<Bulky*> all = scene().FindComponentsInScene<Bulky>();
        EXPECT_NE(std::find(all.begin(), all.end(), b), all.end());
        DestroyNow(o);
        EXPECT_FALSE(ref);
    }
}

TEST_F(SceneTest, TemplatesInstantiateFreshTrees) {
    Resources::RegisterTemplate("Objects/Test", [](SceneObject& root) {
        root.CreateComponent<Marker>()->value = 7;
        root.scene()->CreateObject("part", &root);
    });
    SceneObject* parent = scene().CreateObject("parent");
    SceneObject* a = Instantiate("Objects/Test", parent);
    SceneObject* b = Instantiate("Objects/Test");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Test");
    EXPECT_EQ(a->parent(), parent);
    EXPECT_EQ(a->FindComponent<Marker>()->value, 7);
    EXPECT_NE(a->Find("part"), nullptr);

    // The instance is named after the last part of the template's path.
    const std::pair<const char*, const char*> names[] = {
        {"Plain", "Plain"}, {"Chunk/Transparent/NoWalk", "NoWalk"}, {"Objects/", ""}};
    for (const auto& [path, name] : names) {
        SCOPED_TRACE(path);
        SceneObject* o = Instantiate(Template{path, [](SceneObject&) {}}, parent);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name(), name);
    }

    LogCapture log;
    EXPECT_EQ(Instantiate("Objects/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Objects/Missing"));
}

TEST_F(SceneTest, BytesResourcesComeFromMemoryBeforeFilesAndNeverEscapeTheAssetsFolder) {
    Resources::RegisterBytes("SaveData/1,2,3", {1, 2, 3});
    auto b = Resources::LoadBytes("SaveData/1,2,3");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->size(), 3u);
    EXPECT_FALSE(Resources::LoadBytes("../../etc/passwd"));
    EXPECT_FALSE(Resources::LoadBytes("/etc/passwd"));
    Resources::UnregisterBytes("SaveData/1,2,3");
    EXPECT_FALSE(Resources::LoadBytes("SaveData/1,2,3"));
}

}  // namespace
}  // namespace emberloft
