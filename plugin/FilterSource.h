#pragma once
// The one audio filter source of the module.

namespace Kelvora {

// Registers "kelvora_filter" with the host and logs it. Called once, from module load.
void registerAudioFilter();

} // namespace Kelvora
