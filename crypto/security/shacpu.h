// Run-time choice between the CPU's SHA extensions and the portable SHA-1 and
// SHA-256 compression code.
#pragma once

// True when the processor has the SHA extensions (with SSSE3 and SSE4.1,
// which the accelerated code also uses).
bool ShaCpuHasExtensions();

// True when the accelerated compression is in use: the CPU has it and it has
// not been switched off.
bool ShaHardwareInUse();

// Switches the accelerated compression on or off (it stays off on a CPU
// without it) and returns the previous setting. Tests use this to run the
// portable code on every machine.
bool ShaAllowHardware(bool allow);
