#pragma once
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/Engine.h"
#include "engine/Ref.h"

namespace links {

/// A run-scoped link to a service that another part of the game provides (the wallet, the player
/// data store, ...). Core asks for it and copes with none; the provider is set at start-up, and a
/// new engine starts without one.
template <class I> class ServiceLink {
public:
    using Provider = std::function<I*()>;
    /// A provider whose answer is a handle: see `ProvideFollowing`.
    using HeldProvider = std::function<eng::Ref<I>()>;

    static void Provide(Provider provider) {
        auto& slot = eng::Engine::current().runScoped<Slot>();
        slot.provider = std::move(provider);
        slot.held = nullptr;
        slot.follows = nullptr;
        slot.known = false;
    }
    /// A provider whose answer changes only when `stamp` does, and reads none once the handle's
    /// target is gone: the link asks it again only after the stamp moved, so a service asked by
    /// every unit every frame costs a comparison. The stamp must live for the process.
    static void ProvideFollowing(const std::uint64_t& stamp, HeldProvider provider) {
        auto& slot = eng::Engine::current().runScoped<Slot>();
        slot.provider = nullptr;
        slot.held = std::move(provider);
        slot.follows = &stamp;
        slot.known = false;
        slot.answer = nullptr;
    }
    /// The service, or none when nothing provides it (or the engine is shutting down).
    static I* Get() {
        auto* engine = eng::Engine::currentOrNull();
        if (!engine || engine->shuttingDown()) return nullptr;
        auto& slot = engine->runScoped<Slot>();
        if (slot.follows) {
            if (!slot.known || slot.seen != *slot.follows) Ask(slot);
            return slot.answer.get();
        }
        return slot.provider ? slot.provider() : nullptr;
    }

private:
    struct Slot {
        Provider provider;
        HeldProvider held;
        const std::uint64_t* follows = nullptr;
        std::uint64_t seen = 0;
        bool known = false;
        eng::Ref<I> answer;
    };
    [[gnu::noinline]] static void Ask(Slot& slot) {
        // Read before asking: a stamp that moves while the provider answers is seen next time.
        const std::uint64_t now = *slot.follows;
        eng::Ref<I> answer = slot.held ? slot.held() : eng::Ref<I>();
        slot.answer = std::move(answer);
        slot.seen = now;
        slot.known = true;
    }
};

} // namespace links
