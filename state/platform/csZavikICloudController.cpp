/*
 * Hands out the one cloud save component of the run; a load request only writes a log line.
 */
#include "state/platform/csZavikICloudController.h"

#include "core/events/csSingleton.h"
#include "core/logging/Debug.h"

csZavikICloudController* csZavikICloudController::GetInstance() {
    return csSingletonInstance<csZavikICloudController>("ZavikICloudController");
}

void csZavikICloudController::ButtonActionLoad() {
    Debug::Log("ButtonActionLoad  --> ");
}
