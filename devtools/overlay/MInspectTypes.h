#pragma once

/// The system-information type the watch tab's button inspects: the device's screen, language and
/// build, as static members.
struct MSystemInfo {};

/// Registers what the overlay's own classes and the engine's scene objects offer to the inspector.
/// Safe to call more than once.
void MRegisterInspectTypes();
