/*
 * Logs a fixed line from a few component hooks.
 */
#include "devtools/testcomponents/csTestStubs.h"

#include "core/logging/Debug.h"
#include "state/server/csZavikAccountManager.h"

void csTestLogger::onDisable() {
    Debug::Log("JS : Disable");
}

csTestPlugin::csTestPlugin() {
    bind("ButtonAction_Login", [this] { ButtonAction_Login(); });
}

void csTestPlugin::start() {
    Debug::Log("csTestPlugin Start ");
    // Called only for what the first use sets up; the returned manager is not needed here.
    csZavikAccountManager::GetInstance();
}

void csTestPlugin::ButtonAction_Login() {
    Debug::Log("ButtonAction_Login");
}
