/*
 * Keeps this writer's viewer address in step with the values shared through MClientSocketManager
 * and passes records to the shared connection. SetDefault adopts the shared values and seeds those
 * still unset, while Init overwrites them with the writer's own before it takes the connection, so
 * Init has to run before Write.
 */
#include "core/logging/MLogSocketWriter.h"
#include "core/base/csNumberText.h"

#include <charconv>

#include "core/logging/MClientSocketManager.h"

void MLogSocketWriter::SetDefault() {
    if (!MClientSocketManager::ip().empty()) {
        ip = MClientSocketManager::ip();
    } else {
        ip = MClientSocketManager::GetHostEntry();
        MClientSocketManager::ip() = ip;
    }
    if (MClientSocketManager::port() != 0) {
        port = MClientSocketManager::port();
    } else {
        port = MClientSocketManager::kDefaultPort;
        MClientSocketManager::port() = port;
    }
}

void MLogSocketWriter::Init() {
    MClientSocketManager::ip() = ip;
    MClientSocketManager::port() = port;
    _clientSocketManager = MClientSocketManager::GetInstance();
}

void MLogSocketWriter::Write(const std::shared_ptr<const MLogData>& record) {
    // Until Init has taken the connection, records are dropped here without an error.
    if (_clientSocketManager) _clientSocketManager->Write(record);
}

std::vector<std::pair<std::string, std::string>> MLogSocketWriter::settingFields() const {
    return {{"ip", ip}, {"port", std::to_string(port)}};
}

bool MLogSocketWriter::setSettingField(const std::string& name, const std::string& value,
                                       std::string& error) {
    if (name == "ip") {
        ip = value;
    } else if (name == "port") {
        // Parsed before the assignment, so text that is no integer leaves the old port in place.
        const auto v = csNumberText::ParseInt32(value);
        if (!v) {
            error = "port '" + value + "' is not an integer";
            return false;
        }
        port = *v;
    }
    return true;
}
