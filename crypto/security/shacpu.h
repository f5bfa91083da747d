// Run-time choice between the CPU-specific SHA compression code (the SHA
// extensions for SHA-1 and SHA-256, SSSE3 and BMI2 for SHA-512) and the portable code.
#pragma once

// True when the processor has the SHA extensions (with SSSE3 and SSE4.1,
// which the accelerated code also uses).
bool ShaCpuHasExtensions();

// True when the processor has SSSE3 and BMI2, which the SHA-512 code uses for
// its vector message schedule and its rorx rotations.
bool ShaCpuHasSsse3Bmi2();

// The vector builds of the SHA-512 message schedule, narrowest first; each
// also needs BMI2 for the rounds' rotations.
constexpr int SHA_VECTOR_NONE = 0;
constexpr int SHA_VECTOR_SSSE3 = 1;
constexpr int SHA_VECTOR_AVX2 = 2;
constexpr int SHA_VECTOR_AVX512 = 3;  // AVX-512F with VL: rotations and three-way xor

// The widest of those builds this processor and its operating system run.
int ShaCpuVectorLevel();

// Caps the vector build SHA-512 uses at `level` and returns the previous
// cap; tests use it to run each narrower build on a wider machine.
int ShaCapVectorLevel(int level);

// The build SHA-512 uses: the processor's widest, within the cap, and none
// once the accelerated code has been switched off.
int ShaVectorLevelInUse();

// True when the accelerated compression is in use: the CPU has it and it has
// not been switched off.
bool ShaHardwareInUse();

// False once the accelerated code has been switched off; SHA-512 then uses
// none of its vector builds.
bool ShaAcceleratedAllowed();

// Switches the accelerated compression on or off (it stays off on a CPU
// without it) and returns the previous setting. Tests use this to run the
// portable code on every machine.
bool ShaAllowHardware(bool allow);
