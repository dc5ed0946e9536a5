#pragma once
#include <memory>

#include "core/logging/MLogWriter.h"

class MLogViewer;
class MLogMainThreadHandOff;

/// Adds every record to the debug overlay's log list while the overlay's viewer exists.
class MLogGUIWriter : public MLogWriter {
public:
    void Init() override;
    void Write(const std::shared_ptr<const MLogData>& record) override;
    std::string typeName() const override { return "MLogGUIWriter"; }

private:
    std::weak_ptr<MLogViewer> _logViewer;
    std::shared_ptr<MLogMainThreadHandOff> mHandOff;
};
