/* A stand-in for the DeepFilterNet library, built for the tests and loaded through the
 * real run-time loader. It halves every sample (no delay of its own) and records what the
 * driver handed it, so the tests can see frames, attenuation limits and states. */

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define DF_FRAME 480
#if defined(_WIN32)
#include <windows.h>
#define DF_EXPORT __declspec(dllexport)
#else
#define DF_EXPORT __attribute__((visibility("default")))
#endif

typedef struct DFState {
    float attenLim;
} DFState;

static int createCalls;
static int failingCreate = -1; /* index of the create call that fails, -1 for none */
static int liveStates;
static int attenCalls;
static float lastAtten = -1.0f;
static float createdAtten = -1.0f;
static int emitNonFinite;
static char lastLogLevel[32];
static char lastModelPath[1024];

/* The path is UTF-8, as the real library takes it; Windows' fopen would read it in the
 * ANSI code page. */
static FILE* openUtf8(const char* path)
{
#if defined(_WIN32)
    wchar_t wide[1024];
    if (!MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 1024))
        return NULL;
    return _wfopen(wide, L"rb");
#else
    return fopen(path, "rb");
#endif
}

DF_EXPORT DFState* df_create(const char* path, float attenLim, const char* logLevel)
{
    const int call = createCalls++;
    snprintf(lastModelPath, sizeof lastModelPath, "%s", path ? path : "");
    snprintf(lastLogLevel, sizeof lastLogLevel, "%s", logLevel ? logLevel : "");
    if (call == failingCreate)
        return NULL;
    FILE* f = path ? openUtf8(path) : NULL;
    if (!f)
        return NULL;
    fclose(f);
    DFState* s = (DFState*)malloc(sizeof(DFState));
    if (!s)
        return NULL;
    s->attenLim = attenLim;
    createdAtten = attenLim;
    ++liveStates;
    return s;
}

DF_EXPORT float df_process_frame(DFState* s, float* input, float* output)
{
    (void)s;
    for (int i = 0; i < DF_FRAME; ++i)
        output[i] = emitNonFinite ? (i % 2 ? INFINITY : NAN) : 0.5f * input[i];
    return 0.0f;
}

DF_EXPORT void df_set_atten_lim(DFState* s, float limDb)
{
    s->attenLim = limDb;
    lastAtten = limDb;
    ++attenCalls;
}

DF_EXPORT void df_free(DFState* s)
{
    if (s) {
        free(s);
        --liveStates;
    }
}

/* Test controls. */
DF_EXPORT void dfdouble_reset(void)
{
    createCalls = 0;
    failingCreate = -1;
    attenCalls = 0;
    lastAtten = -1.0f;
    createdAtten = -1.0f;
    emitNonFinite = 0;
    lastLogLevel[0] = '\0';
    lastModelPath[0] = '\0';
}
DF_EXPORT void dfdouble_fail_create_call(int index) { failingCreate = index; }
DF_EXPORT void dfdouble_emit_non_finite(int on) { emitNonFinite = on; }
DF_EXPORT int dfdouble_live_states(void) { return liveStates; }
DF_EXPORT int dfdouble_create_calls(void) { return createCalls; }
DF_EXPORT int dfdouble_atten_calls(void) { return attenCalls; }
DF_EXPORT float dfdouble_last_atten(void) { return lastAtten; }
DF_EXPORT float dfdouble_created_atten(void) { return createdAtten; }
DF_EXPORT const char* dfdouble_log_level(void) { return lastLogLevel; }
DF_EXPORT const char* dfdouble_model_path(void) { return lastModelPath; }
