/*
 * Forwards a link or a vibration request to the device of the current engine, through one shared
 * component; it keeps no state of its own.
 */
#include "state/platform/csAndroidPlugInManager.h"

#include "core/events/csSingleton.h"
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
