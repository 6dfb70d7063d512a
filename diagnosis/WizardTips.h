#pragma once
// Short practical tips shown while the wizard waits for the user to start a recording,
// by microphone type and step.

#include "diagnosis/DiagnosisResult.h"

#include <string>
#include <vector>

namespace Kelvora {

// In table order; empty for steps without tips and for steps outside 1-5. A type outside
// 0-2 uses the Unknown rows.
std::vector<std::string> wizardTips(MicType type, int step, bool english);

} // namespace Kelvora
