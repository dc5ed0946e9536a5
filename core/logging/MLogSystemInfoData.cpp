/*
 * Collects the device's model and id from the running engine and the system's name, processor and
 * memory from the operating system, then joins them by hand into one flat JSON object in which
 * every value is a string, numbers included.
 */
#include "core/logging/MLogSystemInfoData.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <thread>
#include <utility>
#include <vector>

#include "core/logging/MLogTextEscaper.h"
#include "engine/Device.h"
#include "engine/Engine.h"

std::string MLogSystemInfoData::ToJSON() {
    auto& device = eng::Engine::current().device();
    utsname un{};
    uname(&un);
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for a value it cannot tell, and the size then reads 0. Widening before the
    // multiplication avoids overflow where long has 32 bits; 1,000,000 pages of 4096 bytes give
    // 3906.
    const long long memoryMb = pages > 0 && pageSize > 0 ? (long long)pages * pageSize / (1024 * 1024) : 0;
    const std::vector<std::pair<const char*, std::string>> members = {
        {"title", "SystemInfo"},
        {"deviceModel", device.deviceModel},
        {"deviceName", device.deviceModel},
        {"deviceType", "Handheld"},
        {"deviceUniqueIdentifier", device.deviceId},
        {"operatingSystem", std::string(un.sysname) + " " + un.release},
        {"processorCount", std::to_string(std::thread::hardware_concurrency())},
        {"processorType", un.machine},
        {"systemMemorySize", std::to_string(memoryMb)},
    };
    std::string out = "{ ";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i) out += ", ";
        out +=
            "\"" + std::string(members[i].first) + "\":\"" + MLogTextEscaper::Json(members[i].second) + "\"";
    }
    out += " }";
    return out;
}
