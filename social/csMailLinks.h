#pragma once
// The mailbox's scenes link (`links::MailScenes`, filing a mailed chest) is the rewards'.
#include "state/stores/csReward.h"
