#pragma once
#include <memory>

#include "core/logging/MLogWriter.h"

class MLogMainThreadHandOff;

/// Shows the overlay's error popup for every ERROR record.
class MLogPopupWriter : public MLogWriter {
public:
    void Init() override;
    void Write(const std::shared_ptr<const MLogData>& record) override;
    std::string typeName() const override { return "MLogPopupWriter"; }

private:
    bool _isEnable = false;
    std::shared_ptr<MLogMainThreadHandOff> mHandOff;
};
