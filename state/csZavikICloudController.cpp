/*
 * Offers a load action that just writes a log line, on a component obtained through
 * csSingletonInstance.
 */
#include "state/csZavikICloudController.h"

#include "core/Debug.h"
#include "core/csSingleton.h"

csZavikICloudController* csZavikICloudController::GetInstance() {
    return csSingletonInstance<csZavikICloudController>("ZavikICloudController");
}

void csZavikICloudController::ButtonActionLoad() {
    Debug::Log("ButtonActionLoad  --> ");
}
