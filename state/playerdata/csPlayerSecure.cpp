#include "state/playerdata/csPlayerSecure.h"

#include <algorithm>
#include <memory>

#include "core/events/csSingleton.h"
#include "core/links/PlayerValues.h"
#include "core/settings/csEncryptedPlayerPrefs.h"
#include "engine/Engine.h"
#include "state/playerdata/csDataReadWriteManager.h"

namespace {

constexpr std::size_t kMostKept = 32;

struct FacadeSlot {
    std::unique_ptr<csPlayerSecure> facade;
};

// The store, made on first use; none while the run shuts down (nothing may be made then).
csDataReadWriteManager* Store() {
    auto* engine = eng::Engine::currentOrNull();
    if (!engine) return nullptr;
    if (engine->shuttingDown()) return csSingletonExisting<csDataReadWriteManager>();
    return csDataReadWriteManager::GetInstance();
}

// The facade as core sees it; the facade itself stays a plain class with const readers.
struct FacadeValues : links::PlayerValues {
    std::string GetString(const std::string& key) override {
        return csPlayerSecure::GetInstance()->GetString(key);
    }
    void SetString(const std::string& key, const std::string& value) override {
        csPlayerSecure::GetInstance()->SetString(key, value);
    }
};

} // namespace

csPlayerSecure* csPlayerSecure::GetInstance() {
    auto& slot = eng::Engine::current().runScoped<FacadeSlot>();
    if (!slot.facade) slot.facade = std::make_unique<csPlayerSecure>();
    return slot.facade.get();
}

csPlayerSecure::csPlayerSecure() {
    // The words themselves are a setting: every build reading the same preferences keeps them.
    csEncryptedPlayerPrefs::SetKeys(csEncryptedPlayerPrefs::Settings().keys);
    links::ServiceLink<links::PlayerValues>::Provide(
        [] { return &eng::Engine::current().runScoped<FacadeValues>(); });
}

std::string csPlayerSecure::GetString(const std::string& key) const {
    auto* store = Store();
    if (!store) return std::string();
    if (!Kept(store)) {
        mKept.clear();
        mKeptStore = store;
        mKeptStamp = store->InfoStamp();
    }
    for (const KeptText& kept : mKept)
        if (kept.key == key) return kept.text;
    const JSONObject* field = store->mInfoJson.GetField(key);
    // Code-made texts are kept escaped in the object; the reader gets the plain text back.
    std::string text = field && field->IsString() ? field->Text() : std::string();
    // The hot keys are few; a run of other keys between two writes must not grow it for ever.
    if (mKept.size() >= kMostKept) mKept.clear();
    mKept.push_back({key, text});
    return text;
}

void csPlayerSecure::SetString(const std::string& key, const std::string& value) {
    auto* store = Store();
    if (!store) return;
    const std::uint64_t taken = csDataReadWriteManager::InfoStampsTaken();
    const bool inStep = Kept(store) && Plain(*store, key);
    store->SetStringData(key, value, csDataReadWriteManager::FlushState_Default);
    if (inStep) Written(store, key, taken);
}

std::optional<csPlayerSecure::JSONObject> csPlayerSecure::GetJsonObject(const std::string& key) const {
    auto* store = Store();
    const JSONObject* field = store ? store->mInfoJson.GetField(key) : nullptr;
    if (!field || field->IsString()) return std::nullopt;
    return field->Copy();
}

void csPlayerSecure::SetJsonObject(const std::string& key, JSONObject node) {
    auto* store = Store();
    if (!store) return;
    const std::uint64_t taken = csDataReadWriteManager::InfoStampsTaken();
    const bool inStep = Kept(store) && Plain(*store, key);
    store->SetJsonData(key, std::move(node));
    if (inStep) Written(store, key, taken);
}

bool csPlayerSecure::EditJsonObject(const std::string& key, const std::function<bool(JSONObject&)>& edit) {
    auto* store = Store();
    if (!store) return false;
    const std::uint64_t taken = csDataReadWriteManager::InfoStampsTaken();
    const bool inStep = Kept(store) && Plain(*store, key);
    const bool edited = store->EditJsonData(key, edit);
    if (edited && inStep) Written(store, key, taken);
    return edited;
}

bool csPlayerSecure::Plain(const csDataReadWriteManager& store, const std::string& key) {
    // Such a write sets the key and calls out to nothing; a refused one may log, and whatever
    // that does moves the stamp if it writes.
    return store.mMachineState == csDataReadWriteManager::SaveMachineState_Ing &&
           csDataReadWriteManager::IsEnableSaveKey(key);
}

bool csPlayerSecure::Kept(const csDataReadWriteManager* store) const {
    return store == mKeptStore && store->InfoStamp() == mKeptStamp;
}

void csPlayerSecure::Written(const csDataReadWriteManager* store, const std::string& key,
                             std::uint64_t takenBefore) {
    // Kept only when the write was the one change made meanwhile, to this store: then it changed
    // this key alone (the hero's HP is saved on every hit), and the other texts stay.
    const std::uint64_t taken = csDataReadWriteManager::InfoStampsTaken();
    if (taken != takenBefore && !(taken == takenBefore + 1 && store->InfoStamp() == taken)) return;
    mKept.erase(
        std::remove_if(mKept.begin(), mKept.end(), [&](const KeptText& kept) { return kept.key == key; }),
        mKept.end());
    mKeptStamp = store->InfoStamp();
}
