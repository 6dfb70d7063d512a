#pragma once
// Run-time binding to the DeepFilterNet library. The module never links against it: the
// library and its model archive are installed separately, so both are looked up when a
// chain is prepared, and a missing one only leaves the neural filter off.

#include <string>

namespace Kelvora {

struct DFState; // the library's own noise-suppression state, opaque here

// The library's C interface. The return value of df_process_frame is not used.
extern "C" {
using DfCreateFn = DFState* (*)(const char* modelPath, float attenLimDb, const char* logLevel);
using DfProcessFrameFn = float (*)(DFState* state, float* input, float* output);
using DfSetAttenLimFn = void (*)(DFState* state, float limDb);
using DfFreeFn = void (*)(DFState* state);
}

struct DeepFilterApi {
    DfCreateFn create = nullptr;
    DfProcessFrameFn processFrame = nullptr;
    DfSetAttenLimFn setAttenLim = nullptr;
    DfFreeFn free = nullptr;

    bool complete() const noexcept { return create && processFrame && setAttenLim && free; }
};

#ifdef _WIN32
inline constexpr const char* kDeepFilterLibraryFile = "df.dll";
#else
inline constexpr const char* kDeepFilterLibraryFile = "libdf.so";
#endif
// Relative to the module's data folder.
inline constexpr const char* kDeepFilterModelFile = "models/DeepFilterNet3_onnx.tar.gz";

// Tells the neural filter where its library and model archive are. The module calls it at
// load with what the host's module file lookup found; an empty library path means the
// bare library file name (the system's search path), an empty model path means no model.
// Chains prepared afterwards use these paths; a chain whose filter already runs keeps the
// library it was created with. Thread-safe; never on the audio thread.
void configureDeepFilter(const std::string& libraryPath, const std::string& modelPath);

// The library's four operations, loaded on first use after each configuration, or an
// incomplete record when the library (or one of the operations) cannot be found. A
// loaded library stays loaded for the life of the process, since live states point into it.
DeepFilterApi loadDeepFilterApi();

// The model archive path, or empty when it was not given or the file does not exist.
std::string deepFilterModelPath();

// Which of the neural filter's two pieces the current configuration finds. The library
// counts only when it loads and offers all four operations.
struct DeepFilterAvailability {
    bool library = false;
    bool model = false;
    bool complete() const noexcept { return library && model; }
};

// Looks for both pieces (loading the library as a chain's prepare would). A chain may
// still fail to start the filter when the library rejects the model; the chain itself
// says whether its filter runs. Never on the audio thread.
DeepFilterAvailability deepFilterAvailability();

} // namespace Kelvora
