#include "battle/units/csFramePicture.h"

#include <charconv>

#include "core/assets/csSpriteRESManager.h"

namespace {

void AppendNumber(std::string& out, int index) {
    char digits[16];
    auto* end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    if (end - digits == 1) out += '0';
    out.append(digits, end);
}

} // namespace

std::string csFramePicture::Number(int index) {
    std::string text;
    AppendNumber(text, index);
    return text;
}

void csFramePicture::Show(eng::Image& image, std::string& path, const std::string& folder,
                          const std::string& stem, int index) {
    path.assign(folder).append(stem);
    AppendNumber(path, index);
    ShowAt(image, path);
}

void csFramePicture::ShowAt(eng::Image& image, const std::string& path) {
    const auto sprite = csSpriteRESManager::GetInstance()->GetSprite_Resource(path);
    if (sprite)
        image.sprite = sprite->name;
    else
        image.sprite.clear();
}
