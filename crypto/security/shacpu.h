// Run-time choice between the CPU-specific SHA compression code (the SHA
// extensions for SHA-1 and SHA-256, SSSE3 and BMI2 for SHA-512) and the portable code.
#pragma once

// True when the processor has the SHA extensions (with SSSE3 and SSE4.1,
// which the accelerated code also uses).
bool ShaCpuHasExtensions();

// True when the processor has SSSE3 and BMI2, which the SHA-512 code uses for
// its vector message schedule and its rorx rotations.
bool ShaCpuHasSsse3Bmi2();

// True when the accelerated compression is in use: the CPU has it and it has
// not been switched off.
bool ShaHardwareInUse();

// False once the accelerated code has been switched off; the SHA-512 code
// checks it before choosing its SSSE3/BMI2 build.
bool ShaAcceleratedAllowed();

// Switches the accelerated compression on or off (it stays off on a CPU
// without it) and returns the previous setting. Tests use this to run the
// portable code on every machine.
bool ShaAllowHardware(bool allow);
