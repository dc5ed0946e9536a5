#pragma once
#include <functional>
#include <utility>

#include "engine/Engine.h"

namespace links {

/// A run-scoped link to a service that another part of the game provides (the wallet, the player
/// data store, ...). Core asks for it and copes with none; the provider is set at start-up, and a
/// new engine starts without one.
template <class I> class ServiceLink {
public:
    using Provider = std::function<I*()>;

    static void Provide(Provider provider) {
        eng::Engine::current().runScoped<Slot>().provider = std::move(provider);
    }
    /// The service, or none when nothing provides it (or the engine is shutting down).
    static I* Get() {
        auto* engine = eng::Engine::currentOrNull();
        if (!engine || engine->shuttingDown()) return nullptr;
        auto& slot = engine->runScoped<Slot>();
        return slot.provider ? slot.provider() : nullptr;
    }

private:
    struct Slot {
        Provider provider;
    };
};

} // namespace links
