// The ring-and-spoke algorithm written step by step as it is defined, without guards: `atan`,
// `pow` and `smoothstep` as given. What the plugin's program is measured against.
#pragma once

extern const char* const straightforwardFragmentSource;
