#include "battle/units/csFramePicture.h"

#include <charconv>

#include "core/assets/csSpriteRESManager.h"
#include "engine/Engine.h"

namespace {

void AppendNumber(std::string& out, int index) {
    char digits[16];
    auto* end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    if (end - digits == 1) out += '0';
    out.append(digits, end);
}

/// Looks the path up as every picture is looked up, and says whether it was found (its name in
/// `name`) and the stamp of the resources that answered.
bool LookUp(const std::string& path, std::string& name, std::uint64_t& stamp) {
    auto* manager = csSpriteRESManager::GetInstance();
    const auto sprite = manager->GetSprite_Resource(path);
    stamp = manager->ResourcesStamp();
    if (!sprite) return false;
    name = sprite->name;
    return true;
}

void ShowOn(eng::Image& image, bool found, const std::string& name) {
    if (found)
        image.sprite = name;
    else
        image.sprite.clear();
}

/// The stamp of the resources a look-up would read now. Stamps are never shared between
/// resources, so one that equals a kept stamp means the same resources, unchanged.
std::uint64_t CurrentStamp() {
    return eng::Engine::current().resources().stamp();
}

} // namespace

std::string csFramePicture::Number(int index) {
    std::string text;
    AppendNumber(text, index);
    return text;
}

void csFramePicture::Frames::Show(eng::Image& image, const std::string& stem, int index) {
    if (CurrentStamp() != mStamp || stem != mStem) {
        for (auto& kept : mByIndex)
            kept.known = false;
        mStem = stem;
        mStamp = 0;
    }
    const bool keeps = index >= 0 && index < kKept;
    if (keeps && static_cast<std::size_t>(index) < mByIndex.size() && mByIndex[index].known) {
        const Kept& kept = mByIndex[index];
        ShowOn(image, kept.found, kept.name);
        return;
    }
    mPath.assign(*mFolder).append(stem);
    AppendNumber(mPath, index);
    std::string name;
    std::uint64_t stamp = 0;
    const bool found = LookUp(mPath, name, stamp);
    ShowOn(image, found, name);
    if (!keeps) return;
    // Whatever was kept under another stamp is already forgotten; the new stamp covers only
    // answers from now on.
    if (stamp != mStamp) {
        for (auto& kept : mByIndex)
            kept.known = false;
        mStamp = stamp;
    }
    if (static_cast<std::size_t>(index) >= mByIndex.size()) mByIndex.resize(index + 1);
    Kept& kept = mByIndex[index];
    kept.known = true;
    kept.found = found;
    kept.name = std::move(name);
}

void csFramePicture::Picture::Show(eng::Image& image) {
    if (mStamp == 0 || CurrentStamp() != mStamp) mFound = LookUp(*mFolder + mFile, mName, mStamp);
    ShowOn(image, mFound, mName);
}
