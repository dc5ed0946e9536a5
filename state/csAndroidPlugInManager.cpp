/*
 * Passes link opening and vibration straight to the current engine's device, from one shared
 * component obtained through csSingletonInstance under the name "AndroidPlugInManager".
 */
#include "state/csAndroidPlugInManager.h"

#include "core/csSingleton.h"
#include "engine/Device.h"
#include "engine/Engine.h"

csAndroidPlugInManager* csAndroidPlugInManager::GetInstance() {
    return csSingletonInstance<csAndroidPlugInManager>("AndroidPlugInManager");
}

void csAndroidPlugInManager::MoveOtherProcess(const std::string& url) {
    eng::Engine::current().device().openURL(url);
}

void csAndroidPlugInManager::ViberatingDevice() {
    eng::Engine::current().device().vibrate();
}
