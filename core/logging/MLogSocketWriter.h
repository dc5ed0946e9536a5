#pragma once
#include <memory>
#include <string>

#include "core/logging/MLogWriter.h"

class MClientSocketManager;

/// Streams records over TCP to a listening log viewer through the shared connection.
class MLogSocketWriter : public MLogWriter {
public:
    std::string ip; // the viewer's IPv4 address
    int port = 0;

    /// The shared address, else the first address of this device's host name; the shared port,
    /// else 1898.
    void SetDefault() override;
    /// Copies the address into the shared settings and takes the shared connection.
    void Init() override;
    void Write(const std::shared_ptr<const MLogData>& record) override;

    std::shared_ptr<MClientSocketManager> connection() const { return _clientSocketManager; }

    std::string typeName() const override { return "MLogSocketWriter"; }
    std::vector<std::pair<std::string, std::string>> settingFields() const override;
    bool setSettingField(const std::string& name, const std::string& value, std::string& error) override;

private:
    std::shared_ptr<MClientSocketManager> _clientSocketManager;
};
