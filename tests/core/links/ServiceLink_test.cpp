#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/links/ServiceLink.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

struct Service {
    virtual ~Service() = default;
};

struct ServiceComponent : eng::Component, Service {
    /// What the link answered while this went: the link must read none by then.
    Service** seenOnDestroy = nullptr;
    void onDestroy() override {
        if (seenOnDestroy) *seenOnDestroy = links::ServiceLink<Service>::Get();
    }
};

eng::Ref<Service> HeldBy(ServiceComponent* component) {
    return component ? eng::Ref<Service>(static_cast<Service*>(component), component->liveness()) : nullptr;
}

} // namespace

// A following provider is asked again only when its stamp moves, and its answer reads none once
// the thing it lives on is gone, without asking.
TEST(ServiceLink, AFollowingProviderIsAskedOnlyWhenItsStampMoves) {
    eng::Engine engine;
    static std::uint64_t stamp = 0;
    ServiceComponent* target = engine.createObject("a")->addComponent<ServiceComponent>();
    int asked = 0;
    links::ServiceLink<Service>::ProvideFollowing(stamp, [&] {
        ++asked;
        return HeldBy(target);
    });
    EXPECT_EQ(links::ServiceLink<Service>::Get(), static_cast<Service*>(target));
    EXPECT_EQ(links::ServiceLink<Service>::Get(), static_cast<Service*>(target));
    EXPECT_EQ(asked, 1);

    auto* other = engine.createObject("b")->addComponent<ServiceComponent>();
    target = other;
    EXPECT_NE(links::ServiceLink<Service>::Get(), static_cast<Service*>(other)) << "the stamp has not moved";
    ++stamp;
    EXPECT_EQ(links::ServiceLink<Service>::Get(), static_cast<Service*>(other));
    EXPECT_EQ(asked, 2);

    engine.destroy(other->gameObject());
    EXPECT_EQ(links::ServiceLink<Service>::Get(), nullptr) << "gone";
    EXPECT_EQ(asked, 2);
    engine.step(0.1f);
    target = nullptr;
    ++stamp;
    EXPECT_EQ(links::ServiceLink<Service>::Get(), nullptr);
    EXPECT_EQ(asked, 3);

    // A plain provider replaces the following one, and a following one replaces it in turn.
    Service plain;
    links::ServiceLink<Service>::Provide([&] { return &plain; });
    EXPECT_EQ(links::ServiceLink<Service>::Get(), &plain);
    target = engine.createObject("c")->addComponent<ServiceComponent>();
    links::ServiceLink<Service>::ProvideFollowing(stamp, [&] { return HeldBy(target); });
    EXPECT_EQ(links::ServiceLink<Service>::Get(), static_cast<Service*>(target)) << "asked afresh";
}

// Each engine keeps its own answer; one shutting down answers none to its own objects' hooks.
TEST(ServiceLink, AFollowingAnswerBelongsToItsEngine) {
    static std::uint64_t stamp = 0;
    Service sentinel;
    Service* seenAtShutdown = &sentinel;
    auto outer = std::make_unique<eng::Engine>();
    auto* held = outer->createObject("held")->addComponent<ServiceComponent>();
    links::ServiceLink<Service>::ProvideFollowing(stamp, [held] { return HeldBy(held); });
    EXPECT_EQ(links::ServiceLink<Service>::Get(), static_cast<Service*>(held));
    {
        eng::Engine inner;
        EXPECT_EQ(links::ServiceLink<Service>::Get(), nullptr) << "a new engine starts without one";
    }
    EXPECT_EQ(links::ServiceLink<Service>::Get(), static_cast<Service*>(held)) << "the first engine again";
    held->seenOnDestroy = &seenAtShutdown;
    outer.reset();
    EXPECT_EQ(seenAtShutdown, nullptr);
}
