/*
 * Keeps the test-mode answer and the run settings in objects scoped to the engine's run, so they
 * are shared by all callers in that run. The test-mode check reads the log settings once, and the
 * choice of server base follows its answer. Field limits are worked out from the screen size on
 * each call, while option flags go straight to the player values and are not cached here.
 */
#include "core/settings/csStaticGameSetting.h"

#include <exception>

#include "core/links/PlayerValues.h"
#include "core/logging/MLogSettingData.h"
#include "core/logging/MLogger.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

float csStaticGameSetting::CalcBattleFieldLength(float value) {
    auto& device = eng::Engine::current().device();
    // Without a height there is no aspect to divide by, so the length comes back unscaled. A 1024
    // × 768 screen gives 1.3333 ÷ 1.7777778 = 0.75, so 1.71 becomes about 1.28.
    if (device.screenHeight <= 0) return value;
    const float aspect = static_cast<float>(device.screenWidth) / static_cast<float>(device.screenHeight);
    return aspect / 1.7777778f * value;
}

csStaticGameSetting::TestModeState& csStaticGameSetting::TestMode() {
    return eng::Engine::current().runScoped<TestModeState>();
}

csStaticGameSetting::RunSettings& csStaticGameSetting::Settings() {
    return eng::Engine::current().runScoped<RunSettings>();
}

bool csStaticGameSetting::IsTestMODE() {
    auto& state = TestMode();
    if (state.m_isCheckedLogInited) return state.m_isEditorMode || state.m_isEnableLog;

    auto& engine = eng::Engine::current();
    const std::string path = settingDataAssetName + ".xml";
    if (!engine.resources().exists(path)) {
        engine.console().log(eng::LogType::Error, "LogSettingData load error : ");
    } else {
        try {
            const MLogSettingData data = MLogSettingData::FromXML(engine.resources().loadText(path));
            for (auto& logger : data.loggerList)
                if (logger && logger->isActive) state.m_isEnableLog = true;
        } catch (const std::exception& e) {
            engine.console().log(eng::LogType::Error, std::string("LogSettingData load error : ") + e.what());
        }
    }
    // Set after a failed load too, so a missing or unreadable resource is reported once and not
    // loaded again in this run.
    state.m_isCheckedLogInited = true;
    return state.m_isEnableLog;
}

std::string csStaticGameSetting::ServerBase() {
    return IsTestMODE() ? Settings().testServerBase : Settings().liveServerBase;
}

float csStaticGameSetting::ATTACK_FIELD_X_LEFT() {
    return CalcBattleFieldLength(-1.71f);
}

float csStaticGameSetting::ATTACK_FIELD_X_RIGHT() {
    return CalcBattleFieldLength(1.71f);
}

bool csStaticGameSetting::GetGameOptionState(const std::string& key) {
    const std::string value = links::PlayerValues::Read(key);
    // An empty read counts as never written; a stored text other than "Y" means off.
    if (!value.empty()) return value == "Y";
    links::PlayerValues::Write(key, "Y");
    return true;
}

void csStaticGameSetting::SetGameOptionState(const std::string& key, bool on) {
    links::PlayerValues::Write(key, on ? "Y" : "N");
}
