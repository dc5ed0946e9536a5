#include "engine/Device.h"

namespace eng {

Device::Device(std::string persistentDataPath) : mPersistentDataPath(std::move(persistentDataPath)) {}

void Device::advance(double) {}

} // namespace eng
